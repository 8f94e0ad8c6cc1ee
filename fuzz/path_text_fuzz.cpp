// libFuzzer target: arbitrary bytes as a file name from the system (which must come back as the
// same bytes) and as path text through the joining, splitting and relative-path functions.
#include "streams/path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string name(bytes.c_str()); // a system name ends at its first 0 byte
    const TwString path = FromNativePath(name.c_str());
    if (std::strcmp(ToNativePath(path).GetChars(), name.c_str()) != 0) {
        std::abort();
    }
    if (!GetRelativePath(path, path).IsEmpty()) {
        std::abort();
    }
    // Split the input in two at its middle for the two-argument functions.
    const TwString base = FromNativePath(name.substr(0, name.size() / 2).c_str());
    const TwString relative = FromNativePath(name.substr(name.size() / 2).c_str());
    (void)CombinePath(base, relative);
    (void)GetRelativePath(base, relative);
    (void)ChangeFileExtension(base, relative);
    if (GetFileName(path).GetLength() > path.GetLength() ||
        GetPathDirectory(path).GetLength() > path.GetLength()) {
        std::abort();
    }
    (void)GetFileNameWithoutExtension(path);
    (void)RemoveFileExtension(path);
    return 0;
}
