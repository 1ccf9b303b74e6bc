// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzInputs.h"

namespace qv::fuzz {

// Nothing in the bytes marks a field, so the order and widths here must match
// ReadAudioDecoderInput exactly; a change on one side alone shifts every later field of a seed.
void WriteAudioDecoderInput(InputBuilder& builder, const AudioDecoderInput& input) {
    builder.U8(input.highRate)
        .U32(static_cast<uint32_t>(input.codeValue))
        .U8(input.carriedSample)
        .U8(input.stopAfter)
        .Bytes(input.freeCounts);
}

AudioDecoderInput ReadAudioDecoderInput(InputCursor& cursor) {
    AudioDecoderInput input;
    // Keeping only bit 0 folds any byte to 0 or 1, the same two values AudioFuzz later derives
    // from a payload's rate attribute and compares with this one.
    input.highRate = cursor.U8() & 1;
    input.codeValue = static_cast<int32_t>(cursor.U32());
    input.carriedSample = cursor.U8();
    input.stopAfter = cursor.U8();
    for (uint8_t& count : input.freeCounts) {
        // Folds each count into 0 to 15, so a byte of 200 is read as 8 while the default 15
        // survives a round trip.
        count = cursor.U8() % 16;
    }
    return input;
}

void WriteAudioPayload(InputBuilder& builder, const AudioPayloadInput& payload) {
    // The length field has 16 bits but all bytes are written, so a payload must stay within 65535
    // bytes for the reader to find the next one.
    builder.U8(payload.audioAttributes)
        .U16(static_cast<uint16_t>(payload.payload.size()))
        .Bytes(payload.payload);
}

AudioPayloadInput ReadAudioPayload(InputCursor& cursor) {
    AudioPayloadInput payload;
    payload.audioAttributes = cursor.U8();
    // The length is read first, then that many bytes or whatever is left. The span points into the
    // cursor's input and copies nothing, so that input must outlive the result.
    payload.payload = cursor.Bytes(cursor.U16());
    return payload;
}

// The commands carry no length and must stay last, because the reader takes everything that
// remains as commands.
void WriteCompanionInput(InputBuilder& builder, const CompanionInput& input) {
    builder.U8(input.recording)
        .U32(input.timeMs)
        .U32(static_cast<uint32_t>(input.hdp.size()))
        .Bytes(input.hdp)
        .U32(static_cast<uint32_t>(input.ktp.size()))
        .Bytes(input.ktp)
        .Bytes(input.commands);
}

CompanionInput ReadCompanionInput(InputCursor& cursor) {
    CompanionInput input;
    input.recording = cursor.U8();
    input.timeMs = cursor.U32();
    // A length larger than the remainder takes all of it; the ktp length then reads as 0, and both
    // ktp and commands come out empty.
    input.hdp = cursor.Bytes(cursor.U32());
    input.ktp = cursor.Bytes(cursor.U32());
    input.commands = cursor.Rest();
    return input;
}

void WriteDirectoryInput(InputBuilder& builder, const DirectoryInput& input) {
    builder.U8(input.present);
    // Each file is written with its length even when its present flag is clear, so the layout
    // never depends on the flags.
    for (const std::span<const uint8_t> file : {input.msd, input.hdp, input.ktp}) {
        builder.U32(static_cast<uint32_t>(file.size())).Bytes(file);
    }
    builder.Bytes(input.commands);
}

DirectoryInput ReadDirectoryInput(InputCursor& cursor) {
    DirectoryInput input;
    input.present = cursor.U8();
    input.msd = cursor.Bytes(cursor.U32());
    input.hdp = cursor.Bytes(cursor.U32());
    input.ktp = cursor.Bytes(cursor.U32());
    input.commands = cursor.Rest();
    return input;
}

void WriteVideoDecoderInput(InputBuilder& builder, const VideoDecoderInput& input) {
    builder.U8(input.resolutionCode);
    for (int32_t key : input.codeKeys) {
        builder.U32(static_cast<uint32_t>(key));
    }
}

VideoDecoderInput ReadVideoDecoderInput(InputCursor& cursor) {
    VideoDecoderInput input;
    // Any byte selects one of the codes 0 to 3; 6, for example, is read as 2.
    input.resolutionCode = cursor.U8() % 4;
    for (int32_t& key : input.codeKeys) {
        key = static_cast<int32_t>(cursor.U32());
    }
    return input;
}

void WriteVideoPicture(InputBuilder& builder, const VideoPictureInput& picture) {
    builder.U8(picture.videoAttributes)
        .U8(picture.control)
        .U64(picture.tileMask)
        .U32(static_cast<uint32_t>(picture.payload.size()))
        .Bytes(picture.payload);
}

VideoPictureInput ReadVideoPicture(InputCursor& cursor) {
    VideoPictureInput picture;
    picture.videoAttributes = cursor.U8();
    picture.control = cursor.U8();
    picture.tileMask = cursor.U64();
    uint32_t length = cursor.U32();
    picture.payload = cursor.Bytes(length);
    return picture;
}

}  // namespace qv::fuzz
