// libFuzzer target: arbitrary bytes as a setup program with an appended payload and as a large
// resource library: the trailer, the footer, the directory, every file entry read back within
// its size, every name checked, and the definition's folders expanded through the macros.
#include "foundation/core/exception.h"
#include "setup/definition.h"
#include "setup/install_choices.h"
#include "setup/path_macros.h"
#include "setup/sfx.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Inputs above this only slow the search down; entries are read up to ReadLimit.
constexpr std::size_t MaxInput = 1 << 16;
constexpr std::int64_t ReadLimit = 1 << 20;

void ReadEntries(TwLargeResourceLibrary& library) {
    TwList<TwXMLItem*> files;
    library.GetDirectory().CollectSubItems(TwString("file"), files);
    for (TwXMLItem* file : files) {
        try {
            CheckEntryName(file->GetAttribute(TwString("name")));
        } catch (const TwException&) {
            // Refused names are the checker's contract.
        }
        try {
            std::unique_ptr<TwLargeResourceLibraryStream> entry = library.OpenFile(*file, false);
            std::uint8_t chunk[4096];
            std::int64_t total = 0;
            std::int32_t read = 0;
            while (total < ReadLimit && (read = entry->Read(chunk, sizeof chunk)) > 0) {
                total += read;
            }
            if (total > entry->GetSize()) {
                std::abort();
            }
        } catch (const TwException&) {
            // Damaged entries fail while they are opened or read.
        }
    }
    try {
        TwPathMacros macros;
        macros.AddPathMacro(TwString("vst"), TwString("/fuzz/vst"));
        (void)ApplyDefaultChoices(library.GetDirectory(), macros);
    } catch (const TwException&) {
        // Missing attributes and endless macros end with an error.
    }
}

void LoadFrom(TwStream& stream) {
    TwLargeResourceLibrary library;
    try {
        library.Open(stream);
    } catch (const TwException&) {
        return;
    }
    ReadEntries(library);
}

// One file per process that receives each input, for the reader of the program file; removed
// when the process ends.
struct ProgramFile {
    std::string path = "/tmp/setup_payload_fuzz." + std::to_string(::getpid());
    ~ProgramFile() { ::unlink(path.c_str()); }
};

const std::string& ProgramPath() {
    static const ProgramFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) {
        return 0;
    }
    TwMemoryStream input;
    input.AttachBuffer(data, static_cast<std::int32_t>(size));
    LoadFrom(input);

    std::FILE* file = std::fopen(ProgramPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        TwSfx payload(FromNativePath(ProgramPath().c_str()));
        if (payload.IsOpen()) {
            if (payload.GetSize() > static_cast<std::int64_t>(size)) {
                std::abort();
            }
            LoadFrom(payload);
        }
    } catch (const TwException&) {
        // A trailer whose size does not fit is refused.
    }
    return 0;
}
