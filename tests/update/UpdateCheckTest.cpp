/*
 * Covers the update check from start to finish: a manifest served by a local HTTP server is
 * fetched, compared with the running version and the user's region, and the result is posted
 * through the command hub as "AppNeedUpdate", "AppNotNeedUpdate" or "AppUpdateCheckFailed" with a
 * reason. The fixture builds fresh settings and a new ZUpdateCheck for each Check, runs one work
 * item, and then runs the manual main loop so that posted messages reach the recorder. One
 * UpdateFetcher with two HTTP clients and a fake clock lasts for the whole test, so a first client
 * disabled by one check stays disabled for the next. The tests also cover the log lines, the
 * removal of old installers, the texts shown for each result, and how each libcurl client builds
 * its request, converts the charset and follows redirects.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/ICmdMsgHandler.h"
#include "app/SysUtils.h"
#include "platform/ManualMainLoop.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "update/CurlHttpClients.h"
#include "update/UpdateFetcher.h"
#include "update/ZUpdateCheck.h"

using namespace update;

namespace {

// Keeps every posted message name and payload in arrival order. Tests compare the whole name list,
// so an unexpected extra message fails them.
struct Recorder : ICmdMsgHandler {
    std::vector<std::string> names;
    std::vector<Json::Value> payloads;
    void OnCmdMsg(const std::string& name, const Json::Value& payload) override {
        names.push_back(name);
        payloads.push_back(payload);
    }
};

// A clock that moves only when a test (or the test server, standing in for a slow network)
// moves it.
struct FakeClock {
    // Starts at 1,000,000 ms and moves only through Advance. It is atomic because a server request
    // handler moves it while the fetcher reads it.
    std::atomic<std::int64_t> ms{1000000};
    void Advance(std::chrono::milliseconds by) { ms += by.count(); }
    // The returned function holds this, so the clock must outlive the fetcher; in the fixture
    // clock is declared before fetcher and is therefore destroyed after it.
    UpdateFetcher::Clock Function() {
        return [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms.load()));
        };
    }
};

// Offers an installer named after the version over https with Size 100. regions is pasted in
// unchanged. Leaving out the description list makes the manifest unusable, which a check reports
// as kBadManifest.
std::string Manifest(const std::string& version, const std::string& lowest,
                     const std::string& regions = "", bool withDescriptions = true) {
    return "<?xml version=\"1.0\"?>\n<UpdateInfo><Header Version=\"" + version +
           "\" LowestVersion=\"" + lowest +
           "\" UpdateType=\"0\"/><SetupPackURL URL=\"https://127.0.0.1/Setup_" + version +
           ".run\" Size=\"100\"/>" + regions +
           (withDescriptions
                ? "<UpdateDescribeList><Describe Value=\"notes\"/></UpdateDescribeList>"
                : "") +
           "</UpdateInfo>";
}

// A check wired to the hub, a log file in a private folder and the real libcurl clients.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines are written in the locale's code set; make it UTF-8 so they read back.
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        // setlocale may return a pointer to storage that the next call overwrites, so the old name
        // is copied before the locale is changed.
        m_oldLocale = old != nullptr ? old : "C";
        std::setlocale(LC_CTYPE, "C.UTF-8");
        // The hub must post to the manual loop before any check runs, or nothing would deliver its
        // messages when RunPending is called.
        scoped.Hub().SetHubWindow(&loop);
        log.Open(dir / "update.txt");
    }
    void TearDown() override { std::setlocale(LC_CTYPE, m_oldLocale.c_str()); }

    // sender and control go into the work item, and the failure and update payloads hand them back
    // as "SenderID" and "ControlParam". The outcome is returned before RunPending, but posted
    // messages reach the recorder only through RunPending.
    UpdateOutcome Check(const std::string& url, const std::string& running,
                        const std::string& region = "US", std::int64_t sender = 4242,
                        const std::string& control = "") {
        UpdateCheckSettings settings;
        settings.manifestUrl = url;
        settings.runningVersion = running;
        settings.programPath = "/opt/tablet/TabletSettings";
        settings.regionCode = region;
        settings.installerFolder = installers;
        ZUpdateCheck check(settings, *fetcher, log);
        const UpdateOutcome outcome = check.Run(ZUpdateCheck::MakeWorkItem(sender, control).value);
        loop.RunPending();
        return outcome;
    }

    std::string LogText() const {
        std::string text;
        ReadWholeFile(dir / "update.txt", &text);
        return text;
    }

    // Members are destroyed in reverse order: fetcher before clock, and log before dir, so the log
    // file is closed before its folder is removed.
    CmdMsgHub::ScopedInstance scoped;
    platform::ManualMainLoop loop;
    Recorder recorder;
    TempDir dir;
    // An empty installer folder leaves old installers alone; only the cleanup test sets one.
    std::string installers;  // none unless a test sets one
    CLogFile log;
    FakeClock clock;
    std::unique_ptr<UpdateFetcher> fetcher = UpdateFetcher::MakeDefault(clock.Function());

private:
    std::string m_oldLocale;
};

struct ServedCase {
    const char* name;
    std::string body;
    const char* running;
    const char* region;
    // With a message set, the case expects exactly that one message and nothing else.
    std::optional<std::string> message;  // nullopt: nothing is posted
    // When set, the first payload must carry this reason and the default sender 4242.
    const char* reason = nullptr;        // of "AppUpdateCheckFailed"
    friend void PrintTo(const ServedCase& c, std::ostream* os) { *os << c.name; }
};

class UpdateCheckServedTest : public UpdateCheckTest,
                              public ::testing::WithParamInterface<ServedCase> {};

TEST_P(UpdateCheckServedTest, PostsTheExpectedResult) {
    const ServedCase& c = GetParam();
    LocalHttpServer server(LocalHttpServer::Always({200, c.body}));
    Check(server.Url("/update.xml"), c.running, c.region);
    if (!c.message) {
        // gtest evaluates the streamed message only when the expectation fails, so front() is
        // reached only when a name was recorded.
        EXPECT_TRUE(recorder.names.empty()) << "posted " << recorder.names.front();
        return;
    }
    ASSERT_EQ(recorder.names, std::vector<std::string>{*c.message});
    if (*c.message == "AppNotNeedUpdate") {
        // "No update" carries the plain number 0 as its payload, not an object.
        EXPECT_EQ(recorder.payloads[0], Json::Value(0));
    }
    if (c.reason != nullptr) {
        EXPECT_EQ(recorder.payloads[0]["Reason"].asString(), c.reason);
        EXPECT_EQ(recorder.payloads[0]["SenderID"].asLargestInt(), 4242);
    }
}

// NumericFields shows that version fields compare as numbers, so 10 is above 9. A ValidRegion list
// keeps the offer to the listed regions, with ALL matching any; an InvalidRegion list excludes its
// regions. A region filter that drops the offer posts nothing at all. An empty body counts as
// unreachable, while a body that is not a usable manifest, or an unknown running version, counts
// as a bad manifest.
INSTANTIATE_TEST_SUITE_P(
    Manifests, UpdateCheckServedTest,
    ::testing::Values(
        ServedCase{"EqualVersions", Manifest("1.2.3.4", "1.0.0.0"), "1.2.3.4", "US",
                   "AppNotNeedUpdate"},
        ServedCase{"OlderManifest", Manifest("1.2.9.9", "1.0.0.0"), "1.2.10.0", "US",
                   "AppNotNeedUpdate"},
        ServedCase{"NumericFields", Manifest("1.2.10.0", "1.0.0.0"), "1.2.9.9", "US",
                   "AppNeedUpdate"},
        ServedCase{"BelowLowest", Manifest("2.1.0.0", "2.0.0.0"), "1.9.0.0", "US", "AppNeedUpdate"},
        ServedCase{
            "ValidAll",
            Manifest("2.0.0.0", "1.0.0.0", "<ValidRegion><Region>ALL</Region></ValidRegion>"),
            "1.0.0.0", "US", "AppNeedUpdate"},
        ServedCase{"ValidCnOnlyUserInUs",
                   Manifest("2.0.0.0", "1.0.0.0", "<ValidRegion><Region>CN</Region></ValidRegion>"),
                   "1.0.0.0", "US", std::nullopt},
        ServedCase{"ValidCnOnlyUserInCn",
                   Manifest("2.0.0.0", "1.0.0.0", "<ValidRegion><Region>CN</Region></ValidRegion>"),
                   "1.0.0.0", "CN", "AppNeedUpdate"},
        ServedCase{
            "InvalidUsUserInUs",
            Manifest("2.0.0.0", "1.0.0.0", "<InvalidRegion><Region>US</Region></InvalidRegion>"),
            "1.0.0.0", "US", std::nullopt},
        ServedCase{
            "InvalidUsUserInDe",
            Manifest("2.0.0.0", "1.0.0.0", "<InvalidRegion><Region>US</Region></InvalidRegion>"),
            "1.0.0.0", "DE", "AppNeedUpdate"},
        // Equal versions: the region filter is not reached, so the answer is still given.
        ServedCase{"NoUpdateIgnoresRegions",
                   Manifest("1.0.0.0", "1.0.0.0", "<ValidRegion><Region>CN</Region></ValidRegion>"),
                   "1.0.0.0", "US", "AppNotNeedUpdate"},
        // A check that learnt nothing says so instead of "no update".
        ServedCase{"NoDescriptionList", Manifest("9.0.0.0", "1.0.0.0", "", false), "1.0.0.0", "US",
                   "AppUpdateCheckFailed", kBadManifest},
        ServedCase{"EmptyBody", "", "1.0.0.0", "US", "AppUpdateCheckFailed", kUnreachable},
        ServedCase{"NotXml", "Service temporarily unavailable", "1.0.0.0", "US",
                   "AppUpdateCheckFailed", kBadManifest},
        ServedCase{"RunningVersionUnknown", Manifest("9.0.0.0", "1.0.0.0"), "", "US",
                   "AppUpdateCheckFailed", kBadManifest},
        // An installer that could be altered on its way is not offered at all.
        ServedCase{"InstallerOverHttp",
                   "<U><Header Version=\"2.0.0.0\" LowestVersion=\"1.0.0.0\"/>"
                   "<SetupPackURL URL=\"http://127.0.0.1/Setup.run\"/><UpdateDescribeList/></U>",
                   "1.0.0.0", "US", "AppUpdateCheckFailed", kBadManifest},
        ServedCase{"InstallerAddressNamesNoFile",
                   "<U><Header Version=\"2.0.0.0\" LowestVersion=\"1.0.0.0\"/>"
                   "<SetupPackURL URL=\"https://127.0.0.1/\"/><UpdateDescribeList/></U>",
                   "1.0.0.0", "US", "AppUpdateCheckFailed", kBadManifest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, NeedUpdateCarriesTheCommandSenderAndPackageAddress) {
    LocalHttpServer server(LocalHttpServer::Always({200, Manifest("1.2.10.0", "1.0.0.0")}));
    // A sender beyond 32 bits must come back whole, so it is read with asLargestInt.
    EXPECT_EQ(Check(server.Url("/update.xml"), "1.2.9.9", "US", 0x7ffd12345678, "SILENCE"),
              UpdateOutcome::Update);
    ASSERT_EQ(recorder.names, std::vector<std::string>{"AppNeedUpdate"});
    const Json::Value& payload = recorder.payloads[0];
    EXPECT_EQ(payload["SenderID"].asLargestInt(), 0x7ffd12345678);
    EXPECT_EQ(payload["ControlParam"].asString(), "SILENCE");
    EXPECT_EQ(payload["DownURL"].asString(), "https://127.0.0.1/Setup_1.2.10.0.run");
    // The installer's size from the manifest, so the download can be checked against it.
    EXPECT_EQ(payload["DownSize"].asLargestInt(), 100);
    EXPECT_EQ(payload["Version"].asString(), "1.2.10.0");
    // The payload holds exactly these five keys.
    EXPECT_EQ(payload.size(), 5u);
}

TEST_F(UpdateCheckTest, LogsAddressBodyVersionsAndUpdateType) {
    const std::string body = Manifest("2.1.0.0", "2.0.0.0");
    LocalHttpServer server(LocalHttpServer::Always({200, body}));
    Check(server.Url("/update.xml"), "1.9.0.0");
    const std::string text = LogText();
    EXPECT_NE(text.find(server.Url("/update.xml") + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("<Header Version=\"2.1.0.0\""), std::string::npos);
    EXPECT_NE(text.find("获取当前版本：/opt/tablet/TabletSettings\r\n"), std::string::npos);
    EXPECT_NE(text.find("当前版本：1.9.0.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("更新类型：2\r\n"), std::string::npos) << text;
}

TEST_F(UpdateCheckTest, RunningVersionDefaultsToTheBuiltVersion) {
    UpdateCheckSettings defaults;
    // A default-built settings object already holds a running version, so a check works without
    // one being set.
    EXPECT_EQ(defaults.runningVersion, "1.0.0.1");
    LocalHttpServer same(LocalHttpServer::Always({200, Manifest("1.0.0.1", "1.0.0.0")}));
    Check(same.Url("/u.xml"), defaults.runningVersion);
    LocalHttpServer newer(LocalHttpServer::Always({200, Manifest("1.0.0.2", "1.0.0.0")}));
    Check(newer.Url("/u.xml"), defaults.runningVersion);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"AppNotNeedUpdate", "AppNeedUpdate"}));
}

TEST_F(UpdateCheckTest, UnreachableServerIsAFailedCheck) {
    // Connections to this port are refused at once, so no time passes on the fake clock.
    RefusingPort port;
    EXPECT_EQ(Check(port.Url("/update.xml"), "1.0.0.0"), UpdateOutcome::Failed);
    ASSERT_EQ(recorder.names, std::vector<std::string>{"AppUpdateCheckFailed"});
    EXPECT_EQ(recorder.payloads[0]["Reason"].asString(), kUnreachable);
    const std::string text = LogText();
    EXPECT_NE(text.find("连接服务器失败\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("网络异常,请检查网络设置。7\r\n"), std::string::npos) << text;
    // The first client failed without the clock moving, so it stays enabled.
    EXPECT_FALSE(fetcher->FirstClientDisabled()) << "the refusal came at once";
}

TEST_F(UpdateCheckTest, ServerErrorFromBothClientsIsLoggedAndIsAFailedCheck) {
    LocalHttpServer server(LocalHttpServer::Always({404, "<html/>", "text/html"}));
    Check(server.Url("/missing.xml"), "1.0.0.0");
    EXPECT_EQ(recorder.names, std::vector<std::string>{"AppUpdateCheckFailed"});
    // A 404 from the first client is followed by a try with the fallback, and both failures are
    // logged.
    EXPECT_EQ(server.Requests().size(), 2u) << "both clients were tried";
    const std::string text = LogText();
    EXPECT_NE(text.find("请求状态错误：404l\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("网络异常,请检查网络设置. RetCode:404\r\n"), std::string::npos) << text;
}

TEST_F(UpdateCheckTest, OnlyHttpAddressesAreFetched) {
    // A manifest that would offer an update, reachable only through another scheme.
    WriteWholeFile(dir / "update.xml", Manifest("9.0.0.0", "1.0.0.0"));
    // Only http and https addresses are fetched, so a file address fails the check and logs a
    // format error even though it names a manifest that would offer an update.
    EXPECT_EQ(Check("file://" + (dir / "update.xml"), "1.0.0.0"), UpdateOutcome::Failed);
    EXPECT_EQ(recorder.names, std::vector<std::string>{"AppUpdateCheckFailed"});
    EXPECT_NE(LogText().find("Url格式错误"), std::string::npos);
}

// The first client fails after the fake clock moved by `delay` (with an error status or by
// hanging up); the fallback serves the manifest. A second check shows whether the first
// client was tried again.
struct SlowFirstCase {
    // How far the fake clock moves while the first client's request is handled.
    std::chrono::seconds delay;
    // true ends the first client's request with a closed connection instead of a 500 answer.
    bool hangUp;
    // Whether the first client is expected to be skipped after this failure.
    bool firstDisabled;
    friend void PrintTo(const SlowFirstCase& c, std::ostream* os) {
        *os << c.delay.count() << " s" << (c.hangUp ? ", hang-up" : ", status 500");
    }
};

class UpdateCheckSlowFirstTest : public UpdateCheckTest,
                                 public ::testing::WithParamInterface<SlowFirstCase> {};

TEST_P(UpdateCheckSlowFirstTest, FirstClientIsSkippedAfterASlowFailure) {
    const SlowFirstCase& c = GetParam();
    const std::string manifest = Manifest("2.0.0.0", "1.0.0.0");
    // The first client is the one that sends the form content type.
    LocalHttpServer server([&](const LocalHttpServer::Request& request, std::size_t) {
        if (request.headers.contains("content-type")) {
            clock.Advance(c.delay);
            LocalHttpServer::Response failure{500, "busy"};
            failure.hangUp = c.hangUp;
            return failure;
        }
        return LocalHttpServer::Response{200, manifest};
    });
    EXPECT_EQ(Check(server.Url("/u.xml"), "1.0.0.0"), UpdateOutcome::Update);
    // First check: the first client fails and the fallback gets the manifest, so two requests.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(fetcher->FirstClientDisabled(), c.firstDisabled);

    EXPECT_EQ(Check(server.Url("/u.xml"), "1.0.0.0"), UpdateOutcome::Update);
    const auto requests = server.Requests();
    // Second check: a disabled first client leaves only the fallback's request, 3 in all;
    // otherwise the first client fails again before the fallback, 4 in all. requests[2] is the
    // second check's first request.
    ASSERT_EQ(requests.size(), c.firstDisabled ? 3u : 4u);
    EXPECT_EQ(requests[2].headers.contains("content-type"), !c.firstDisabled)
        << "the second check started with the wrong client";
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"AppNeedUpdate", "AppNeedUpdate"}));
}

// A failure after 6 s disables the first client whether it answered 500 or hung up; failures after
// 5 s or 1 s do not. The limit therefore lies between 5 and 6 s on the fake clock.
INSTANTIATE_TEST_SUITE_P(Delays, UpdateCheckSlowFirstTest,
                         ::testing::Values(SlowFirstCase{std::chrono::seconds(6), false, true},
                                           SlowFirstCase{std::chrono::seconds(6), true, true},
                                           SlowFirstCase{std::chrono::seconds(5), false, false},
                                           SlowFirstCase{std::chrono::seconds(1), true, false}));

TEST_F(UpdateCheckTest, ASlowSuccessDoesNotDisableTheFirstClient) {
    LocalHttpServer server([&](const LocalHttpServer::Request&, std::size_t) {
        // A success that took 30 s is not a reason to skip the first client, and no fallback
        // request is made.
        clock.Advance(std::chrono::seconds(30));
        return LocalHttpServer::Response{200, Manifest("2.0.0.0", "1.0.0.0")};
    });
    Check(server.Url("/u.xml"), "1.0.0.0");
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(fetcher->FirstClientDisabled());
}

TEST_F(UpdateCheckTest, NoAddressIsAFailedCheckWithoutAFetch) {
    // Both the empty and the whitespace-only address count as no address: the check fails with
    // kNoUpdateAddress without a request, and the control value still comes back.
    for (const char* address : {"", "   "}) {
        recorder.names.clear();
        recorder.payloads.clear();
        EXPECT_EQ(Check(address, "1.0.0.0", "US", 7, "SILENCE"), UpdateOutcome::Failed);
        ASSERT_EQ(recorder.names, std::vector<std::string>{"AppUpdateCheckFailed"});
        EXPECT_EQ(recorder.payloads[0]["Reason"].asString(), kNoUpdateAddress);
        EXPECT_EQ(recorder.payloads[0]["ControlParam"].asString(), "SILENCE");
    }
    EXPECT_NE(LogText().find("no update address"), std::string::npos);
}

// Stands in for an HTTP client: fails, by a time-out or otherwise.
struct FailingFetch : IHttpFetch {
    bool timedOut = false;
    // Gives a status text and the time-out flag. ok is not set, so the result keeps
    // HttpFetchResult's default.
    HttpFetchResult Get(const std::string&) override {
        HttpFetchResult result;
        result.status = timedOut ? "timed out" : "refused";
        result.timedOut = timedOut;
        return result;
    }
};

TEST_F(UpdateCheckTest, ATimeOutIsToldFromOtherFailures) {
    struct Case {
        bool firstTimesOut, secondTimesOut;
        const char* reason;
    };
    // Only the second client's answer decides the reason: a time-out followed by a refusal is
    // kUnreachable, and a refusal followed by a time-out is kTimedOut.
    const Case cases[] = {
        {false, false, kUnreachable},
        {false, true, kTimedOut},
        {true, true, kTimedOut},
        {true, false, kUnreachable},  // the last answer counts
    };
    for (const Case& c : cases) {
        auto first = std::make_unique<FailingFetch>();
        first->timedOut = c.firstTimesOut;
        auto second = std::make_unique<FailingFetch>();
        second->timedOut = c.secondTimesOut;
        // A new fetcher for each case starts with both clients enabled; Check reads fetcher when
        // it runs, so it uses this one.
        fetcher = std::make_unique<UpdateFetcher>(std::move(first), std::move(second),
                                                  clock.Function());
        recorder.names.clear();
        recorder.payloads.clear();
        EXPECT_EQ(Check("https://updates.example/u.xml", "1.0.0.0"), UpdateOutcome::Failed);
        ASSERT_EQ(recorder.names, std::vector<std::string>{"AppUpdateCheckFailed"});
        EXPECT_EQ(recorder.payloads[0]["Reason"].asString(), c.reason)
            << c.firstTimesOut << c.secondTimesOut;
    }
}

// Installers of versions a later check has left behind are removed; only after a check that
// succeeded, and never the one on offer, a download in progress or anything not a file.
TEST_F(UpdateCheckTest, InstallersOfEarlierVersionsAreRemovedAfterASucceededCheck) {
    // Setting a folder turns on the removal of old installers after a check.
    installers = dir / "installers";
    CreateFolders(installers + "/folder");
    TempDir outside;
    WriteWholeFile(outside / "kept.txt", "not ours");
    // Puts the same set back before each case: an old and a new installer, a half-written ".temp",
    // a subfolder, and a link to a file outside. The link is unlinked first because symlink fails
    // when the name already exists.
    const auto plant = [&] {
        WriteWholeFile(installers + "/Setup_1.0.0.0.run", "old");
        WriteWholeFile(installers + "/Setup_2.0.0.0.run", "new");
        WriteWholeFile(installers + "/Setup_2.0.0.0.run.temp", "half");
        ::unlink((installers + "/link").c_str());
        ASSERT_EQ(::symlink((outside / "kept.txt").c_str(), (installers + "/link").c_str()), 0);
    };
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool oldKept, newKept;
    };
    const Case cases[] = {
        {"failed check", "", 500, true, true},
        {"unreadable manifest", "<html/>", 200, true, true},
        {"update offered", Manifest("2.0.0.0", "1.0.0.0"), 200, false, true},
        {"already the latest", Manifest("2.0.0.0", "1.0.0.0"), 200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant();
        LocalHttpServer server(LocalHttpServer::Always({c.status, c.body}));
        const bool latest = std::string(c.what) == "already the latest";
        Check(server.Url("/u.xml"), latest ? "2.0.0.0" : "1.0.0.0");
        EXPECT_EQ(FileExists(installers + "/Setup_1.0.0.0.run"), c.oldKept);
        EXPECT_EQ(FileExists(installers + "/Setup_2.0.0.0.run"), c.newKept);
        // Whatever the case, the partial download, the subfolder and the file behind the link must
        // all survive.
        EXPECT_TRUE(FileExists(installers + "/Setup_2.0.0.0.run.temp"));
        EXPECT_TRUE(FolderExists(installers + "/folder"));
        EXPECT_TRUE(FileExists(outside / "kept.txt"));
    }
}

TEST(UpdateResultTextTest, TheSettingsPageSaysTheLatestVersionOnlyAfterASucceededCheck) {
    const auto failed = [](const char* reason) {
        Json::Value payload(Json::objectValue);
        payload["SenderID"] = 1;
        if (reason != nullptr) {
            payload["Reason"] = reason;
        }
        return payload;
    };
    struct Case {
        std::string message;
        Json::Value payload;
        std::string text;
    };
    // "Need update" shows no text. A failure without a reason, or with a payload that is not an
    // object, falls back to the general failure text. Only "no update" shows the latest-version
    // text.
    const Case cases[] = {
        {"AppNotNeedUpdate", Json::Value(0), "软件已是最新版本"},
        {"AppNeedUpdate", failed(nullptr), ""},
        {"AppUpdateCheckFailed", failed(kNoUpdateAddress), "未配置更新地址"},
        {"AppUpdateCheckFailed", failed(kUnreachable), "连接服务器失败"},
        {"AppUpdateCheckFailed", failed(kTimedOut), "检查更新超时"},
        {"AppUpdateCheckFailed", failed(kBadManifest), "检查更新失败"},
        {"AppUpdateCheckFailed", failed(nullptr), "检查更新失败"},
        {"AppUpdateCheckFailed", Json::Value("odd"), "检查更新失败"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateResultText(c.message, c.payload), c.text) << c.message;
    }
    // A blank or whitespace-only address gives the not-configured text; a configured address gives
    // none.
    EXPECT_EQ(UpdateIdleText(""), "未配置更新地址");
    EXPECT_EQ(UpdateIdleText(" "), "未配置更新地址");
    EXPECT_EQ(UpdateIdleText("https://updates.example/u.xml"), "");
}

TEST(CurlHttpClientsTest, FirstClientSendsItsHeaderBlockWithSpacesRemovedFromTheAddress) {
    LocalHttpServer server(LocalHttpServer::Always({200, "<ok/>"}));
    // The spaces in the path are removed before the request, so "/up date/ manifest.xml" is sent
    // as "/update/manifest.xml".
    const std::string url = server.Url("/up date/ manifest.xml");
    const HttpFetchResult result = MakePrimaryHttpClient()->Get(url);
    ASSERT_TRUE(result.ok) << result.status;
    EXPECT_EQ(result.status, "Success");
    EXPECT_EQ(result.body, "<ok/>");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/update/manifest.xml");
    // The server stores header names in lower case. The first client sends a fixed block that
    // includes an empty referer and the form content type.
    const auto& h = requests[0].headers;
    EXPECT_EQ(h.at("referer"), "");
    EXPECT_EQ(h.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(h.at("accept"), "*/*");
    EXPECT_EQ(h.at("connection"), "Keep-Alive");
}

