// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The implementations of PictureSource, one per way of indexing a recording.

#include <cstdint>
#include <string>
#include <vector>

#include "container/RecordingIndex.h"
#include "engine/PictureSource.h"
#include "util/File.h"

namespace qv {

// Without companions: the index of a scan of every packet header.
class ScannedPictureSource final : public PictureSource {
  public:
    ScannedPictureSource(std::string path, const MsdHeader& header, const SecurityCode& code);
    // Scans the recording and opens it; false when either fails.
    bool Load();

    bool SeekTo(uint32_t ms) override;
    Step Next(SourcePicture& picture) override;
    IndexMode Mode() const override { return IndexMode::kScanned; }

  private:
    PictureNumber NumberOf(uint32_t packetIndex, uint64_t packetOffset) const override;

    RecordingIndex index;
    File msd;
    uint64_t msdSize = 0;
    bool started = false;
    uint32_t packet = 0;  // the next packet a run presents
};

// With hdp and ktp companions: the hdp records in order, the ktp file for the chains.
class CompanionPictureSource : public PictureSource {
  public:
    // Opens the recording and both companions; false when any cannot be opened.
    bool Load();

    bool SeekTo(uint32_t ms) override;
    Step Next(SourcePicture& picture) override;

  protected:
    CompanionPictureSource(std::string path, const MsdHeader& header, const SecurityCode& code);
    // Decodes what the picture at packetOffset target (at byte hdpRecord of the hdp file)
    // depends on.
    virtual bool PrepareChain(uint32_t target, uint32_t hdpRecord) = 0;
    CompanionChainFiles ChainFiles() const;
    ChainVisit DecodingVisit();

  private:
    PictureNumber NumberOf(uint32_t packetIndex, uint64_t packetOffset) const override;

    File msd, hdp, ktp;
    uint64_t msdSize = 0, hdpSize = 0, ktpSize = 0;
    std::vector<uint32_t> videoOffsets;
    enum class Position { kNone, kAt, kEnded, kBroken };
    Position position = Position::kNone;
    int64_t record = 0;   // byte of the hdp file of the next record presented
    uint64_t offset = 0;  // file offset of its packet
};

class Ktp1PictureSource final : public CompanionPictureSource {
  public:
    Ktp1PictureSource(std::string path, const MsdHeader& header, const SecurityCode& code)
        : CompanionPictureSource(std::move(path), header, code) {}
    IndexMode Mode() const override { return IndexMode::kKtpRevision1; }

  private:
    bool PrepareChain(uint32_t target, uint32_t hdpRecord) override;
};

class Ktp2PictureSource final : public CompanionPictureSource {
  public:
    Ktp2PictureSource(std::string path, const MsdHeader& header, const SecurityCode& code)
        : CompanionPictureSource(std::move(path), header, code) {}
    IndexMode Mode() const override { return IndexMode::kKtpRevision2; }

  private:
    bool PrepareChain(uint32_t target, uint32_t hdpRecord) override;
};

}  // namespace qv
