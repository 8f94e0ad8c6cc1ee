// The update index rules.
#include "setup/update_check.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "setup/definition.h"
#include "setup/installer_utilities.h"
#include "setup/sha256.h"
#include "streams/http_stream.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

namespace {

// Compare ignores letter case, so "Update" and "update" name the same element.
bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

bool StartsWithNoCase(const TwString& text, const char* prefix) {
    const TwString head(prefix);
    return text.GetLength() >= head.GetLength() &&
           TwString::Compare(text.Substring(0, head.GetLength()), head) == 0;
}

// "host" or "127.0.0.1:8080": loopback hosts are served over plain http.
bool IsLoopbackServer(const TwString& host) {
    TwString name = host;
    const int colon = name.LastIndexOf(u':');
    // A colon starts a port when it lies behind a closing bracket or there is no bracket.
    // "[::1]:8080" has its bracket at 4 and its last colon at 5, so it is cut to "[::1]"; in
    // "[::1]" the last colon is at 2 and the name stays whole.
    if (colon >= 0 && name.IndexOf(u']') < colon) {
        name = name.Substring(0, colon);
    }
    // The length is limited to the name's own, since a name may have fewer than four characters.
    return TwString::Compare(name, TwString("localhost")) == 0 || name == TwString("[::1]") ||
           name.Substring(0, name.GetLength() < 4 ? name.GetLength() : 4) == TwString("127.");
}

// A scheme written in the record is used as it stands; the loopback test decides when there is
// none.
TwString WithScheme(const TwString& host, const TwString& explicitScheme) {
    if (!explicitScheme.IsEmpty()) {
        return explicitScheme.Concat(host);
    }
    return TwString(IsLoopbackServer(host) ? "http://" : "https://").Concat(host);
}

[[noreturn]] void ThrowNoUpdates() {
    TwThrowTranslated("Sorry. This software does not support automatic updates.");
}

} // namespace

TwUpdateAddress GetUpdateAddress(const TwXMLItem& record, const TwString& defaultServer) {
    TwUpdateAddress address;
    const TwAttribute* configured = record.FindAttribute(TwString("updateaddress"));
    if (configured != nullptr && !configured->value.Trimmed().IsEmpty()) {
        TwString value = configured->value.Trimmed();
        TwString scheme;
        for (const char* prefix : {"https://", "http://"}) {
            if (StartsWithNoCase(value, prefix)) {
                // The scheme is kept in the lower-case form of the list, whatever case the record
                // used.
                scheme = TwString(prefix);
                value = value.Substring(scheme.GetLength(), value.GetLength() - scheme.GetLength());
                break;
            }
        }
        TwString host = value;
        TwString path;
        const int slash = value.IndexOf(u'/');
        if (slash >= 0) {
            path = value.Substring(slash, value.GetLength() - slash);
            host = value.Substring(0, slash);
        }
        if (host.IsEmpty()) {
            ThrowNoUpdates();
        }
        // The path gets a closing slash before the "?": an empty path becomes "/", and "/app"
        // becomes "/app/".
        if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != u'/') {
            path = path.Concat(TwString("/"));
        }
        address.base = WithScheme(host, scheme).Concat(path).Concat(TwString("?"));
        return address;
    }
    if (defaultServer.Trimmed().IsEmpty()) {
        TwThrowTranslated("No update server is configured, so no updates can be looked for.",
                          TwExceptionCodeNoUpdateServer);
    }
    const TwAttribute* id = record.FindAttribute(TwString("id"));
    if (id == nullptr) {
        ThrowNoUpdates();
    }
    // The id comes from the record and goes into a query, so it is encoded as a form value first.
    address.base = WithScheme(defaultServer.Trimmed(), TwString())
                       .Concat(TwFormat::Format(TwString("/downloadupdate/?name={0}&"),
                                                EncodeFormValue(id->value)));
    return address;
}

TwDateTime GetInstallationTime(const TwXMLItem& record) {
    try {
        return TwDateTime::Parse(record.GetRequiredAttribute(TwString("time")));
    } catch (const TwException&) {
        // With this fallback, updates dated after second 0 are offered instead of the whole check
        // failing on an incomplete record.
        return TwDateTime::FromSeconds(0);
    }
}

