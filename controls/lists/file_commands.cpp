#include "controls/lists/file_commands.h"

#include "streams/file_operations.h"
#include "streams/path.h"

#include <sys/stat.h>

namespace {

const TwFileCommandPrompts* installed = nullptr;

} // namespace

void TwSetFileCommandPrompts(const TwFileCommandPrompts* prompts) noexcept {
    installed = prompts;
}

const TwFileCommandPrompts* TwGetFileCommandPrompts() noexcept {
    return installed;
}

TwString TrimTrailingBlanks(const TwString& text) {
    int length = text.GetLength();
    while (length > 0 && text[length - 1] <= u' ') {
        --length;
    }
    return length == text.GetLength() ? text : text.Substring(0, length);
}

void DeleteFileOrFolder(const TwString& path) {
    struct stat status {};
    if (lstat(ToNativePath(path).GetChars(), &status) == 0 && S_ISDIR(status.st_mode)) {
        ScanDirectory(path, false);
    } else {
        RemoveFile(path);
    }
}
