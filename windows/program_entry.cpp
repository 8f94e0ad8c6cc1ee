// The entry of a program built on the module and window system.
#include "windows/program_entry.h"

#include "foundation/core/exception.h"
#include "foundation/records/startup_globals.h"
#include "streams/path.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// An argument is limited to this many UTF-16 units.
constexpr int LongestArgument = 1023;

// A UTF-8 argument as text, cut to its longest length.
TwString ArgumentText(const char* text) {
    // A null argument becomes an empty text.
    TwString argument = FromNativePath(text != nullptr ? text : "");
    if (argument.GetLength() > LongestArgument) {
        // A text of 1500 units loses the 477 from position 1023 on.
        argument.Remove(LongestArgument, argument.GetLength() - LongestArgument);
    }
    return argument;
}

} // namespace

void ShowWarningBox(const TwString& text, std::FILE* target) noexcept {
    // Converting the text can throw, for instance when memory runs out; the function is noexcept,
    // so the message is then dropped instead of ending the process.
    try {
        const TwCharBuffer utf8 = text.ToUTF8(false);
        const std::string line =
            (utf8.GetSize() > 0 ? std::string(utf8.GetChars(), utf8.GetSize()) : std::string()) +
            "\n";
        std::fputs(line.c_str(), target);
        std::fflush(target);
    } catch (...) {
    }
}

void ShowFatalErrorBox(std::FILE* target) noexcept {
    std::fputs("Fatal exception occured. Please contact the developer.\n", target);
    std::fflush(target);
}

int TwRunProgram(int argc, char** argv, TwModuleFactory factory) noexcept {
    try {
        TwStartFoundationGlobals();
        // Has to come before the creation call, which makes the module with the recorded factory.
        TwSetModuleEntry(factory, nullptr);
        TwCreateModuleInstance();
        TwModule* module = TwGetModule();
        // Creation does not throw, so a missing module is the only sign that it failed.
        if (module == nullptr) {
            ShowFatalErrorBox();
            return -1;
        }
        try {
            TwStringList& arguments = module->GetArguments();
            for (int index = 1; index < argc; ++index) {
                arguments.Add(ArgumentText(argv[index]));
            }
            if (argc <= 1) {
                std::error_code error;
                const std::filesystem::path self =
                    std::filesystem::read_symlink("/proc/self/exe", error);
                // When the link cannot be read, argv[0] stands in, or an empty text if even that
                // is absent.
                arguments.Add(ArgumentText(error ? (argc > 0 ? argv[0] : "") : self.c_str()));
            }
            // The arguments are added first, so Initialize and Run can both read them.
            module->Initialize();
            const int result = module->Run();
            // The result is already held in a local, because this deletes the object `module`
            // points to.
            TwDestroyModuleInstance();
            return result;
        } catch (const TwException& exception) {
            ShowWarningBox(exception.GetMessage());
            TwDestroyModuleInstance();
            return -1;
        }
    } catch (...) {
        ShowFatalErrorBox();
        return -1;
    }
}