void LoadUpdateIndex(const std::string& reply, TwXMLItem& index) {
    // The limit is tested before parsing and also keeps the size within the 32-bit length that
    // Write takes.
    if (static_cast<std::int64_t>(reply.size()) > TwMaxUpdateIndexBytes) {
        TwThrowTranslated("The update index is too large.");
    }
    TwMemoryStream stream;
    if (!reply.empty()) {
        stream.Write(reply.data(), static_cast<std::int32_t>(reply.size()));
    }
    // Writing left the position at the end, and Load has to read from the start.
    stream.Seek(0, 0);
    try {
        if (!index.Load(stream)) {
            // A false result is turned into an exception, so that both ways of failing share the
            // cleanup and the message below.
            TwThrow(TwString("No XML."));
        }
    } catch (const TwException&) {
        // A failed load must not leave a partly filled index with the caller.
        index.ClearContent();
        TwThrowTranslated("Could not connect the server. Please try again later.");
    }
    int entries = 0;
    for (const TwXMLItem* item : index.GetSubItems()) {
        // The counter rises for "update" items alone. The 1000th is still accepted; the 1001st
        // throws.
        if (IsNamed(*item, "update") && ++entries > TwMaxUpdateEntries) {
            index.ClearContent();
            TwThrowTranslated("The update index is too large.");
        }
    }
}

// The offers hold pointers into index, so index must outlive them and must not be cleared while
// they are in use. One malformed "update" entry throws, and no offers are returned at all.
TwUpdateOffers SelectUpdates(TwXMLItem& index, const TwXMLItem& record,
                             const TwDateTime& installationTime) {
    TwUpdateOffers offers;
    for (TwXMLItem* entry : index.GetSubItems()) {
        if (!IsNamed(*entry, "update")) {
            continue;
        }
        (void)entry->GetRequiredAttribute(TwString("name"));
        if (GetDefinitionSize(*entry, "size") > TwMaxUpdateEntryBytes) {
            TwThrowTranslated("The update index is too large.");
        }
        const TwString timeText = entry->GetRequiredAttribute(TwString("time"));
        // The time is parsed for packages too, although they are matched by its text, so a
        // malformed one is refused in either kind of entry.
        const TwDateTime time = TwDateTime::Parse(timeText);
        if (GetDefinitionFlag(*entry, "package", false)) {
            bool installed = false;
            for (const TwXMLItem* package : record.GetSubItems()) {
                const TwAttribute* recorded = package->FindAttribute(TwString("time"));
                // A package is recognised by its time text, not by its name: the record keeps the
                // text that InstallPackage copied from the entry. The installation time plays no
                // part here.
                if (IsNamed(*package, "package") && recorded != nullptr &&
                    TwString::Compare(recorded->value, timeText) == 0) {
                    installed = true;
                    break;
                }
            }
            if (!installed) {
                offers.packages.push_back(entry);
            }
        } else if (installationTime.ToMicroseconds() < time.ToMicroseconds()) {
            // An update with exactly the installation's time counts as installed and is not
            // offered.
            offers.updates.push_back(entry);
        }
    }
    return offers;
}

// Takes the downloaded bytes before they are unpacked. The name is read without being required,
// since it serves the messages alone.
void CheckEntryDigest(const TwXMLItem& entry, const std::string& bytes) {
    const TwString name = entry.GetAttribute(TwString("name"));
    const TwAttribute* sha256 = entry.FindAttribute(TwString("sha256"));
    const TwAttribute* md5 = entry.FindAttribute(TwString("md5"));
    if (sha256 == nullptr && md5 == nullptr) {
        TwThrow(TwFormat::Format(TranslateText("\"{0}\" has no checksum in the update index and "
                                               "has not been installed."),
                                 name));
    }
    bool matches = true;
    if (sha256 != nullptr) {
        matches = TwString::Compare(sha256->value.Trimmed(),
                                    GetSha256Text(bytes.data(), bytes.size())) == 0;
    }
    // With both digests present, the second is computed after the first has matched, so it can
    // turn a match into a refusal but never the reverse.
    if (md5 != nullptr && matches) {
        // GetMD5Text takes a 32-bit length; more bytes than that can express count as a mismatch.
        matches = bytes.size() <= 0x7fffffff &&
                  TwString::Compare(
                      md5->value.Trimmed(),
                      GetMD5Text(bytes.data(), static_cast<std::int32_t>(bytes.size()))) == 0;
    }
    if (!matches) {
        TwThrow(TwFormat::Format(TranslateText("\"{0}\" does not match the checksum of the update "
                                               "index and has not been installed."),
                                 name));
    }
}
