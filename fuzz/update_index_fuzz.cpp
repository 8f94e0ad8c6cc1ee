// libFuzzer target: arbitrary bytes as the update server's index, as the downloader's
// description and as its index or resume file: parsed, checked and every accepted entry read as
// the update installer and the downloader read it. Only TwException may report a refusal.
#include "foundation/core/exception.h"
#include "setup/downloader.h"
#include "setup/update_check.h"
#include "setup/update_installer.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Inputs above this only slow the search down.
constexpr std::size_t MaxInput = 1 << 16;

void FuzzUpdateIndex(const std::string& bytes) {
    TwXMLItem record;
    record.SetAttribute(TwString("time"), TwString("2026-01-01 00:00:00"));
    record.AddSubItem(TwString("package"))->SetAttribute(TwString("time"), TwString("2026-02-01"));
    TwXMLItem index;
    try {
        LoadUpdateIndex(bytes, index);
        const TwUpdateOffers offers = SelectUpdates(index, record, GetInstallationTime(record));
        for (const TwXMLItem* entry : offers.updates) {
            (void)TwUpdateInstaller::GetRowText(*entry);
            try {
                CheckEntryDigest(*entry, bytes);
            } catch (const TwException&) {
                // A digest that does not match is refused.
            }
        }
        for (const TwXMLItem* entry : offers.packages) {
            (void)TwUpdateInstaller::GetRowText(*entry);
        }
    } catch (const TwException&) {
        // Malformed indexes and entries end the check with an error.
    }
}

void FuzzDownloader(const std::string& bytes) {
    TwMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.Seek(0, 0);
    try {
        const TwDownloaderDescription description = LoadDownloaderDescription(stream);
        if (description.mirrors.empty() || description.id.IsEmpty()) {
            std::abort();
        }
    } catch (const TwException&) {
        // Descriptions without an ID or usable mirrors are refused.
    }
    stream.Seek(0, 0);
    TwXMLItem index;
    try {
        index.LoadCompressedOrPlain(stream);
        CheckDownloadIndex(index);
    } catch (const TwException&) {
        // Damaged indexes and resume files are refused before they are used.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzUpdateIndex(bytes);
    FuzzDownloader(bytes);
    return 0;
}
