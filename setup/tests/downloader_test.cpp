// The downloader against loopback mirrors: parts checked and fetched from the next mirror when a
// mirror fails, is slow or lies; cancelled and damaged runs resume from the last checked part.
#include "foundation/core/exception.h"
#include "setup/downloader.h"
#include "setup/installer_utilities.h"
#include "setup_test_support.h"
#include "streams/memory_stream.h"
#include "testing/loopback_server.h"
#include "xml/xml_item.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::string Md5(const std::string& bytes) {
    return Utf8(GetMD5Text(bytes.data(), static_cast<std::int32_t>(bytes.size())));
}

void ParseInto(TwXMLItem& item, const std::string& xml) {
    TwMemoryStream stream;
    stream.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
    stream.Seek(0, 0);
    item.Load(stream);
}

// One mirror: serves its files, or fails, delays or corrupts every part.
class TwMirror {
public:
    enum class Kind { Good, Failing, Slow, Lying };

    explicit TwMirror(Kind mirrorKind) : kind(mirrorKind) {
        server.SetResponder([this](const TwLoopbackHTTPServer::Request& request) {
            std::lock_guard<std::mutex> lock(mutex);
            targets.push_back(request.target);
            const auto found = files.find(request.target);
            const bool isPart = request.target.find(".zip") != std::string::npos &&
                                request.target.find("INDEX") == std::string::npos;
            if (found == files.end() || (kind == Kind::Failing && isPart)) {
                return TwLoopbackHTTPServer::Reply{TwLoopbackHTTPServer::MakeReply(404, "No", "")};
            }
            std::string body = found->second;
            TwLoopbackHTTPServer::Reply reply;
            if (isPart && kind == Kind::Lying) {
                body[0] = static_cast<char>(body[0] ^ 1);
            }
            if (isPart && kind == Kind::Slow) {
                reply.delayMilliseconds = 1500;
            }
            reply.bytes = TwLoopbackHTTPServer::MakeReply(200, "OK", body);
            return reply;
        });
    }

    std::string Base() const {
        return "http://127.0.0.1:" + std::to_string(server.GetPort()) + "/m";
    }
    void Serve(const std::string& target, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex);
        files[target] = body;
    }
    int CountRequests(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex);
        int count = 0;
        for (const std::string& target : targets) {
            count += target.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    Kind kind;
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::vector<std::string> targets;
    TwLoopbackHTTPServer server;
};

class TwRecordingDownloaderView : public TwDownloaderView {
public:
    void SetActivity(const TwString& text) override { activities.push_back(Utf8(text)); }
    void SetProgress(std::int64_t, std::int64_t position) override { lastPosition = position; }
    void SetStatistics(const TwString& text) override { statistics.push_back(Utf8(text)); }
    bool IsCancelled() override { return ++parts == cancelAfter; }
    void ShowError(const TwString& text) override { errors.push_back(Utf8(text)); }
    void ShowInformation(const TwString& text) override { information.push_back(Utf8(text)); }

    int cancelAfter = -1;
    int parts = 0;
    std::int64_t lastPosition = 0;
    std::vector<std::string> activities;
    std::vector<std::string> statistics;
    std::vector<std::string> errors;
    std::vector<std::string> information;
};

class TwDownloaderTest : public TwSetupTest {
protected:
    // Mirrors of the given kinds, each serving the index and the four parts of one file.
    void MakeMirrors(std::initializer_list<TwMirror::Kind> kinds) {
        std::string index = "<Index Size=\"" + std::to_string(content.size()) +
                            "\"><Directory>bin</Directory><File ID=\"f1\" md5=\"" + Md5(content) +
                            "\">bin/quillbox-setup";
        for (int i = 0; i < 4; ++i) {
            const std::string part = content.substr(static_cast<std::size_t>(i) * 100, 100);
            index += "<Part md5=\"" + Md5(part) + "\">p" + std::to_string(i) + "</Part>";
        }
        index += "</File></Index>";
        description = "<Downloader ID=\"Q6\">";
        for (const TwMirror::Kind kind : kinds) {
            mirrors.push_back(std::make_unique<TwMirror>(kind));
            TwMirror& mirror = *mirrors.back();
            mirror.Serve("/m/Q6/INDEX.ZIP", index);
            for (int i = 0; i < 4; ++i) {
                mirror.Serve("/m/Q6/f1.p" + std::to_string(i) + ".zip",
                             content.substr(static_cast<std::size_t>(i) * 100, 100));
            }
            description += "<Mirror>" + mirror.Base() + "</Mirror>";
        }
        description += "</Downloader>";
        options.folder = Path("/download");
        options.startMirror = 0;
        options.timeoutMilliseconds = 500;
    }

