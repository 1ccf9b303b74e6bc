#include <cstdio>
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
    bool (*write)(const std::string& recording, int32_t codeValue, const std::string& out,
                  std::string& note);
};

const Exporter kExporters[] = {
    {".wav", WriteRecordingWav},
};

int RunExport(const Command& command, Arguments& arguments) {
    std::string code;
    int32_t codeValue = 0;
    if (arguments.TakeOption("--code", code) && !ParseCodeValue(code, codeValue)) {
        return UsageError(command, "--code takes up to 8 digits");
    }
    std::vector<std::string> operands;
    int status = kExitOk;
    if (!TakeOperandsOrFail(command, arguments, 2, operands, status)) {
        return status;
    }
    for (const Exporter& exporter : kExporters) {
        if (EndsWith(operands[1], exporter.extension)) {
            std::string note;
            if (!exporter.write(operands[0], codeValue, operands[1], note)) {
                return Fail(command, operands[0] + ": cannot be exported to " + operands[1]);
            }
            if (!note.empty()) {
                std::fprintf(stderr, "msdtool export: %s\n", note.c_str());
            }
            return kExitOk;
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
