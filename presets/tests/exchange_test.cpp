// The online preset exchange against the loopback HTTP server: receive, merge, send and the
// exchange index; failing, slow, malformed and hostile answers; the step-sequence record.
#include "presets/configuration.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/preset_exchange.h"
#include "presets/step_sequence_preset.h"
#include "presets_test_support.h"

#include "foundation/core/exception.h"
#include "foundation/datetime/datetime.h"
#include "streams/memory_stream.h"
#include "testing/loopback_server.h"
#include "xml/document_file.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// Runs the preset exchange over a real local connection. The exchange tests queue the server's
// replies, start a run, and then check the recorded requests and the presets file left on disk. A
// run first asks for presets, merges them, and makes a second request only if local presets remain
// to be sent. The helpers here translate between documents and the hexadecimal text that travels
// in both directions. Further tests cover addresses, name cleaning, scheduling, the switch, the
// step-sequence record and the background job.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte above 7F would be negative without the cast and index
        // outside the table.
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 15];
    }
    return text;
}

std::string FromHex(const std::string& text) {
    std::string bytes;
    // Takes two digits at a time, so "3C72" gives two bytes. A single digit left at the end is
    // ignored.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Hexadecimal text of the document, deflated like the server sends it.
std::string CompressedHex(const std::string& xml) {
    // Goes through the XML classes instead of deflating the text directly, so the reply holds the
    // document as the writer formats it, not the given bytes.
    TwXMLItem item;
    TwMemoryStream plain;
    plain.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    // Loading starts at the current position, which the write has moved to the end.
    plain.Seek(0, TwStream::FromStart);
    item.Load(plain);
    TwMemoryStream compressed;
    item.SaveCompressed(compressed, "utf-8");
    return Hex(std::string(reinterpret_cast<const char*>(compressed.GetData()),
                           static_cast<std::size_t>(compressed.GetSize())));
}

// The value of a form field of a request body, percent-decoded.
std::string Field(const std::string& body, const std::string& name) {
    const std::string key = name + "=";
    // Looks for the name behind a '&' first, so that the tail of a longer key is not mistaken for
    // it, and takes the last such match. Only without one may the field open the body. In
    // "id=TwTest&cmd=receive", "cmd" is found behind the '&' and "id" at position 0.
    std::size_t start = body.rfind('&' + key) != std::string::npos
                            ? body.rfind('&' + key) + 1
                            : (body.rfind(key, 0) == 0 ? 0 : std::string::npos);
    if (start == std::string::npos) {
        return {};
    }
    start += key.size();
    // For the last field no '&' follows and find returns npos. The count is then still far larger
    // than the body, and substr stops at its end.
    const std::string raw = body.substr(start, body.find('&', start) - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() + 1) {
            value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += raw[i];
        }
    }
    return value;
}

// A document with that many folders inside each other.
std::string Nested(int levels) {
    std::string deep;
    for (int i = 0; i < levels; ++i) {
        deep += "<Directory Name=\"d\">";
    }
    for (int i = 0; i < levels; ++i) {
        deep += "</Directory>";
    }
    return "<r>" + deep + "</r>";
}

std::string Ok(const std::string& body) {
    return TwLoopbackHTTPServer::MakeReply(200, "OK", body);
}

class PresetExchangeTest : public TwPresetsHomeTest {
protected:
    std::filesystem::path File() const { return Data() / "TwTestpresets.xml"; }

    TwPresetExchangeRequest Request() const { return Request(server.GetPort()); }
    // Takes the port so that a test can use a server of its own. Plain HTTP is accepted here only
    // because the host is a loopback address.
    TwPresetExchangeRequest Request(std::uint16_t port) const {
        return {"TwTest",
                TwString::FromChars(
                    ("http://127.0.0.1:" + std::to_string(port) + "/twonlinepresetexchange.php")
                        .c_str()),
                PathText(File())};
    }

    // The presets file as it is now on disk.
    const TwXMLItem& Stored() {
        // Calls refill the same member, so the old contents must go first. A reference kept from
        // an earlier call shows the new contents.
        stored.ClearContent();
        EXPECT_EQ(LoadDocumentFile(PathText(File()), stored), TwDocumentFileState::Loaded);
        return stored;
    }

    int Run() { return TwRunPresetExchange(Request()); }

    // GoogleTest builds a new fixture for each test, so queued replies and recorded requests do
    // not carry over from one test to the next.
    TwLoopbackHTTPServer server;
    TwXMLItem stored;
};

