// The update check: where the update server is, the update index it answers with, and which of
// its entries are offered as updates and which as packages.
#pragma once

#include "foundation/datetime/datetime.h"
#include "foundation/string/string.h"

#include <cstdint>
#include <string>
#include <vector>

class TwXMLItem;

// Largest update index accepted, and most entries in it.
inline constexpr std::int64_t TwMaxUpdateIndexBytes = 1048576;
inline constexpr int TwMaxUpdateEntries = 1000;
// Largest entry download: 1 GiB.
inline constexpr std::int64_t TwMaxUpdateEntryBytes = std::int64_t{1} << 30;

// The update server's address: requests are base + query.
struct TwUpdateAddress {
    // "https://host/path?" (or "http://" for a loopback host).
    TwString base;
    TwString GetURL(const TwString& query) const { return base.Concat(query); }
};

// The code of the exception GetUpdateAddress throws when no update server is named at all.
inline constexpr int TwExceptionCodeNoUpdateServer = 0x5550;

// The address from the record's root "updateaddress" (host, optionally "/" and a path; a scheme
// may stand in front), else defaultServer with "/downloadupdate/?name={id}&". No request is made
// until a server is set: without either, throws "No update server is configured, so no updates
// can be looked for." (translated, code TwExceptionCodeNoUpdateServer), an information rather
// than an error; with a default server but no "id", or an address without host, "Sorry. This
// software does not support automatic updates." (translated).
TwUpdateAddress GetUpdateAddress(const TwXMLItem& record, const TwString& defaultServer);

// The record's root "time"; missing or malformed gives TwDateTime::FromSeconds(0).
TwDateTime GetInstallationTime(const TwXMLItem& record);

// Parses the server's reply into index. A reply that is no XML throws "Could not connect the
// server. Please try again later."; one above TwMaxUpdateIndexBytes, or with more than
// TwMaxUpdateEntries entries, throws "The update index is too large.".
void LoadUpdateIndex(const std::string& reply, TwXMLItem& index);

struct TwUpdateOffers {
    std::vector<TwXMLItem*> updates;
    std::vector<TwXMLItem*> packages;
};

// The "update" entries of the index in order: packages ("package" not 0) whose "time" text no
// "package" item of the record carries, and updates strictly newer than installationTime. Every
// entry must have "name", a "size" (not negative, at most TwMaxUpdateEntryBytes) and a "time"
// that parses; otherwise the check throws.
TwUpdateOffers SelectUpdates(TwXMLItem& index, const TwXMLItem& record,
                             const TwDateTime& installationTime);

// Checks a downloaded entry against the digests its index entry carries: "sha256" (64 hexadecimal
// digits) and "md5" (32), letter case ignored; every one present must match and at least one
// must be present. Refused entries throw "\"{0}\" does not match the checksum of the update
// index and has not been installed." or "\"{0}\" has no checksum in the update index and has not
// been installed." with the entry's name.
void CheckEntryDigest(const TwXMLItem& entry, const std::string& bytes);
