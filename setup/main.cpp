// quillbox-setup: the installer program's entry.
#include "controls/lists/wheel_rule.h"
#include "foundation/core/exception.h"
#include "setup/setup_application.h"
#include "setup/wizard/wizard_run.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

int main(int argc, char** argv) {
    TwConsoleStream console;
    // The installer's lists and plain trees move their selection with the wheel.
    TwSetWheelMovesSelection(true);
    try {
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        TwStringList arguments;
        for (int index = 1; index < argc; ++index) {
            arguments.Add(FromNativePath(argv[index]));
        }
        const TwString programPath = FromNativePath(error ? argv[0] : program.string().c_str());
        // With a display the wizard or the uninstall window; else the command line.
        if (const std::optional<int> result = TwRunSetupWindows(programPath, arguments)) {
            return *result;
        }
        TwSetupApplication application(programPath, arguments, console);
        return application.Run();
    } catch (const TwException& exception) {
        console.WriteLine(exception.GetMessage());
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "SYSTEM EXCEPTION! %s\n", exception.what());
    }
    return -1;
}