TEST(CurlHttpClientsTest, FallbackClientConvertsTheBodyFromItsCharset) {
    LocalHttpServer server(
        LocalHttpServer::Always({200, "<p>caf\xE9</p>", "text/xml; charset=ISO-8859-1"}));
    const HttpFetchResult result = MakeFallbackHttpClient()->Get(server.Url("/m.xml"));
    ASSERT_TRUE(result.ok) << result.status;
    EXPECT_EQ(result.body, "<p>caf\xC3\xA9</p>");
}

TEST(CurlHttpClientsTest, BothClientsFollowRedirects) {
    // "/old.xml" answers 302 with a relative Location, and every other target gets the document,
    // so a client that does not follow redirects gets an empty body.
    LocalHttpServer server([](const LocalHttpServer::Request& request, std::size_t) {
        if (request.target == "/old.xml") {
            LocalHttpServer::Response moved{302, ""};
            moved.extraHeaders = "Location: /new.xml\r\n";
            return moved;
        }
        return LocalHttpServer::Response{200, "<new/>"};
    });
    for (const auto& client : {MakePrimaryHttpClient(), MakeFallbackHttpClient()}) {
        const HttpFetchResult result = client->Get(server.Url("/old.xml"));
        EXPECT_TRUE(result.ok) << result.status;
        EXPECT_EQ(result.body, "<new/>");
    }
}

}  // namespace
