// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzed hdp and ktp companions beside a well-formed recording: the time search over the
// hdp file and the ktp record walks directly, then a Player that opens the recording with
// them and carries out fuzzed navigation commands (runs, seeks, steps, which prepare their
// chains through the ktp file).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "FuzzRecordings.h"
#include "FuzzSupport.h"
#include "PlayerSession.h"
#include "container/HdpFile.h"
#include "container/KtpFile.h"
#include "container/MsdHeader.h"
#include "util/File.h"

namespace {

using namespace qv;
using namespace qv::fuzz;

struct Recording {
    MsdHeader header;
    std::string stem;
};

std::vector<Recording> recordings;

void WalkKtp(std::FILE* ktp, int64_t ktpSize, const MsdHeader& header) {
    const uint32_t recordSize = KtpRecordSize(header.revision, header.resolutionCode);
    for (int64_t position : {int64_t{0}, ktpSize - 8, 8 * (ktpSize / 16)}) {
        uint32_t packetOffset = 0;
        KtpRecord record;
        if (AlignKtpRecord(ktp, position, packetOffset) &&
            ReadKtpRecord(ktp, position, recordSize, record)) {
            TileMask(record, record.ResolutionCode());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QUENVISTA_AUDIO", "instant", 1);
    const ScratchFolder& scratch = ScratchFolder::Instance();
    for (uint8_t variant = 0; variant < kSampleRecordingCount; ++variant) {
        MsdWriter writer = SampleRecording(variant);
        Recording recording{writer.Header(), "recording" + std::to_string(variant)};
        writer.Finish(scratch.PathOf(recording.stem + ".msd"));
        recordings.push_back(recording);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    CompanionInput input = ReadCompanionInput(cursor);
    const Recording& recording = recordings[input.recording % recordings.size()];
    const ScratchFolder& scratch = ScratchFolder::Instance();
    File hdp;
    File ktp;
    if (!hdp.Open(scratch.Write(recording.stem + ".hdp", input.hdp)) ||
        !ktp.Open(scratch.Write(recording.stem + ".ktp", input.ktp))) {
        return 0;
    }
    HdpStart start;
    FindHdpRecordAtTime(hdp.Get(), recording.header,
                        input.timeMs % (uint64_t{recording.header.durationMs} + 1), start);
    WalkKtp(ktp.Get(), static_cast<int64_t>(input.ktp.size()), recording.header);

    PlayerSession session;
    if (!session.Open(scratch.PathOf(recording.stem + ".msd"))) {
        return 0;
    }
    session.DoAll(input.commands);
    return 0;
}