// The highest index is 5, which moves the file's own index to 6. The name "lead" differs from a
// local one only in case.
const char* const Received = R"(<presets><Directory Name="Bass">
<preset name="Deep" ExchangeIndex="3" Level="1"/><preset name="Round" ExchangeIndex="5"/>
</Directory><preset name="lead" ExchangeIndex="4"/></presets>)";

TEST_F(PresetExchangeTest, ReceivesMergesSendsAndAdvancesTheIndex) {
    // The four local presets stand for four cases: a name the server also sends, a default name,
    // one worth sending, and one that already carries an index.
    WriteFileBytes(File(), R"(<presets><preset name="Lead"/><preset name="Preset 1"/>
<preset name="Warm pad"/><preset name="Old" ExchangeIndex="2"/></presets>)");
    server.AddReply(Ok(CompressedHex(Received)));
    // Blanks, line ends and lower case around the word must not turn the accepted send into a
    // failure.
    server.AddReply(Ok(" ok \r\n"));

    EXPECT_EQ(Run(), 2); // "lead" is taken by the local "Lead"

    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "id=TwTest&cmd=receive");
    EXPECT_EQ(Field(requests[1].body, "cmd"), "send");
    TwXMLItem sent;
    TwMemoryStream data;
    const std::string bytes = FromHex(Field(requests[1].body, "data"));
    data.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    data.Seek(0, TwStream::FromStart);
    sent.LoadCompressedOrPlain(data);
    // The default name is held back, the user's own preset goes out, and what was received in this
    // run is not sent back.
    EXPECT_EQ(Dump(sent).find("Preset 1"), std::string::npos);
    EXPECT_NE(Dump(sent).find("Warm pad"), std::string::npos);
    EXPECT_EQ(Dump(sent).find("Deep"), std::string::npos);

    const TwXMLItem& stored = Stored();
    // One above the highest received index: 5 + 1.
    EXPECT_EQ(Utf8(stored.GetAttribute("ExchangeIndex")), "6");
    EXPECT_NE(stored.FindAttribute("LastOnlineExchange"), nullptr);
    const TwXMLItem* bass = stored.FindSubItem("Directory");
    ASSERT_NE(bass, nullptr);
    ASSERT_EQ(bass->GetSubItemCount(), 2);
    // The preset arrived with index 3 and is stored with the file's new index. Its other
    // attributes are kept.
    EXPECT_EQ(Utf8(bass->GetSubItem(0)->GetAttribute("ExchangeIndex")), "6");
    EXPECT_EQ(Utf8(bass->GetSubItem(0)->GetAttribute("Level")), "1");
    // Local presets keep their places 0 to 3 and the received folder follows them. "Old" keeps its
    // 2 and the others get 0, even "Preset 1", which was not sent.
    for (int i = 0; i < 4; ++i) { // every local preset is now marked as sent or kept
        const TwXMLItem& preset = *stored.GetSubItem(i);
        EXPECT_EQ(Utf8(preset.GetAttribute("ExchangeIndex")), i == 3 ? "2" : "0")
            << Utf8(preset.GetAttribute("name"));
    }

    // The same answer again: everything is below the stored index, nothing is sent.
    server.AddReply(Ok(CompressedHex(Received)));
    EXPECT_EQ(Run(), 0);
    // Two requests from the first run and one receive from the second. Every local preset carries
    // an index by now, so a send would have nothing to offer.
    EXPECT_EQ(server.GetRequests().size(), 3u);
    // Four local presets and the one folder: the second answer added no duplicate.
    EXPECT_EQ(Stored().GetSubItemCount(), 5);
}

TEST_F(PresetExchangeTest, PlainAnswerAndOnlyDefaultNamesMakeNoSendRequest) {
    // Counts as a default name despite the capitals and the words that follow, so it is not
    // offered to the server.
    WriteFileBytes(File(), R"(<presets><preset name="PRESETS of mine"/></presets>)");
    server.AddReply(Ok(Hex(R"(<r><preset name="New"/></r>)"))); // no index: -1, dropped
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(server.GetRequests().size(), 1u);
    const TwXMLItem& stored = Stored();
    EXPECT_EQ(Utf8(stored.GetAttribute("ExchangeIndex")), "1");
    // Without a send the preset gets no mark, unlike "Preset 1" in the test above, where a send
    // took place.
    EXPECT_EQ(stored.GetSubItem(0)->FindAttribute("ExchangeIndex"), nullptr);
}