    void Run(TwRecordingDownloaderView& view) {
        TwMemoryStream stream;
        stream.Write(description.data(), static_cast<std::int32_t>(description.size()));
        stream.Seek(0, 0);
        RunDownloader(stream, options, view);
    }

    std::string Downloaded() { return ReadFile(Native("/download/bin/quillbox-setup")); }

    std::string content = [] {
        std::string bytes;
        for (int i = 0; i < 400; ++i) {
            bytes += static_cast<char>('a' + i % 26);
        }
        return bytes;
    }();
    std::vector<std::unique_ptr<TwMirror>> mirrors;
    std::string description;
    TwDownloaderOptions options;
};

TEST_F(TwDownloaderTest, LyingAndFailingMirrorsGiveWayToTheNext) {
    MakeMirrors({TwMirror::Kind::Lying, TwMirror::Kind::Failing, TwMirror::Kind::Good});
    TwRecordingDownloaderView view;
    Run(view);
    EXPECT_TRUE(view.errors.empty()) << view.errors[0];
    EXPECT_EQ(Downloaded(), content);
    ASSERT_EQ(view.information.size(), 1u);
    EXPECT_NE(view.information[0].find("bin/quillbox-setup"), std::string::npos);
    // The lying mirror is asked once and then dropped; four parts gave the first speed.
    EXPECT_EQ(mirrors[0]->CountRequests(".p"), 1);
    EXPECT_EQ(mirrors[2]->CountRequests(".p"), 4);
    EXPECT_EQ(view.statistics.size(), 1u);
    EXPECT_EQ(view.lastPosition, 400);
}

TEST_F(TwDownloaderTest, SlowMirrorIsLeftForTheNext) {
    MakeMirrors({TwMirror::Kind::Slow, TwMirror::Kind::Good});
    TwRecordingDownloaderView view;
    Run(view);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(Downloaded(), content);
}

TEST_F(TwDownloaderTest, CancelledRunResumesAfterTheLastCheckedPart) {
    MakeMirrors({TwMirror::Kind::Good});
    TwRecordingDownloaderView first;
    first.cancelAfter = 2;
    Run(first);
    EXPECT_TRUE(first.information.empty());
    EXPECT_EQ(ReadFile(Native("/download/bin/quillbox-setup")), content.substr(0, 200));

    TwRecordingDownloaderView second;
    Run(second);
    EXPECT_EQ(Downloaded(), content);
    EXPECT_EQ(mirrors[0]->CountRequests("INDEX"), 1);
    EXPECT_EQ(mirrors[0]->CountRequests(".p0"), 1);
    EXPECT_EQ(mirrors[0]->CountRequests(".p1"), 1);
    EXPECT_EQ(mirrors[0]->CountRequests(".p2"), 1);
}

TEST_F(TwDownloaderTest, DamagedStoredPartsAndResumeFilesAreNotTrusted) {
    MakeMirrors({TwMirror::Kind::Good});
    TwRecordingDownloaderView first;
    first.cancelAfter = 3;
    Run(first);
    // A byte of part 1 changes on disk: parts 1 and 2 are fetched again.
    std::string stored = ReadFile(Native("/download/bin/quillbox-setup"));
    stored[150] = '#';
    WriteFile(Native("/download/bin/quillbox-setup"), stored);
    TwRecordingDownloaderView second;
    Run(second);
    EXPECT_EQ(Downloaded(), content);
    EXPECT_EQ(mirrors[0]->CountRequests(".p0"), 1);
    EXPECT_EQ(mirrors[0]->CountRequests(".p1"), 2);

    // A resume file of garbage is deleted and the index fetched anew; the finished file stays.
    WriteFile(Native("/download/downloader.dat"), "garbage offsets");
    TwRecordingDownloaderView third;
    Run(third);
    EXPECT_TRUE(third.errors.empty());
    EXPECT_EQ(mirrors[0]->CountRequests("INDEX"), 2);
    EXPECT_EQ(mirrors[0]->CountRequests(".p3"), 1);
}

