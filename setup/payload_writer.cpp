// Packing files into a large resource library and appending it to the setup program.
#include "setup/payload_writer.h"

#include "foundation/core/exception.h"
#include "setup/installer_utilities.h"
#include "setup/sfx.h"
#include "streams/bzip_stream.h"
#include "streams/md5_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <sys/stat.h>

namespace {

constexpr std::int32_t FlagsOfPayload = TwLargeResourceLibrary::FilesCompressedFlag |
                                        TwLargeResourceLibrary::DirectoryCompressedFlag |
                                        TwLargeResourceLibrary::BZip2Flag;
constexpr mode_t ProgramMode = 0755;

void WriteLittleEndian(TwStream& output, std::uint64_t value, int bytes) {
    std::uint8_t buffer[8];
    for (int i = 0; i < bytes; ++i) {
        buffer[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    output.Write(buffer, bytes);
}

void Compress(const void* bytes, std::int32_t size, TwStream& output) {
    TwBZIPStream compressor(&output, true, TwBZIPStream::BestLevel);
    compressor.Write(bytes, size);
    compressor.Finish();
}

} // namespace

TwPayloadWriter::Entry TwPayloadWriter::AddBytes(const void* bytes, std::int32_t size) {
    const TwCharBuffer digestText = GetMD5Text(bytes, size).ToUTF8(false);
    std::string key(digestText.GetChars(), static_cast<std::size_t>(digestText.GetSize()));
    key += ":" + std::to_string(size);
    const auto found = entriesByDigest.find(key);
    if (found != entriesByDigest.end()) {
        return found->second;
    }
    Entry entry;
    entry.start = data.GetSize();
    entry.size = size;
    data.Seek(0, TwStream::FromEnd);
    Compress(bytes, size, data);
    entriesByDigest.emplace(key, entry);
    return entry;
}

TwPayloadWriter::Entry TwPayloadWriter::AddFile(const TwString& path) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    TwMemoryStream content;
    file.CopyStream(content);
    return AddBytes(content.GetData(), static_cast<std::int32_t>(content.GetSize()));
}

void TwPayloadWriter::WriteLibrary(const TwXMLItem& directory, TwStream& output) {
    TwMemoryStream text;
    directory.Save(text, false, TwString("utf-8"));
    TwMemoryStream stored;
    Compress(text.GetData(), static_cast<std::int32_t>(text.GetSize()), stored);
    if (stored.GetSize() > TwLargeResourceLibrary::MaxDirectorySize) {
        TwThrow("Invalid large resource library format.");
    }
    output.Write(data.GetData(), static_cast<std::int32_t>(data.GetSize()));
    output.Write(stored.GetData(), static_cast<std::int32_t>(stored.GetSize()));
    TwMD5Stream md5;
    md5.Write(text.GetData(), static_cast<std::int32_t>(text.GetSize()));
    md5.Final();
    md5.WriteDigest(output);
    WriteLittleEndian(output, static_cast<std::uint64_t>(stored.GetSize()), 8);
    WriteLittleEndian(output, FlagsOfPayload, 4);
}

void TwPayloadWriter::WriteSetupProgram(const TwString& program, const TwXMLItem& directory,
                                        const TwString& output) {
    TwMemoryStream library;
    WriteLibrary(directory, library);
    // A program that already carries a payload contributes only its bare image.
    TwSfx source(program);
    std::unique_ptr<TwStream> image = source.OpenProgramImage();
    TwStdFileStream file(output, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    image->CopyStream(file);
    file.Write(library.GetData(), static_cast<std::int32_t>(library.GetSize()));
    file.Write(TwSfx::Magic, 8);
    WriteLittleEndian(file, static_cast<std::uint64_t>(library.GetSize()), 8);
    file.Close();
    ::chmod(ToNativePath(output).GetChars(), ProgramMode);
}

void SetEntryAttributes(TwXMLItem& element, const TwPayloadWriter::Entry& entry) {
    element.SetAttributeInt64(TwString("filestart"), entry.start);
    element.SetAttributeInt64(TwString("filesize"), entry.size);
}
