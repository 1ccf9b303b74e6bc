// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzed go-to text: the parser, then the request resolved over the pictures of a recording
// and over none. A request that is not refused leads to a picture of the recording, at a
// time within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzRecordings.h"
#include "FuzzSupport.h"
#include "review/GoTo.h"

namespace {

using namespace qv;

PictureTimeline timeline;
MsdHeader header;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = fuzz::ScratchFolder::Instance().PathOf("recording.msd");
    MsdWriter writer = fuzz::SampleRecording(0);
    header = writer.Header();
    writer.Finish(path);
    timeline.Build(path, header);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GoToParse parse = ParseGoTo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parse.refusal != GoToRefusal::kNone) {
        return 0;
    }
    const GoToTarget target = ResolveGoTo(parse.request, timeline, header.durationMs);
    if (target.refusal == GoToRefusal::kNone &&
        (target.picture >= timeline.Pictures().size() || target.timeMs > header.durationMs)) {
        std::abort();
    }
    const PictureTimeline none;
    if (ResolveGoTo(parse.request, none, header.durationMs).refusal == GoToRefusal::kNone) {
        std::abort();
    }
    return 0;
}