TEST_F(TwDownloaderTest, NoMirrorDeliversAPart) {
    MakeMirrors({TwMirror::Kind::Failing, TwMirror::Kind::Failing});
    TwRecordingDownloaderView view;
    Run(view);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], "No mirrors are available. Please check your internet connection.");
    EXPECT_EQ(mirrors[0]->CountRequests(".p0") + mirrors[1]->CountRequests(".p0"),
              TwDownloadPartAttempts);
    EXPECT_TRUE(std::filesystem::exists(Native("/download/downloader.dat")));
}

TEST(TwDownloaderDescriptionTest, MirrorsAndNames) {
    struct Case {
        const char* xml;
        std::vector<std::string> mirrors; // empty: refused
    };
    const Case cases[] = {
        {R"(<D ID="Q6"><Mirror>https://a.example.org/files</Mirror><Mirror>https://b.example.org/</Mirror></D>)",
         {"https://a.example.org/files/Q6/", "https://b.example.org/Q6/"}},
        {R"(<D ID="Q6"><Mirror>http://a.example.org/</Mirror><Mirror>http://127.0.0.1:9/x</Mirror></D>)",
         {"http://127.0.0.1:9/x/Q6/"}},
        {R"(<D ID="Q6"><Mirror>http://a.example.org/</Mirror></D>)", {}},
        {R"(<D ID="Q6"/>)", {}},
        {R"(<D ID="../Q6"><Mirror>https://a.example.org/</Mirror></D>)", {}},
        {R"(<D><Mirror>https://a.example.org/</Mirror></D>)", {}},
    };
    for (const Case& test : cases) {
        TwMemoryStream stream;
        stream.Write(test.xml, static_cast<std::int32_t>(std::strlen(test.xml)));
        stream.Seek(0, 0);
        if (test.mirrors.empty()) {
            EXPECT_THROW(LoadDownloaderDescription(stream), TwException) << test.xml;
            continue;
        }
        const TwDownloaderDescription description = LoadDownloaderDescription(stream);
        std::vector<std::string> mirrors;
        for (const TwString& mirror : description.mirrors) {
            mirrors.push_back(Utf8(mirror));
        }
        EXPECT_EQ(mirrors, test.mirrors) << test.xml;
    }
}

TEST(TwDownloaderIndexTest, UnsafeOrDamagedIndexesAreRefused) {
    const std::string md5(32, 'a');
    const std::string good =
        "<File ID=\"f\" md5=\"" + md5 + "\">a/b<Part md5=\"" + md5 + "\">p</Part></File>";
    struct Case {
        std::string body;
        bool accepted;
    };
    const Case cases[] = {
        {good, true},
        {"<Directory>../up</Directory>", false},
        {"<Directory>/abs</Directory>", false},
        {"<File ID=\"f\" md5=\"" + md5 + "\">../b</File>", false},
        {"<File ID=\"f/../g\" md5=\"" + md5 + "\">b</File>", false},
        {"<File ID=\"f\" md5=\"xyz\">b</File>", false},
        {"<File ID=\"f\" md5=\"" + md5 + "\" NextPartIndex=\"2\">b<Part md5=\"" + md5 +
             "\">p</Part></File>",
         false},
        {"<File ID=\"f\" md5=\"" + md5 + "\" NextPartSize=\"-4\">b</File>", false},
        {"<File ID=\"f\" md5=\"" + md5 + "\">b<Part md5=\"" + md5 + "\">p?q</Part></File>", false},
    };
    for (const Case& test : cases) {
        TwXMLItem index;
        ParseInto(index, "<Index>" + test.body + "</Index>");
        EXPECT_EQ(MessageOf([&] { CheckDownloadIndex(index); }) == NoException, test.accepted)
            << test.body;
    }
    EXPECT_EQ(Utf8(GetDownloadFolder(TwString("/opt/quillbox-setup"))),
              "/opt/quillbox-setup-download");
    EXPECT_EQ(Utf8(GetDownloadFolder(TwString("/opt/setup.bin"))), "/opt/setup");
}

} // namespace