// Answers after which nothing is added: the file keeps its presets; whether the run's time
// stamp is saved tells a missing answer (saved) from a hostile one (file untouched).
TEST_F(PresetExchangeTest, FailingAndHostileAnswersAddNothing) {
    // Seventeen MiB of one letter deflate to a short reply, so it is the inflated size that has to
    // be limited here.
    std::string bomb = "<p>" + std::string(17 * 1024 * 1024, 'a') + "</p>";
    // The two flags are independent. Replies that carry no presets at all throw but save the
    // stamp, while the nameless preset ends without an exception, adds nothing and leaves the file
    // as it was.
    struct Case {
        const char* what;
        std::string reply;
        bool stampSaved;
        bool throws;
    } cases[] = {
        {"not found", TwLoopbackHTTPServer::MakeReply(404, "Not Found", ""), true, true},
        {"empty root", Ok(Hex("<r/>")), true, true},
        {"not hexadecimal", Ok("<html><body>Internal error</body></html>"), true, true},
        {"odd digits", Ok("3C7"), true, true},
        {"not xml", Ok(Hex("Internal Server Error")), true, true},
        {"nameless folder", Ok(Hex("<r><Directory><preset name=\"a\"/></Directory></r>")), false,
         true},
        {"too deep", Ok(Hex(Nested(40))), false, true},
        {"inflates too far", Ok(CompressedHex(bomb)), false, true},
        {"nameless preset", Ok(Hex("<r><preset ExchangeIndex=\"9\"/></r>")), false, false},
        {"send refused", Ok(Hex("<r><preset name=\"x\" ExchangeIndex=\"1\"/></r>")), false, true},
    };
    const std::string original = R"(<presets><preset name="Mine"/></presets>)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(File(), original);
        // A case that fails early never uses its second reply. On a shared server that reply would
        // answer the next case.
        TwLoopbackHTTPServer own;
        own.AddReply(c.reply);
        // Answers the send request, which only some cases reach. In "send refused" the received
        // "x" is valid, yet the refusal discards it with the rest of the run, so the file must not
        // be saved before the send has succeeded.
        own.AddReply(Ok("NO"));
        if (c.throws) {
            try {
                TwRunPresetExchange(Request(own.GetPort()));
                ADD_FAILURE() << "no exception";
            } catch (const TwException& exception) {
                // All throwing cases share this message, so the text does not tell the causes
                // apart.
                EXPECT_EQ(Utf8(exception.GetMessage()),
                          "Could not access the preset exchange server.");
            }
        } else {
            EXPECT_EQ(TwRunPresetExchange(Request(own.GetPort())), 0);
        }
        if (c.stampSaved) {
            const TwXMLItem& stored = Stored();
            EXPECT_NE(stored.FindAttribute("LastOnlineExchange"), nullptr);
            // No index may be stored here: the failed run has received nothing that it could count
            // as seen.
            EXPECT_EQ(stored.FindAttribute("ExchangeIndex"), nullptr);
            EXPECT_EQ(stored.GetSubItemCount(), 1);
        } else {
            EXPECT_EQ(ReadFile(File()), original);
        }
    }
}

TEST_F(PresetExchangeTest, ServerDownOrSlowSavesOnlyTheStamp) {
    const auto started = std::chrono::steady_clock::now();
    TwPresetExchangeRequest request = Request();
    {
        // The reply is held back by 3000 while the transport below waits only 300, so the time
        // limit strikes first.
        TwLoopbackHTTPServer::Reply slow{Ok(Hex("<r><preset name=\"a\" ExchangeIndex=\"1\"/></r>")),
                                         3000};
        server.AddReply(slow);
        auto transport = TwMakeFormTransport(request.address, 300);
        EXPECT_THROW(TwRunPresetExchange(request, *transport), TwException);
        // The test wrote no presets file, so the one loaded here was created by the failed run to
        // hold the stamp.
        EXPECT_EQ(Stored().GetSubItemCount(), 0);
    }
    // Removes the file from the first half, so that the stamp found below can only come from the
    // second run.
    std::filesystem::remove(File());
    request.address = "http://127.0.0.1:1/twonlinepresetexchange.php";
    EXPECT_THROW(TwRunPresetExchange(request), TwException);
    EXPECT_NE(Stored().FindAttribute("LastOnlineExchange"), nullptr);
    // A generous bound that fails the test if a dead or slow server is waited for without a limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(PresetExchangeTest, OversizedAnswerIsRefusedAndLeavesTheFile) {
    WriteFileBytes(File(), "<presets/>");
    server.AddReply(Ok(std::string(TwExchangeMaxReplyBytes + 2, 'A')));
    EXPECT_THROW(Run(), TwException);
    // An unreadable reply would have saved the stamp. The untouched file shows that the length
    // alone ended the run.
    EXPECT_EQ(ReadFile(File()), "<presets/>");
}

