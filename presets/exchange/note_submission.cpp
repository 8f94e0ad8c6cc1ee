// Notes and preset submissions.
#include "presets/exchange/note_submission.h"

#include "foundation/core/exception.h"
#include "foundation/datetime/datetime.h"
#include "foundation/string/conversion.h"
#include "presets/exchange/exchange_transport.h"
#include "streams/md5_stream.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds notes and preset submissions and posts them through a transport that the caller supplies.
// TwSubmitPreset wraps the settings and author details in an XML document, turns it into
// hexadecimal text and hands it to TwSubmitNote as the attachment. TwSubmitNote adds the hash,
// posts the fields and turns any text left in the answer into an exception, so a normal return
// means that the note was accepted. The functions share no state; address and request id are made
// beforehand and passed in.
TwString TwNoteServiceAddress(const TwString& host) {
    if (host.Trimmed().IsEmpty()) {
        return TwString();
    }
    return TwString("https://").Concat(host.Trimmed()).Concat(TwNoteServicePath);
}

// The product is formed unsigned because signed overflow is undefined. Year 3 gives 3000000021,
// which is above the signed range and becomes -1294967275; year 2024 gives 1070417752.
TwString TwMakeRequestId(int year) {
    const auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(year) * static_cast<std::uint32_t>(TwRequestIdMultiplier));
    return Int64ToString(product);
}

// Taken from UTC, so the id changes at the same moment in every time zone and stays the same for
// the whole year.
TwString TwMakeRequestId() {
    return TwMakeRequestId(TwDateTime::NowUTC().year);
}

TwString TwNoteHash(const TwString& requestId, const TwString& subject, const TwString& email) {
    // The texts are joined without separators, so whoever repeats the hash has to use the same
    // order and the same 8-bit form.
    const TwCharBuffer bytes = requestId.Concat(subject).Concat(email).ToChars(false);
    TwMD5Stream hash;
    if (bytes.GetSize() > 0) {
        hash.Write(bytes.GetData(), bytes.GetSize());
    }
    // Final has to come after the last Write and before the digest is read.
    hash.Final();
    return hash.GetDigestText();
}

void TwSubmitNote(TwFormTransport& transport, const TwString& address, const TwString& subject,
                  const TwString& requestId, const TwString& text, const TwString& email,
                  const TwString& attachmentName, const TwString& attachment) {
    if (address.IsEmpty()) {
        TwThrowTranslated("The note service is not set up.");
    }
    // The request id is not posted itself; it enters only through the hash.
    std::vector<TwFormField> fields{{"email", email},
                                    {"text", text},
                                    {"subject", subject},
                                    {"hash", TwNoteHash(requestId, subject, email)}};
    // Without a name the attachment is left out, even when its text is not empty.
    if (!attachmentName.IsEmpty()) {
        fields.push_back({"attachementname", attachmentName});
        fields.push_back({"attachementhex", attachment});
    }
    const std::string body = transport.Post(address, fields, TwNoteMaxAnswerBytes);
    std::string answer;
    for (const char c : body) {
        // Where char is signed, bytes from 0x80 up are negative and would be dropped by the test
        // against 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            answer += '\n';
        } else if (byte >= 0x20 || byte == '\t' || byte == '\n') {
            answer += c;
        }
    }
    // Removed characters do not count: a lone carriage return is taken as accepted, while a lone
    // line feed stays and is thrown.
    if (!answer.empty()) {
        // Each byte one character, as the service's text is read.
        TwString message;
        for (const char c : answer) {
            message = message.Concat(TwString::FromChar(static_cast<unsigned char>(c)));
        }
        TwThrow(message);
    }
}

TwString TwPresetSubmissionText(const TwPresetAuthor& author) {
    TwString text("TESTING PRESET\n");
    // The entries refer to the author's strings without copying them. With just a name "N" the
    // text is "TESTING PRESET\nName: N\n".
    const struct {
        const char* label;
        const TwString& value;
    } lines[] = {{"Name: ", author.name},
                 {"E-mail: ", author.email},
                 {"WWW: ", author.website},
                 {"Notes: ", author.notes}};
    for (const auto& line : lines) {
        if (!line.value.IsEmpty()) {
            text = text.Concat(line.label).Concat(line.value).Concat("\n");
        }
    }
    return text;
}

void TwStorePresetAuthor(TwXMLItem& item, const TwPresetAuthor& author) {
    // An empty entry is skipped, so a value that the item already holds stays and is not cleared.
    if (!author.name.IsEmpty()) {
        item.SetAttribute("Name", author.name);
    }
    if (!author.email.IsEmpty()) {
        item.SetAttribute("Email", author.email);
    }
    if (!author.website.IsEmpty()) {
        item.SetAttribute("WWW", author.website);
    }
    if (!author.notes.IsEmpty()) {
        item.text = author.notes;
    }
}

TwString TwPresetSubmissionName(const TwString& pluginName, const TwString& dateTimeText) {
    return pluginName.Concat("presets").Concat(dateTimeText).Concat(".xml");
}

void TwSubmitPreset(TwFormTransport& transport, const TwString& address, const TwString& subject,
                    const TwString& requestId, const TwString& attachmentName,
                    const TwXMLItem& settings, const TwPresetAuthor& author) {
    TwXMLItem document("TESTINGPRESET");
    TwXMLItem* preset = document.AddSubItem("preset");
    preset->Assign(settings);
    // Name and "name" attribute are set after Assign, so they hold whatever the settings carry.
    preset->name = "preset";
    preset->SetAttribute("name", TwString("TEST ").Concat(author.name));
    TwStorePresetAuthor(*document.GetOrAddSubItem("AUTHOR"), author);
    TwMemoryStream stream;
    document.Save(stream, false, "utf-8");
    TwSubmitNote(transport, address, subject, requestId, TwPresetSubmissionText(author),
                 author.email, attachmentName, stream.ReadStreamAsHexText(true));
}
