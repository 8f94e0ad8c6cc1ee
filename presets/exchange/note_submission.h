// Notes and preset submissions to the maker's note service: one form POST per note, with a
// request id and an MD5 hash over id, subject and e-mail address.
#pragma once

#include "foundation/string/string.h"

class TwFormTransport;
class TwStream;
class TwXMLItem;

// Path of the note page on the service host.
inline constexpr const char* TwNoteServicePath = "/submitnoteprog.php";
// The fixed factor of the request id, known to the note service too.
inline constexpr std::int32_t TwRequestIdMultiplier = 1000000007;
// Longest answer of the note service read.
inline constexpr std::size_t TwNoteMaxAnswerBytes = 65536;

// The note address on a service host ("https://" + host + the note path); empty when the host is
// empty, which keeps the service off.
TwString TwNoteServiceAddress(const TwString& host);

// The decimal text of year * TwRequestIdMultiplier in signed 32-bit arithmetic (wrapping).
TwString TwMakeRequestId(int year);
// The request id of the current UTC year.
TwString TwMakeRequestId();

// The upper-case MD5 digest text of the 8-bit form of id + subject + e-mail.
TwString TwNoteHash(const TwString& requestId, const TwString& subject, const TwString& email);

// Posts one note: the fields "email", "text", "subject", "hash" and, when the attachment name is
// not empty, "attachementname" and "attachementhex". An empty answer means accepted; any other
// answer (zero bytes read as line feeds, control characters other than tab and line feed
// removed) is thrown as the TwException message, untranslated. An empty address throws "The
// note service is not set up." (translated) before anything is sent; transport failures pass
// on.
void TwSubmitNote(TwFormTransport& transport, const TwString& address, const TwString& subject,
                  const TwString& requestId, const TwString& text, const TwString& email,
                  const TwString& attachmentName = TwString(),
                  const TwString& attachment = TwString());

// The author details of a preset submission, each optional.
struct TwPresetAuthor {
    TwString name;
    TwString email;
    TwString website;
    TwString notes;
};

// "TESTING PRESET\n", then "Name: ", "E-mail: ", "WWW: ", "Notes: " lines for the entries that
// are not empty, in that order, each ended by a line feed.
TwString TwPresetSubmissionText(const TwPresetAuthor& author);
// Writes "Name", "Email" and "WWW" for the entries that are not empty, and the notes as the
// item's text when they are not empty.
void TwStorePresetAuthor(TwXMLItem& item, const TwPresetAuthor& author);
// The plug-in name, "presets", the date and time text, ".xml".
TwString TwPresetSubmissionName(const TwString& pluginName, const TwString& dateTimeText);

// Builds the submission document around a "preset" element already filled with the plug-in's
// settings (root "TESTINGPRESET", that "preset" named "TEST " + the author's name, then
// "AUTHOR"), writes it as indented "utf-8" XML and posts it as the hexadecimal attachment with
// the submission text.
void TwSubmitPreset(TwFormTransport& transport, const TwString& address, const TwString& subject,
                    const TwString& requestId, const TwString& attachmentName,
                    const TwXMLItem& settings, const TwPresetAuthor& author);
