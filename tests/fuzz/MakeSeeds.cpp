// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of every fuzz target with our writer:
//   MakeSeeds DIR    makes DIR/<target>/seed-<name> for each target
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzInputs.h"
#include "FuzzRecordings.h"
#include "FuzzSupport.h"
#include "PlayerSession.h"
#include "WindowSeeds.h"
#include "container/PacketHeader.h"
#include "container/Resolution.h"
#include "video/SecurityCode.h"
#include "writer/AudioStreamWriter.h"
#include "writer/DeltaAudioEncoder.h"
#include "writer/GsmAudioEncoder.h"
#include "writer/MsdWriter.h"
#include "writer/PlainAudioEncoder.h"
#include "writer/SyntheticSource.h"
#include "writer/VideoEncoder.h"

namespace {

using namespace qv;
using namespace qv::fuzz;

// Binds one target's seed directory, so callers pass bare names: root "out", target "AudioFuzz"
// and name "gsm" give out/AudioFuzz/seed-gsm. Seeds get there in two ways: Write stores finished
// bytes, while WriteIndexSeeds hands PathOf to MsdWriter::Finish, which writes the file itself.
class SeedFolder {
  public:
    SeedFolder(const std::string& root, const std::string& target) : folder(root + "/" + target) {
        // The error_code overload does not throw, and it creates missing parents too, so the root
        // need not exist beforehand. An existing directory is not an error, which lets the program
        // run again over the same root.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    std::string PathOf(const std::string& name) const { return folder + "/seed-" + name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Mode "wb" empties an existing file, so a second run replaces a seed instead of adding to
        // it. When the file cannot be opened, that seed is skipped and the others are still
        // written.
        if (FILE* file = std::fopen(PathOf(name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

  private:
    std::string folder;
};

// Recordings for the scan: setup packets, every section kind, both recording kinds.
void WriteIndexSeeds(const std::string& root) {
    SeedFolder seeds(root, "IndexFuzz");

    MsdWriter video(WriterOptions::VideoRecording(3, '2'));
    video.AddSetupPacket(WriterPacket().Video(kTableModeKeep, OpaqueVideoPayload(60)));
    video.AddVideoPacket(0, kTableModeKeep, OpaqueVideoPayload(60));
    // Sound but no picture in this packet: packet indexes and picture ordinals come apart here,
    // which gives CheckIndex's match of videoOrdinal against packetIndex something to test.
    video.AddPacket(WriterPacket().Delta(40).Aux({1, 2, 3}).Audio(0, {128, 128}));
    video.AddVideoPacket(40, kVideoRelative | kTableModeKept, OpaqueVideoPayload(60));
    video.AddVideoPacket(40, kVideoInter | kVideoRelative | kTableModeKept, OpaqueVideoPayload(60));
    // A packet given a time step and no section at all.
    video.AddPacket(WriterPacket().Delta(40));
    video.AddVideoPacket(40, kTableModeOwn, OpaqueVideoPayload(120));
    video.Finish(seeds.PathOf("video.msd"));

    MsdWriter plain(WriterOptions::VideoRecording(0, '1'));
    // A relative picture with kept tables comes first, so no earlier picture can serve as its base
    // or table source. The own-table picture after it is the first that brings tables.
    plain.AddVideoPacket(0, kVideoRelative | kTableModeKept, OpaqueVideoPayload(480));
    plain.AddVideoPacket(1000, kTableModeOwn, OpaqueVideoPayload(480));
    plain.Finish(seeds.PathOf("first-relative.msd"));

    MsdWriter audio(WriterOptions::AudioRecording('2'));
    audio.AddAudioPacket(0, kAudioGsm, std::vector<uint8_t>(33, 0xD0));
    audio.AddAudioPacket(500, kAudioDelta | kAudioRate22050, std::vector<uint8_t>{0, 128});
    audio.AddAudioPacket(500, kAudioDoubleRate, std::vector<uint8_t>{0x80, 4, 10});
    audio.Finish(seeds.PathOf("audio.msd"));
}

// Runs, seeks and steps all over the recording, as command and fraction pairs.
constexpr uint8_t kNavigation[] = {
    PlayerSession::kRunFrom,     0, PlayerSession::kStepBack, 0,
    PlayerSession::kStepForward, 0, PlayerSession::kSeek,     127,
    PlayerSession::kStepForward, 0, PlayerSession::kSeek,     254,
    PlayerSession::kStepBack,    0, PlayerSession::kRunFrom,  127,
    PlayerSession::kContinue,    0, PlayerSession::kStopRun,  60,
    PlayerSession::kGoToStart,   0, PlayerSession::kSeek,     255,
};

// Companions as the writer makes them, and damaged the ways a copy or a recorder gets
// them wrong: cut short, out of order, every slot a continuation, a size not a multiple of 8.
void WriteCompanionSeeds(const std::string& root) {
    SeedFolder seeds(root, "CompanionFuzz");
    const ScratchFolder& scratch = ScratchFolder::Instance();
    for (uint8_t variant = 0; variant < kSampleRecordingCount; ++variant) {
        MsdWriter writer = SampleRecording(variant);
        const std::string path = scratch.PathOf("seed.msd");
        // With kWriteCompanions, seed.hdp and seed.ktp appear beside seed.msd. Each variant reuses
        // these three names, so the companions are read into memory before the next pass
        // overwrites them.
        writer.Finish(path, kWriteCompanions);
        const std::vector<uint8_t> hdp = ReadWholeFile(scratch.PathOf("seed.hdp"));
        const std::vector<uint8_t> ktp = ReadWholeFile(scratch.PathOf("seed.ktp"));
        const uint32_t duration = writer.Header().durationMs;
        const std::string name = "recording" + std::to_string(variant);
        // The input carries the variant number and not the recording's bytes; only the time, the
        // two companions and the navigation script travel with it. The spans merely view the
        // caller's vectors, which outlive each call.
        auto write = [&](const std::string& suffix, uint32_t timeMs, std::span<const uint8_t> h,
                         std::span<const uint8_t> k) {
            InputBuilder builder;
            WriteCompanionInput(builder, {variant, timeMs, h, k, kNavigation});
            seeds.Write(name + "-" + suffix, builder.Input());
        };
        write("start", 0, hdp, ktp);
        write("middle", duration / 2, hdp, ktp);
        write("end", duration, hdp, ktp);
        // Half the size need not fall on an entry boundary: 40 bytes are cut to 20, which is two
        // entries of 8 and half of a third.
        write("short-hdp", duration, std::span(hdp).first(hdp.size() / 2), ktp);
        // The guard keeps ktp.size() - 3 from wrapping around or giving an empty span. A ktp of 16
        // bytes becomes 13: one whole slot and five bytes of the next.
        if (ktp.size() > 3) {
            write("short-ktp", duration, hdp, std::span(ktp).first(ktp.size() - 3));
        }

        std::vector<uint8_t> reversed = hdp;
        // Swaps whole 8-byte entries from both ends inwards, so the entries change order but keep
        // their bytes. With 24 bytes, 0 and 16 are swapped and the loop stops at 8, leaving the
        // middle entry in place. The hdp must hold at least one entry, because hdp.size() - 8 is
        // unsigned.
        for (size_t front = 0, back = hdp.size() - 8; front < back; front += 8, back -= 8) {
            std::swap_ranges(reversed.begin() + front, reversed.begin() + front + 8,
                             reversed.begin() + back);
        }
        write("reversed-hdp", duration / 2, reversed, ktp);

        std::vector<uint8_t> continuations = ktp;
        // Testing slot + 8 against the size leaves an incomplete last slot alone and does nothing
        // for an empty ktp.
        for (size_t slot = 0; slot + 8 <= continuations.size(); slot += 8) {
            // The continuation mark is the top bit of the slot's fourth byte. OR keeps the other
            // seven bits, so 0x12 becomes 0x92.
            continuations[slot + 3] |= 0x80;
        }
        write("continuation-ktp", duration / 2, hdp, continuations);
    }
}

// Folders of a sample recording: with both companions, with one of them, with the
// companions of another recording, and cut off in its last packet beside whole companions.
void WriteDirectorySeeds(const std::string& root) {
    SeedFolder seeds(root, "DirectoryFuzz");
    const ScratchFolder& scratch = ScratchFolder::Instance();
    struct Files {
        std::vector<uint8_t> msd, hdp, ktp;
    };
    // All samples are loaded before any seed is written, because each one is also paired with the
    // companions of the next.
    std::vector<Files> samples;
    for (uint8_t variant = 0; variant < kSampleRecordingCount; ++variant) {
        SampleRecording(variant).Finish(scratch.PathOf("seed.msd"), kWriteCompanions);
        samples.push_back({ReadWholeFile(scratch.PathOf("seed.msd")),
                           ReadWholeFile(scratch.PathOf("seed.hdp")),
                           ReadWholeFile(scratch.PathOf("seed.ktp"))});
    }
    for (size_t variant = 0; variant < samples.size(); ++variant) {
        const Files& files = samples[variant];
        // The modulo wraps the last sample round to the first: with three samples, number 2
        // borrows the companions of number 0.
        const Files& other = samples[(variant + 1) % samples.size()];
        const std::string name = "recording" + std::to_string(variant);
        // Both companions are passed whatever the mask says. The present bits decide which of them
        // a target puts beside the recording, as GstDemuxFuzz does with Place.
        auto write = [&](const std::string& suffix, uint8_t present, std::span<const uint8_t> msd,
                         const Files& companions) {
            InputBuilder builder;
            WriteDirectoryInput(builder,
                                {present, msd, companions.hdp, companions.ktp, kNavigation});
            seeds.Write(name + "-" + suffix, builder.Input());
        };
        constexpr uint8_t kBoth = DirectoryInput::kHdp | DirectoryInput::kKtp;
        write("both", kBoth, files.msd, files);
        write("hdp-only", DirectoryInput::kHdp, files.msd, files);
        write("ktp-only", DirectoryInput::kKtp, files.msd, files);
        write("foreign-companions", kBoth, files.msd, other);
        // Drops the last 30 bytes of the recording only, so the companions still describe the
        // packet that is now incomplete. The recording must be longer than 30 bytes.
        write("cut-recording", kBoth, std::span(files.msd).first(files.msd.size() - 30), files);
    }
}

// The sample recordings without companions, whole and cut off inside a packet header,
// inside a section and between packets.
void WritePlaybackSeeds(const std::string& root) {
    SeedFolder seeds(root, "PlaybackFuzz");
    const ScratchFolder& scratch = ScratchFolder::Instance();
    for (uint8_t variant = 0; variant < kSampleRecordingCount; ++variant) {
        MsdWriter writer = SampleRecording(variant);
        const std::string name = "recording" + std::to_string(variant);
        writer.Finish(scratch.PathOf("seed.msd"));
        const std::vector<uint8_t> whole = ReadWholeFile(scratch.PathOf("seed.msd"));
        // The seed is the bare recording without an InputBuilder, since PlaybackFuzz writes its
        // whole input to recording.msd as it stands.
        seeds.Write(name, whole);
        const std::vector<WrittenPacket> packets = writer.MainPackets();
        // File offset at which the last packet starts; the cuts below are measured from it. back()
        // needs a sample with at least one packet.
        const uint32_t last = packets.back().fileOffset;
        const auto cut = [&](const std::string& suffix, size_t size) {
            seeds.Write(name + "-" + suffix,
                        std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        };
        // With the last packet at 1000 in a file of 1400 bytes, the three cuts keep 1020, 1200 and
        // 1000 bytes. The third ends exactly where the last packet would begin, so no packet is
        // left incomplete.
        cut("cut-in-header", last + 20);
        cut("cut-in-section", last + (whole.size() - last) / 2);
        cut("cut-between-packets", last);
    }
}

// Picture sequences as the encoder writes them: a group with kept tables, relative key
// frames, difference frames with every tile mode, own-table key frames; also a picture
// smaller than the decoder's maximum and a protected sequence.
class VideoSeed {
  public:
    // The same code goes to the encoder and, as its three keys, into the decoder's input. The two
    // must agree, or the seed would be decoded with other keys than it was encoded with.
    VideoSeed(uint8_t resolutionCode, const SecurityCode& code = {}) {
        input.resolutionCode = resolutionCode;
        input.codeKeys[0] = code.codeKeyY;
        input.codeKeys[1] = code.codeKeyU;
        input.codeKeys[2] = code.codeKeyV;
        encoder.SetSecurityCode(code);
    }
    // Returns the seed itself, so calls chain. One encoder serves the whole chain, so the order of
    // calls is the order of the pictures, and relative and difference frames build on those before
    // them.
    VideoSeed& Key(const YuvPicture& picture, const KeyFrameOptions& options) {
        return Add(encoder.EncodeKeyFrame(picture, options));
    }
    VideoSeed& Difference(const YuvPicture& picture, const DifferenceFrameOptions& options) {
        return Add(encoder.EncodeDifferenceFrame(picture, options));
    }
    // Writes the decoder's settings first and then one record for each picture in the order added.
    // It changes nothing in the seed.
    std::vector<uint8_t> Input() const {
        InputBuilder builder;
        WriteVideoDecoderInput(builder, input);
        for (const EncodedVideo& picture : pictures) {
            WriteVideoPicture(builder, {picture.videoAttributes, 0, 0, picture.payload});
        }
        return builder.Input();
    }

  private:
    // Both kinds of frame end up here. A refused picture ends the program with status 1, so that
    // no sequence is written with a gap in it.
    VideoSeed& Add(std::optional<EncodedVideo> picture) {
        if (!picture) {
            std::fprintf(stderr, "MakeSeeds: the encoder refused a picture\n");
            std::exit(1);
        }
        pictures.push_back(std::move(*picture));
        return *this;
    }
    VideoDecoderInput input;
    VideoEncoder encoder;
    std::vector<EncodedVideo> pictures;
};

// Writes an unprotected and a protected sequence for each of two resolution codes, named for
// example group-3 and protected-3, and then one 640 x 480 sequence.
void WriteVideoDecoderSeeds(const std::string& root) {
    SeedFolder seeds(root, "VideoDecoderFuzz");
    std::array<uint8_t, kMaxTiles> everyMode{};
    // The tiles take the modes 0, 1, 2, 3 in turn, so tile 5 gets mode 1 and any four neighbouring
    // tiles cover them all.
    for (size_t tile = 0; tile < everyMode.size(); ++tile) {
        everyMode[tile] = static_cast<uint8_t>(tile % 4);
    }
    for (uint8_t code : {3, 2}) {
        const Resolution size = ResolutionOf(code);
        const uint32_t w = static_cast<uint32_t>(size.width);
        const uint32_t h = static_cast<uint32_t>(size.height);
        VideoSeed group(code);
        // The order matters: the kTableModeKeep picture comes first so that the kTableModeKept key
        // frames after it have tables to refer to. The last argument of SyntheticPicture changes
        // with each frame, from 0 to 6.
        group.Key(SyntheticPicture(w, h, 0), {.tableMode = kTableModeKeep})
            .Key(SyntheticPicture(w, h, 1), {.relative = true, .tableMode = kTableModeKept})
            .Difference(SyntheticPicture(w, h, 2), {})
            .Difference(SyntheticPicture(w, h, 3), {.fine = true, .forcedModes = everyMode})
            .Key(SyntheticPicture(w, h, 4), {.tableMode = kTableModeKept})
            .Key(SyntheticPicture(w, h, 5), {.tableMode = kTableModeOwn})
            .Difference(SyntheticPicture(w, h, 6),
                        {.tableMode = kTableModeKeep, .carryTrees = true});
        seeds.Write("group-" + std::to_string(code), group.Input());

        VideoSeed protectedGroup(code, DeriveCodeValues("12345678"));
        protectedGroup.Key(SyntheticPicture(w, h, 0), {.tableMode = kTableModeKeep, .filler = 9})
            .Difference(SyntheticPicture(w, h, 1), {.filler = 3});
        seeds.Write("protected-" + std::to_string(code), protectedGroup.Input());
    }
    // Goes from 640 x 480 down to 80 x 60 within one sequence. The small picture is a key frame
    // with its own tables, so it does not lean on the tables of the larger ones.
    VideoSeed large(0);
    large.Key(YuvPicture(640, 480), {.tableMode = kTableModeKeep})
        .Difference(SyntheticPicture(640, 480, 1), {.forcedModes = everyMode})
        .Key(SyntheticPicture(80, 60, 2), {.tableMode = kTableModeOwn});
    seeds.Write("large", large.Input());
}

// Payloads of the three codings as the writer's encoders make them, a tone and silence,
// at both rates, at half rate and under a code; queues from idle to full.
void WriteAudioSeeds(const std::string& root) {
    SeedFolder seeds(root, "AudioFuzz");
    const std::vector<int16_t> tone = SynthesizeTone(11025, 300, 440.0, 0.5);
    const std::vector<uint8_t> tone8 = ToUnsigned8(tone);
    std::vector<int16_t> silence(3000, 0);
    const std::vector<uint8_t> silence8 = ToUnsigned8(silence);
    // Joins tone and silence into one payload, so the change from one to the other happens inside
    // a single decode.
    std::vector<uint8_t> toneAndSilence8 = tone8;
    toneAndSilence8.insert(toneAndSilence8.end(), silence8.begin(), silence8.end());

    GsmAudioEncoder gsm;
    // This value both encodes gsmProtected and goes into protectedInput.codeValue below; the two
    // have to stay the same for the payload to match its input.
    const int32_t code = DeriveCodeValues("20240607").codeValue;
    const std::vector<uint8_t> gsmTone = gsm.Encode(tone, 0);
    const std::vector<uint8_t> gsmSilence = gsm.Encode(silence, 0);
    const std::vector<uint8_t> gsmProtected = gsm.Encode(tone, code);

    // Writes the decoder settings once, then the payloads in list order. Vectors encoded within an
    // argument list are temporaries that live until the call's full expression ends, so the
    // payloads have to be used up in here.
    auto write = [&](const std::string& name, AudioDecoderInput input,
                     std::initializer_list<AudioPayloadInput> payloads) {
        InputBuilder builder;
        WriteAudioDecoderInput(builder, input);
        for (const AudioPayloadInput& payload : payloads) {
            WriteAudioPayload(builder, payload);
        }
        seeds.Write(name, builder.Input());
    };
    const AudioDecoderInput idle;
    AudioDecoderInput busy;
    std::fill(std::begin(busy.freeCounts), std::end(busy.freeCounts), uint8_t{3});
    AudioDecoderInput protectedInput;
    protectedInput.codeValue = code;
    AudioDecoderInput stopping;
    stopping.stopAfter = 3;

    // The two payloads have different rate flags, so the rate changes between payloads of one
    // input.
    write("plain", idle,
          {{0, EncodePlainAudio(toneAndSilence8)},
           {kAudioDoubleRate | kAudioRate22050, EncodePlainAudio(tone8)}});
    write("plain-busy", busy, {{0, EncodePlainAudio(toneAndSilence8)}});
    write("delta", idle,
          {{kAudioDelta, EncodeDeltaAudio(toneAndSilence8)},
           {kAudioDelta | kAudioDoubleRate, EncodeDeltaAudio(tone8)}});
    write("delta-busy", busy, {{kAudioDelta, EncodeDeltaAudio(toneAndSilence8)}});
    write("delta-stopping", stopping, {{kAudioDelta, EncodeDeltaAudio(toneAndSilence8)}});
    write("gsm", idle, {{kAudioGsm, gsmTone}, {kAudioGsm | kAudioRate22050, gsmSilence}});
    // Silence comes before the tone here, the reverse of the "gsm" seed.
    write("gsm-busy", busy, {{kAudioGsm, gsmSilence}, {kAudioGsm, gsmTone}});
    write("gsm-protected", protectedInput, {{kAudioGsm, gsmProtected}});
}

}  // namespace

// Returns 2 for a wrong argument count. The writers run one after another because several share
// the scratch names seed.msd, seed.hdp and seed.ktp, each writing the files it needs before it
// reads them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    WriteIndexSeeds(root);
    WriteCompanionSeeds(root);
    WritePlaybackSeeds(root);
    WriteDirectorySeeds(root);
    WriteVideoDecoderSeeds(root);
    WriteAudioSeeds(root);
    qv::fuzz::WriteWindowSeeds(root);
    return 0;
}
