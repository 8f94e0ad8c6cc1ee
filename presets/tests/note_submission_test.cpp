// Notes and preset submissions against the loopback HTTP server: the fields and their hash, the
// answers that mean accepted or refused, and the submission document.
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/note_submission.h"
#include "presets_test_support.h"

#include "foundation/core/exception.h"
#include "testing/loopback_server.h"

#include <string>

namespace {

// Checks what a submitted note or preset sends as its form body and how the answer is judged. The
// network tests queue one reply on a local server, post to the address built here, and then
// examine the recorded request or the exception. Expected hashes are literal text, so any change
// to what is hashed shows up.
std::string Address(const TwLoopbackHTTPServer& server) {
    return "http://127.0.0.1:" + std::to_string(server.GetPort()) + "/submitnoteprog.php";
}

TEST(NoteSubmission, PostsTheFieldsWithTheirHash) {
    TwLoopbackHTTPServer server;
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    const TwString address = TwString::FromChars(Address(server).c_str());
    auto transport = TwMakeFormTransport(address, 5000);
    TwSubmitNote(*transport, address, TwString("TwTest (prog)").ToUpper(), "12", "Hello there",
                 "a@b.c");
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/submitnoteprog.php");
    // The "12" does not appear as a field of its own. The encoding also covers '.' and the
    // brackets, and a blank becomes %20, not '+'.
    EXPECT_EQ(requests[0].body, "email=a%40b%2Ec&text=Hello%20there&subject=TWTEST%20%28PROG%29"
                                "&hash=980FD587C1653DE874833D48DE2F564D");
}

TEST(NoteSubmission, AnswersOtherThanEmptyAreTheError) {
    // Carriage returns are dropped before the answer is judged. Two of them leave nothing and mean
    // accepted, while "\r\n" leaves a line feed, which counts as an error text.
    const struct {
        std::string answer;
        const char* message; // null: accepted
    } cases[] = {{"", nullptr}, {"\r\r", nullptr}, {"\r\n", "\n"}, {"Bad hash.", "Bad hash."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TwLoopbackHTTPServer server;
        server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", c.answer));
        const TwString address = TwString::FromChars(Address(server).c_str());
        auto transport = TwMakeFormTransport(address, 5000);
        try {
            TwSubmitNote(*transport, address, "S", "1", " ", "");
            EXPECT_EQ(c.message, nullptr);
        } catch (const TwException& exception) {
            // Stops before the comparison below, which must not be given a null pointer.
            ASSERT_NE(c.message, nullptr);
            EXPECT_EQ(Utf8(exception.GetMessage()), c.message);
        }
    }
    // An empty host gives no address to post to, and a usable transport must not hide that.
    auto transport = TwMakeFormTransport("https://example.invalid/x");
    EXPECT_THROW(TwSubmitNote(*transport, TwNoteServiceAddress(""), "S", "1", "t", ""),
                 TwException);
}

TEST(NoteSubmission, PresetSubmissionCarriesTheDocumentAndOnlyFilledEntries) {
    EXPECT_EQ(Utf8(TwMakeRequestId(2026)), "-1224549530");
    EXPECT_EQ(Utf8(TwNoteHash("-1224549530", "TWTEST (PRESET)", "")),
              "7D2DD7344D1702C5F77470A4F33399D2");
    EXPECT_EQ(Utf8(TwPresetSubmissionText({})), "TESTING PRESET\n");
    EXPECT_EQ(Utf8(TwPresetSubmissionText({"Ann", "", "", "Warm"})),
              "TESTING PRESET\nName: Ann\nNotes: Warm\n");

    TwLoopbackHTTPServer server;
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    const TwString address = TwString::FromChars(Address(server).c_str());
    auto transport = TwMakeFormTransport(address, 5000);
    TwXMLItem settings("preset");
    settings.SetAttribute("parameterdepth", "0.5");
    TwSubmitPreset(*transport, address, "S", "1", "TwTestpresets.xml", settings,
                   {"", "me@x.org", "", ""});
    const std::string body = server.GetRequests().at(0).body;
    EXPECT_NE(body.find("&attachementname=TwTestpresets%2Exml&attachementhex="), std::string::npos);
    // Skips the 15 characters of the key and takes the rest of the body, so this field must stay
    // the last one.
    const std::string hex = body.substr(body.find("attachementhex=") + 15);
    std::string xml;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        xml += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    // The settings had no name. The submission adds this one, including its trailing blank.
    EXPECT_NE(xml.find("<preset name=\"TEST \" parameterdepth=\"0.5\"/>"), std::string::npos)
        << xml;
    // Only the filled entry becomes an attribute; the three empty ones leave no trace.
    EXPECT_NE(xml.find("<AUTHOR Email=\"me@x.org\"/>"), std::string::npos) << xml;
}

} // namespace