TEST_F(PresetExchangeTest, RemoteAddressesMustUseHttps) {
    // The refusal comes when the transport is made, before any data could leave over plain HTTP.
    EXPECT_THROW(TwMakeFormTransport("http://example.invalid/x"), TwException);
    EXPECT_NO_THROW(TwMakeFormTransport("https://example.invalid/x"));
    EXPECT_TRUE(TwIsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(TwIsLoopbackHost("LocalHost"));
    // The host must match as a whole. This name merely begins like the loopback address and may
    // belong to a remote machine.
    EXPECT_FALSE(TwIsLoopbackHost("127.0.0.1.example.com"));
    EXPECT_FALSE(TwIsLoopbackHost("128.0.0.1"));
    EXPECT_TRUE(TwPresetExchangeAddress("").IsEmpty());
}

// The HTTPS client is opened by the first transfer: a host that cannot be resolved fails with
// the client library's own text, not with the message of a library that could not be loaded.
TEST(PresetExchangeTransport, AnHttpsTransferLoadsTheClientLibraryWhenItRuns) {
    // The top-level domain "invalid" is reserved and never resolves, so the transfer fails with or
    // without a network.
    const auto transport = TwMakeFormTransport("https://host.invalid/x", 5000);
    try {
        transport->Post("https://host.invalid/x", {{"a", "1"}}, 1024);
        ADD_FAILURE() << "an unresolvable host answered";
    } catch (const TwException& exception) {
        EXPECT_NE(exception.GetMessage(), TwString("Could not access the service."));
        EXPECT_FALSE(exception.GetMessage().IsEmpty());
    }
}

TEST(PresetExchangeNames, ReceivedNamesAreCleaned) {
    TwXMLItem reply;
    // The tab becomes a blank, the control character is dropped and the ends are trimmed, leaving
    // "A b". The second name has nothing left after this, and its preset is removed, hence the
    // single sub-item below.
    ASSERT_EQ(TwReadExchangeReply(Hex("<r><preset name=\" A\tb\x01 \" ExchangeIndex=\"1\"/>"
                                      "<preset name=\"\x02\" ExchangeIndex=\"1\"/></r>"),
                                  reply),
              TwExchangeReplyState::Presets);
    ASSERT_EQ(reply.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(reply.GetSubItem(0)->GetAttribute("name")), "A b");
}

TEST(PresetExchangeSchedule, RunsOnlyAfterTheWholeInterval) {
    TwXMLItem document("presets");
    // Without a stamp the exchange is due at any time, even at second 0.
    EXPECT_TRUE(TwPresetExchangeIsDue(document, 7, 0));
    document.SetAttribute("LastOnlineExchange", "2026-01-01 00:00:00");
    const std::int64_t last = TwDateTime::Parse("2026-01-01 00:00:00").ToSeconds();
    // Seven days are 7 * 86400 = 604800 seconds. Exactly that long is not yet enough; one second
    // more is.
    EXPECT_FALSE(TwPresetExchangeIsDue(document, 7, last + 604800));
    EXPECT_TRUE(TwPresetExchangeIsDue(document, 7, last + 604801));
}

TEST(PresetExchangeSchedule, OnlyTheSwitchAndAHostTurnTheExchangeOn) {
    TwXMLItem configuration("Configuration");
    configuration.SetAttribute(TwServiceHostKey, "presets.example.org");
    // A host without the switch leaves the address empty, and callers treat an empty address as no
    // exchange.
    EXPECT_TRUE(TwConfiguredPresetExchangeAddress(configuration).IsEmpty());
    configuration.SetAttribute(TwOnlinePresetExchangeKey, "1");
    EXPECT_EQ(Utf8(TwConfiguredPresetExchangeAddress(configuration)),
              "https://presets.example.org/twonlinepresetexchange.php");
    configuration.SetAttribute(TwServiceHostKey, " ");
    EXPECT_TRUE(TwConfiguredPresetExchangeAddress(configuration).IsEmpty());
    // For this switch the number must stand at the start.
    configuration.SetAttribute(TwServiceHostKey, "presets.example.org");
    // ReadConfigurationFlag takes " 1 " as true, so replacing this switch's own reading with it
    // would turn the exchange on here.
    configuration.SetAttribute(TwOnlinePresetExchangeKey, " 1");
    EXPECT_TRUE(TwConfiguredPresetExchangeAddress(configuration).IsEmpty());
    // The number ends at the first letter, and 12 is not zero, so the switch counts as on.
    configuration.SetAttribute(TwOnlinePresetExchangeKey, "12abc");
    EXPECT_FALSE(TwConfiguredPresetExchangeAddress(configuration).IsEmpty());
}

TEST_F(PresetExchangeTest, AMissingSwitchIsStoredAsOff) {
    TwXMLItem configuration("Configuration");
    configuration.SetAttribute(TwServiceHostKey, "presets.example.org");
    configuration.SetAttribute("Surround", "1");
    SavePluginConfiguration(configuration);
    // This load also writes the missing switch to the file, as the fresh read below shows.
    EXPECT_TRUE(TwLoadConfiguredPresetExchangeAddress().IsEmpty());
    TwXMLItem stored;
    LoadPluginConfiguration(stored);
    EXPECT_EQ(Utf8(stored.GetAttribute(TwOnlinePresetExchangeKey)), "0");
    EXPECT_EQ(Utf8(stored.GetAttribute("Surround")), "1");
    // The switch is "0" at this point: this function answers from the host alone and does not ask
    // whether the exchange is on.
    EXPECT_EQ(Utf8(TwConfiguredServiceHostExchangeAddress()),
              "https://presets.example.org/twonlinepresetexchange.php");
    // A switch that is there is read, not rewritten.
    stored.SetAttribute(TwOnlinePresetExchangeKey, "1");
    SavePluginConfiguration(stored);
    EXPECT_FALSE(TwLoadConfiguredPresetExchangeAddress().IsEmpty());
}

TEST(StepSequencePreset, StoresAllValuesAndReadsThemBackBounded) {
    float values[32];
    for (int i = 0; i < 32; ++i) {
        // Gives -1 to 2.875 in steps of 0.125, values that six decimals hold exactly.
        values[i] = static_cast<float>(i) / 8.0f - 1.0f;
    }
    TwXMLItem preset("preset");
    // The count of 5 does not shorten the record: "Item31" is written as well.
    TwStoreStepSequencePreset(preset, 5, values);
    EXPECT_EQ(Utf8(preset.GetAttribute("Item31")), "2.875000");
    int count = 0;
    float loaded[32] = {};
    TwLoadStepSequencePreset(preset, count, loaded);
    EXPECT_EQ(count, 5);
    for (int i = 0; i < 32; ++i) {
        EXPECT_FLOAT_EQ(loaded[i], values[i]);
    }
    TwXMLItem hostile("preset");
    hostile.SetAttribute("Count", "100000");
    hostile.SetAttribute("Item0", "nan");
    hostile.AddSubItem("Item1")->SetAttribute("value", "0.5");
    // The array still holds the first sequence, with -1 in slot 0 and -0.75 in slot 2, so the
    // zeros below can only come from this load.
    TwLoadStepSequencePreset(hostile, count, loaded);
    EXPECT_EQ(count, 32);
    EXPECT_FLOAT_EQ(loaded[1], 0.5f);
    // Unreadable and missing values become 0, not what the steps held before.
    EXPECT_FLOAT_EQ(loaded[0], 0.0f);
    EXPECT_FLOAT_EQ(loaded[2], 0.0f);
    EXPECT_FLOAT_EQ(loaded[31], 0.0f);
}

} // namespace

namespace {

TEST_F(PresetExchangeTest, JobRunsOnAWorkerAndKeepsTheResult) {
    // One reply is enough: the test writes no local presets, so there is nothing to send after the
    // receive.
    server.AddReply(Ok(Hex(R"(<r><preset name="Fresh" ExchangeIndex="1"/></r>)")));
    TwPresetExchangeJob job;
    ASSERT_TRUE(job.Start(Request(), nullptr));
    // The deadline turns a hanging worker into a failed check instead of a test that never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (job.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(job.IsRunning());
    // Taken only after the job has stopped running, when the worker no longer changes it.
    const TwOnPresetExchangeParams result = job.GetResult();
    EXPECT_TRUE(result.succeeded) << Utf8(result.message);
    EXPECT_EQ(result.added, 1);
    // A successful run ends on the last step, so a progress display reaches its end.
    EXPECT_EQ(job.GetPosition(), TwPresetExchangeSteps);
}

} // namespace
