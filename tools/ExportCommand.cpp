#include <string>
#include <vector>

#include "tools/AudioOutput.h"
#include "tools/Command.h"

namespace qv::tool {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One output kind of `msdtool export`, chosen by the file extension.
struct Exporter {
    const char* extension;
    int (*write)(const Command& command, const std::string& recording, int32_t codeValue,
                 const std::string& out);
};

const Exporter kExporters[] = {
    {".wav", WriteRecordingWavFor},
};

int RunExport(const Command& command, Arguments& arguments) {
    int status = kExitOk;
    int32_t codeValue = 0;
    std::vector<std::string> operands;
    if (!TakeCodeOption(command, arguments, codeValue, status) ||
        !TakeOperandsOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    for (const Exporter& exporter : kExporters) {
        if (EndsWith(operands[1], exporter.extension)) {
            return exporter.write(command, operands[0], codeValue, operands[1]);
        }
    }
    return UsageError(command, "OUT must name a .wav file");
}

}  // namespace

const Command kExportCommand = {
    "export",
    "REC OUT.wav [--code DIGITS]",
    "Export the sound of an audio recording, as msdtool audio -o does.",
    "  --code   the security code that unscrambles protected GSM sound\n\n"
    "Exit status 0; 1 when the recording cannot be read or OUT written; 2 on a usage error.\n",
    RunExport,
};

}  // namespace qv::tool
