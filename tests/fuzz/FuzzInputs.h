// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "FuzzSupport.h"

namespace qv::fuzz {

// The layouts of the structured inputs, shared by the targets that read them and the seed
// generator that writes them.

// VideoDecoderFuzz: a decoder for one resolution, then up to kMaxPictures pictures decoded
// in turn, so kept code trees, tile tables and scan orders carry over between them.
struct VideoDecoderInput {
    static constexpr int kMaxPictures = 8;
    uint8_t resolutionCode = 0;  // taken modulo 4
    int32_t codeKeys[3] = {0, 0, 0};
};

struct VideoPictureInput {
    enum Control : uint8_t {
        kSetTablesValid = 1,  // tablesValid = bit 1 before the picture
        kTablesValidValue = 2,
        kSetTileValid = 4,  // tileValid from tileMask before the picture
        kResetDecoder = 8,  // VideoDecoder::Reset before the picture
    };
    uint8_t videoAttributes = 0;
    uint8_t control = 0;
    uint64_t tileMask = 0;
    std::span<const uint8_t> payload;
};

// CompanionFuzz: fuzzed hdp and ktp files beside one of the well-formed recordings, a
// time to start from, and navigation commands (one byte each) on a Player.
struct CompanionInput {
    uint8_t recording = 0;
    uint32_t timeMs = 0;
    std::span<const uint8_t> hdp;
    std::span<const uint8_t> ktp;
    std::span<const uint8_t> commands;
};

// DirectoryFuzz: a folder holding a recording and, as the flags say, its hdp and ktp
// companions, every file fuzzed, then navigation commands on a Player that opens it.
struct DirectoryInput {
    enum Present : uint8_t { kHdp = 1, kKtp = 2 };
    uint8_t present = kHdp | kKtp;
    std::span<const uint8_t> msd;
    std::span<const uint8_t> hdp;
    std::span<const uint8_t> ktp;
    std::span<const uint8_t> commands;
};

// AudioFuzz: one AudioDecoder (its GSM reader for a rate, code value, carried sample and
// the wave queue's free counts, consulted in turn), then up to kMaxPayloads payloads.
struct AudioDecoderInput {
    static constexpr int kMaxPayloads = 6;
    static constexpr int kFreeCountSteps = 8;
    uint8_t highRate = 0;
    int32_t codeValue = 0;
    uint8_t carriedSample = 128;
    // FreeCount calls after which the queue reports stopping; 0 = never.
    uint8_t stopAfter = 0;
    uint8_t freeCounts[kFreeCountSteps] = {15, 15, 15, 15, 15, 15, 15, 15};
};

struct AudioPayloadInput {
    uint8_t audioAttributes = 0;
    std::span<const uint8_t> payload;
};

void WriteAudioDecoderInput(InputBuilder& builder, const AudioDecoderInput& input);
AudioDecoderInput ReadAudioDecoderInput(InputCursor& cursor);
void WriteAudioPayload(InputBuilder& builder, const AudioPayloadInput& payload);
AudioPayloadInput ReadAudioPayload(InputCursor& cursor);

void WriteCompanionInput(InputBuilder& builder, const CompanionInput& input);
CompanionInput ReadCompanionInput(InputCursor& cursor);

void WriteDirectoryInput(InputBuilder& builder, const DirectoryInput& input);
DirectoryInput ReadDirectoryInput(InputCursor& cursor);

void WriteVideoDecoderInput(InputBuilder& builder, const VideoDecoderInput& input);
VideoDecoderInput ReadVideoDecoderInput(InputCursor& cursor);
void WriteVideoPicture(InputBuilder& builder, const VideoPictureInput& picture);
VideoPictureInput ReadVideoPicture(InputCursor& cursor);

}  // namespace qv::fuzz
