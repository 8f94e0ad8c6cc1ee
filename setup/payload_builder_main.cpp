// quillbox-setup-builder: makes the setup program with its payload from a build's plug-ins.
//   quillbox-setup-builder --program BARE --definition TEMPLATE --bundle DIR --licence FILE
//                          --output FILE [--plugin NAME]... [--style FILE] [--presets DIR]
//                          [--web-address URL] [--strip PROGRAM]
#include "foundation/core/exception.h"
#include "setup/payload_builder.h"
#include "streams/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: quillbox-setup-builder --program BARE --definition TEMPLATE "
                         "--bundle DIR --licence FILE --output FILE [--plugin NAME]... "
                         "[--style FILE] [--presets DIR] [--web-address URL] [--strip PROGRAM]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    TwPayloadSources sources;
    TwString program;
    TwString definition;
    TwString output;
    TwString webAddress;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        const TwString value = FromNativePath(argv[index + 1]);
        if (option == "--program") {
            program = value;
        } else if (option == "--definition") {
            definition = value;
        } else if (option == "--bundle") {
            sources.bundleFolder = value;
        } else if (option == "--licence") {
            sources.licenceFile = value;
        } else if (option == "--output") {
            output = value;
        } else if (option == "--plugin") {
            sources.plugins.Add(value);
        } else if (option == "--style") {
            sources.styleFile = value;
        } else if (option == "--presets") {
            sources.presetFolder = value;
        } else if (option == "--strip") {
            sources.stripProgram = value;
        } else if (option == "--web-address") {
            webAddress = value;
        } else {
            return Usage();
        }
    }
    if (argc % 2 == 0 || program.IsEmpty() || definition.IsEmpty() ||
        sources.bundleFolder.IsEmpty() || sources.licenceFile.IsEmpty() || output.IsEmpty()) {
        return Usage();
    }
    const std::filesystem::path staging = std::string(ToNativePath(output).GetChars()) + ".staging";
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    try {
        const TwString stagingPath = FromNativePath(staging.string().c_str());
        StagePayload(sources, stagingPath);
        BuildSetupProgram(StageProgram(sources, program, stagingPath), definition, stagingPath,
                          webAddress, output);
    } catch (const TwException& exception) {
        std::fprintf(stderr, "%s\n", ToNativePath(exception.GetMessage()).GetChars());
        std::filesystem::remove_all(staging, ignored);
        return 1;
    }
    std::filesystem::remove_all(staging, ignored);
    return 0;
}
