// The update checker on its own: the version rule, the check, the package download and its
// failures, cancel, and the hand-over, against loopback servers the tests start themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "update/UpdateFixture.hpp"
#include "update/VersionUpdate.hpp"
#include "update/VersionUpdateEvents.hpp"

namespace {

using E = VersionUpdateEvents;

// A copy of the fields of one event, kept so a test can examine them after dispatch is over.
// infoXml is reduced to its version attribute, which is empty when there is none.
struct Seen {
    std::string type;
    bool hasNewVersion = false;
    std::string version;  // of infoXml
    double loaded = 0, total = 0;
    std::string errorState;
};

// Fixture that records the checker's events. Each test gets its own pair of servers, so routes and
// request lists start empty; seen gathers the events in order, and onEvent lets a test look at the
// checker while an event is being delivered.
class Checker : public UpdateTest {
  protected:
    void SetUp() override {
        // The base comes first: it builds the runtime that the checkers run on. A fatal failure in
        // SetUp makes gtest skip the test body, so no test runs against a server that did not
        // start.
        UpdateTest::SetUp();
        ASSERT_TRUE(http.ok());
        ASSERT_TRUE(https.ok());
    }
    // A checker whose every event lands in seen.
    std::shared_ptr<VersionUpdate> make(const std::string& descriptorUrl) {
        // The constructor picks up the override, so it has to be set first.
        VersionUpdate::xmlUrlOverride = descriptorUrl;
        auto v = std::make_shared<VersionUpdate>();
        for (auto* t : {&E::VersionRefreshed, &E::StreamUrl_Progress, &E::StreamUrl_Ready,
                        &E::VersionError, &E::VersionCanceled})
            v->on<E>(*t, std::function<void(E&)>([this](E& e) {
                seen.push_back({e.type(), e.hasNewVersion, e.infoXml.attribute("version").value(),
                                e.bytesLoaded, e.bytesTotal, e.errorState});
                if (onEvent) onEvent(e);
            }));
        return v;
    }
    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (auto& s : seen) t.push_back(s.type);
        return t;
    }
    // Types with the progress reports left out.
    std::vector<std::string> outcomes() const {
        std::vector<std::string> t;
        for (auto& s : seen)
            if (s.type != E::StreamUrl_Progress) t.push_back(s.type);
        return t;
    }
    // A checker that has found a newer version offered at packageUrl.
    std::shared_ptr<VersionUpdate> compared(const std::string& packageUrl,
                                            const std::string& version = "1.0.2") {
        https.file("/update-descriptor.xml", UpdateServer::descriptor(version, packageUrl));
        auto v = make(https.url("/update-descriptor.xml"));
        v->checkVersion();
        settle();
        // The check has finished by now, and its versionRefreshed is dropped so that a test sees
        // only what follows. An onEvent set before the call does receive that event. With the
        // default 1.0.2 against the current 1.0.1, the checker comes back holding packageUrl as
        // its apkUrl.
        seen.clear();
        return v;
    }

    UpdateServer http{false};
    UpdateServer https{true};
    std::vector<Seen> seen;
    std::function<void(E&)> onEvent;
};

}  // namespace

// The offered version is set against 1.0.1, number by number from the left. "1.0.10" is newer
// since 10 > 1 as numbers, "1.1" is not because it has two components against three, and "1.0.2b"
// is not because its last component is no number and reads 0.
TEST(VersionComparison, AgainstTheCurrentVersion) {
    struct Case {
        const char* offered;
        bool newer;
    } cases[] = {
        {"1.0.2", true},    {"2.0.0", true},  {"1.0.10", true}, {"0.9.9", false},
        {"0.0.5", false},   {"1.0.1", false}, {"1.0.0", false}, {"1.1", false},
        {"1.0.1.1", false}, {"", false},      {"1.1.0", true},  {"1.0.01", false},
        {"1.0.02", true},   {"1.0.b", false}, {"1.b.2", true},  {"1.0.2b", false},
        {"2.0.-1", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(VersionUpdate::isNewerVersion(c.offered, "1.0.1"), c.newer) << c.offered;
}

TEST(VersionComparison, HowComponentsAreRead) {
    // An empty component reads 0; so does a letter; different counts are never newer.
    EXPECT_TRUE(VersionUpdate::isNewerVersion("1..1", "1.b.0"));
    EXPECT_FALSE(VersionUpdate::isNewerVersion("1.b.0", "1..0"));
    EXPECT_FALSE(VersionUpdate::isNewerVersion("9", "1.0"));
    EXPECT_TRUE(VersionUpdate::isNewerVersion("3", ""));
    // The first component that differs decides, both ways.
    EXPECT_FALSE(VersionUpdate::isNewerVersion("1.2.0", "1.3.9"));
    EXPECT_TRUE(VersionUpdate::isNewerVersion("1.3.0", "1.2.9"));
    // Long components are read without recursion: too big to be finite, so they read 0.
    const std::string digits(200000, '9');
    EXPECT_FALSE(VersionUpdate::isNewerVersion("1." + digits + ".0", "1.0.1"));
    EXPECT_TRUE(VersionUpdate::isNewerVersion("2." + digits + ".0", "1.0.1"));
    // "x2" has to read as more than 1 for this to hold, and "2e0" reads as 2 with an exponent of
    // 0, but "2e" has no complete exponent and reads 0.
    EXPECT_TRUE(VersionUpdate::isNewerVersion("1.0.x2", "1.0.1"));
    EXPECT_TRUE(VersionUpdate::isNewerVersion("1.0.2e0", "1.0.1"));
    EXPECT_FALSE(VersionUpdate::isNewerVersion("1.0.2e", "1.0.1"));
}

TEST_F(Checker, NoNewerVersionLeavesThePackageAddressAlone) {
    https.file("/update-descriptor.xml",
               UpdateServer::descriptor("1.0.1", "https://127.0.0.1:1/p.apk"));
    auto v = make(https.url("/update-descriptor.xml"));
    EXPECT_EQ(v->xmlUrl, https.url("/update-descriptor.xml"));
    EXPECT_EQ(v->currentVersion, "1.0.1");
    EXPECT_EQ(v->tempApkPath, "TidewellClient/TidewellMobile.apk");
    v->checkVersion();
    settle();
    ASSERT_EQ(types(), std::vector<std::string>{"versionRefreshed"});
    EXPECT_FALSE(seen[0].hasNewVersion);
    EXPECT_EQ(seen[0].version, "1.0.1");
    // The descriptor did carry an address, but it is taken over only for a newer version.
    EXPECT_EQ(v->apkUrl, "");
    // Nothing to fetch: loadApk does nothing and reports nothing.
    v->loadApk();
    settle();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(runtime().http().active(), 0);
}

// A descriptor that arrives but cannot be read, or names no version, counts as no newer version
// rather than as an error; versionError belongs to failed or refused transfers.
TEST_F(Checker, DescriptorsThatOfferNothing) {
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"not xml", "this is not a descriptor"},
        {"cut short", "<update><apk version=\"9.9.9\"><url>https://127.0.0.1/x.apk</url>"},
        {"no apk", "<update><other version=\"9.9.9\"/></update>"},
        {"no version", "<update><apk><url>https://127.0.0.1/x.apk</url></apk></update>"},
        // One component of 50,000 digits: far inside the size cap, read in constant stack.
        {"huge component", "<update><apk version=\"1." + std::string(50000, '7') +
                               "\"><url>https://127.0.0.1/x.apk</url></apk></update>"},
    };
    for (auto& c : cases) {
        seen.clear();
        https.file("/d.xml", c.body);
        auto v = make(https.url("/d.xml"));
        v->checkVersion();
        settle();
        ASSERT_EQ(types(), std::vector<std::string>{"versionRefreshed"}) << c.name;
        // The cases with 9.9.9 would be newer if their markup were accepted, so a more lenient
        // reading would fail here.
        EXPECT_FALSE(seen[0].hasNewVersion) << c.name;
        EXPECT_EQ(v->apkUrl, "") << c.name;
    }
}

TEST_F(Checker, NewerVersionWithoutAPackageAddress) {
    https.file("/d.xml", UpdateServer::descriptor("1.0.2", ""));
    auto v = make(https.url("/d.xml"));
    v->checkVersion();
    settle();
    ASSERT_EQ(types(), std::vector<std::string>{"versionRefreshed"});
    // The news and the address are separate: a newer version is still announced, but with no url
    // element there is nothing for loadApk() to fetch.
    EXPECT_TRUE(seen[0].hasNewVersion);
    EXPECT_EQ(seen[0].version, "1.0.2");
    v->loadApk();
    settle();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Checker, DescriptorFailures) {
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"404", https.url("/missing.xml")},
        {"refused", UpdateServer::refusedUrl("/update-descriptor.xml")},
        {"cut short", https.url("/short.xml")},
    };
    https.file("/short.xml", UpdateServer::descriptor("1.0.2", "https://x/y.apk"),
               {{"length", "lie"}});
    for (auto& c : cases) {
        seen.clear();
        auto v = make(c.url);
        // The error is reported first and cleaned up after its listeners.
        bool heldAtError = false;
        // The callback looks at the checker while the event is being delivered; by the time
        // settle() returns the loader is gone, so the order could not be told afterwards.
        onEvent = [&](E&) { heldAtError = v->xmlLoader != nullptr; };
        v->checkVersion();
        settle();
        ASSERT_EQ(types(), std::vector<std::string>{"versionError"}) << c.name;
        EXPECT_EQ(seen[0].errorState, "XMLDownloadError") << c.name;
        EXPECT_TRUE(heldAtError) << c.name;
        EXPECT_EQ(v->xmlLoader, nullptr) << c.name;
    }
}

TEST_F(Checker, DescriptorSecurityErrors) {
    // The descriptor picks the package, so plain http is refused before anything is asked,
    // and so is a redirect off https.
    http.file("/d.xml", UpdateServer::descriptor("1.0.2", https.url("/p.apk")));
    // The redirect target exists and would offer 1.0.2, so following it would show up both as a
    // request on the http server and as the wrong event.
    https.route("/moved.xml", {{"location", http.url("/d.xml")}});
    https.file("/d.xml", UpdateServer::descriptor("1.0.2", "https://x/y.apk"));
    struct Case {
        const char* name;
        std::string url;
        bool trusted;
    } cases[] = {
        {"plain http", http.url("/d.xml"), true},
        {"redirect to http", https.url("/moved.xml"), true},
        // Without the test authority the server's certificate does not verify.
        {"untrusted certificate", https.url("/d.xml"), false},
    };
    for (auto& c : cases) {
        seen.clear();
        // This lasts for the rest of the test, so the untrusted case has to come last.
        if (!c.trusted) runtime().http().setDefaultCaFile("");
        auto v = make(c.url);
        ::testing::internal::CaptureStderr();
        v->checkVersion();
        settle();
        std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(types(), std::vector<std::string>{"versionError"}) << c.name;
        EXPECT_EQ(seen[0].errorState, "XMLDownloadSecurityError") << c.name;
        EXPECT_EQ(v->apkUrl, "") << c.name;
        EXPECT_EQ(v->xmlLoader, nullptr) << c.name;
        // One line on the diagnostic output, naming the address.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(c.url), std::string::npos) << c.name << ": " << err;
    }
    // The refusal came before any traffic: the http server saw neither the direct request nor the
    // redirected one.
    EXPECT_TRUE(http.requests().empty());
    // The redirect was asked for and not followed; the untrusted server was never asked.
    EXPECT_EQ(https.requests(), std::vector<std::string>{"/moved.xml"});
}

TEST_F(Checker, PackageIsWrittenThenReportedThenHandedOver) {
    const std::string bytes = package(300 * 1024);
    https.file("/p.apk", bytes, {{"chunk", 32 * 1024}, {"delay_ms", 2}});
    auto v = compared(https.url("/p.apk"));
    EXPECT_EQ(v->apkUrl, https.url("/p.apk"));
    bool fileWhenReady = false;
    onEvent = [&](E& e) {
        if (e.type() == E::StreamUrl_Ready) {
            fileWhenReady = readFile(packagePath()) == bytes;
            EXPECT_NE(v->streamLoader, nullptr);  // the clean-up comes after the listeners
            // Called from inside the listener, as soon as the package is reported: the file must
            // already be in place under its final name by then.
            v->startUpdate();
        }
    };
    v->loadApk();
    v->loadApk();  // one download only
    settle();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(outcomes(), std::vector<std::string>{"urlStreamForReady"});
    EXPECT_TRUE(seen.back().hasNewVersion);
    EXPECT_EQ(seen.back().version, "1.0.2");
    // Progress climbs to the whole size, which the server announced.
    ASSERT_GE(seen.size(), 2u);
    // The final event is urlStreamForReady, so the last progress report is the one before it.
    auto& last = seen[seen.size() - 2];
    EXPECT_EQ(last.type, E::StreamUrl_Progress);
    EXPECT_EQ(last.loaded, double(bytes.size()));
    EXPECT_EQ(last.total, double(bytes.size()));
    // Covers the progress reports alone; i + 1 < size leaves out the final ready event. With 5
    // events, i runs from 1 to 3.
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GE(seen[i].loaded, seen[i - 1].loaded);
    EXPECT_TRUE(fileWhenReady);
    EXPECT_EQ(v->streamLoader, nullptr);
    EXPECT_EQ(v->xmlLoader, nullptr);
    // The installer got the file's absolute path; no temporary file is left beside it.
    ASSERT_EQ(handedOver().size(), 1u);
    EXPECT_EQ(handedOver()[0],
              std::filesystem::absolute(packagePath()).lexically_normal().string());
    EXPECT_TRUE(std::filesystem::path(handedOver()[0]).is_absolute());
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(packagePath().parent_path()))
        (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(Checker, UnknownSizeStillCompletes) {
    const std::string bytes = package(50 * 1024);
    https.file("/p.apk", bytes, {{"length", "none"}, {"chunk", 8192}});
    auto v = compared(https.url("/p.apk"));
    v->loadApk();
    settle();
    EXPECT_EQ(outcomes(), std::vector<std::string>{"urlStreamForReady"});
    for (auto& s : seen) {
        if (s.type == E::StreamUrl_Progress) {
            // A total of 0 stands for unknown, so code that shows progress must not divide by it.
            EXPECT_EQ(s.total, 0);
        }
    }
    EXPECT_EQ(readFile(packagePath()), bytes);
}

TEST_F(Checker, PackageFailuresWriteNothing) {
    https.file("/short.apk", package(40000), {{"length", "lie"}});
    struct Case {
        const char* name;
        std::string url;
        const char* errorState;
    } cases[] = {
        {"404", https.url("/missing.apk"), "StreamUrlDownloadError"},
        {"cut short", https.url("/short.apk"), "StreamUrlDownloadError"},
        {"refused", UpdateServer::refusedUrl("/p.apk"), "StreamUrlDownloadError"},
        {"not https", http.url("/p.apk"), "StreamUrlDownloadSecurityError"},
    };
    http.file("/p.apk", package(1000));
    // An earlier package stays whole when a new one fails.
    std::filesystem::create_directories(packagePath().parent_path());
    // Put there before the failures, so each round can show that a failed download never touches
    // the finished file.
    std::ofstream(packagePath()) << "old package";
    for (auto& c : cases) {
        auto v = compared(c.url);
        bool heldAtError = false;
        onEvent = [&](E& e) {
            // compared() raises versionRefreshed while the previous round's callback is still set;
            // the type test keeps that callback from touching a checker that is gone. xmlLoader is
            // still held from the check, and both loaders are released after the error's
            // listeners.
            if (e.type() == E::VersionError) heldAtError = v->streamLoader && v->xmlLoader;
        };
        v->loadApk();
        settle();
        ASSERT_EQ(outcomes(), std::vector<std::string>{"versionError"}) << c.name;
        EXPECT_TRUE(heldAtError) << c.name;
        EXPECT_EQ(seen.back().errorState, c.errorState) << c.name;
        EXPECT_EQ(v->streamLoader, nullptr) << c.name;
        EXPECT_EQ(v->xmlLoader, nullptr) << c.name;
        EXPECT_EQ(readFile(packagePath()), "old package") << c.name;
    }
    EXPECT_TRUE(handedOver().empty());
}

// A package address of any length makes one short line: quoted cut, with its length.
TEST_F(Checker, AHugePackageAddressIsQuotedCut) {
    const std::string url = https.url("/missing.apk?") + std::string(900000, 'a');
    auto v = compared(url);
    testing::internal::CaptureStderr();
    v->loadApk();
    settle();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(outcomes(), std::vector<std::string>{"versionError"});
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 2000);
    EXPECT_LT(err.size(), 1500u) << err.substr(0, 2000);
    EXPECT_NE(err.find("(" + std::to_string(url.size()) + " bytes)"), std::string::npos) << err;
}

TEST_F(Checker, PackageThatCannotBeWrittenIsADownloadError) {
    https.file("/p.apk", package(1000));
    // A file where the package's folder should be.
    std::filesystem::create_directories(documents());
    // A plain file with the folder's name makes creating the folder fail, so the error arises on
    // the local disk while the server has nothing wrong. It is reported under the same state as a
    // failed transfer.
    std::ofstream(documents() / "TidewellClient") << "in the way";
    auto v = compared(https.url("/p.apk"));
    v->loadApk();
    settle();
    ASSERT_EQ(outcomes(), std::vector<std::string>{"versionError"});
    EXPECT_EQ(seen.back().errorState, "StreamUrlDownloadError");
}

TEST_F(Checker, CancelDuringTheDownload) {
    https.file("/p.apk", package(100000), {{"hang_after", 20000}});
    auto v = compared(https.url("/p.apk"));
    v->loadApk();
    // settle() waits for downloads to end; here one must still be running, so the test waits for
    // the first event instead.
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].type, E::StreamUrl_Progress);
    seen.clear();
    // Cancel cleans up first and reports after.
    bool goneAtCancel = false;
    onEvent = [&](E&) { goneAtCancel = !v->streamLoader && !v->xmlLoader; };
    v->cancelUpdate();
    // No settle() in between: cancelUpdate() reports before it returns.
    EXPECT_EQ(types(), std::vector<std::string>{"versionCanceled"});
    EXPECT_TRUE(goneAtCancel);
    EXPECT_EQ(runtime().http().active(), 0);
    // 50 steps of 30 move the virtual clock on by 1500, giving anything the download left
    // scheduled a chance to show itself as a second event.
    for (int i = 0; i < 50; ++i) runtime().loop().advance(30);
    EXPECT_EQ(types(), std::vector<std::string>{"versionCanceled"});
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
    // Nor the part that had arrived.
    EXPECT_TRUE(std::filesystem::is_empty(packagePath().parent_path()));
}

// The package goes to a temporary file beside its place as it arrives, never held whole; its
// name is taken only once it is complete.
TEST_F(Checker, ThePackageIsWrittenAsItArrives) {
    const std::string bytes = package(400 * 1024);
    https.file("/p.apk", bytes, {{"chunk", 16 * 1024}, {"delay_ms", 3}});
    auto v = compared(https.url("/p.apk"));
    std::vector<std::pair<double, uintmax_t>> onDisk;  // loaded, bytes in the temporary file
    bool placedEarly = false;
    onEvent = [&](E& e) {
        if (e.type() != E::StreamUrl_Progress) return;
        placedEarly = placedEarly || std::filesystem::exists(packagePath());
        // Stays 0 if no temporary file is found, which then fails the comparison with a nonzero
        // loaded.
        uintmax_t size = 0;
        for (auto& f : std::filesystem::directory_iterator(packagePath().parent_path()))
            if (f.path().filename().string().rfind("TidewellMobile.apk.tmp-", 0) == 0)
                size = f.file_size();
        onDisk.emplace_back(e.bytesLoaded, size);
    };
    v->loadApk();
    settle();
    EXPECT_EQ(outcomes(), std::vector<std::string>{"urlStreamForReady"});
    ASSERT_GE(onDisk.size(), 3u);
    // Equal at each report, so the bytes reach the file before the progress event goes out; a
    // buffered tail would make the size lag behind.
    for (auto& [loaded, size] : onDisk) EXPECT_EQ(double(size), loaded);
    EXPECT_FALSE(placedEarly);
    EXPECT_EQ(readFile(packagePath()), bytes);
}

TEST_F(Checker, CancelWithNothingRunningStillReports) {
    auto v = make(https.url("/d.xml"));
    v->cancelUpdate();
    EXPECT_EQ(types(), std::vector<std::string>{"versionCanceled"});
}

TEST_F(Checker, ASecondCheckStopsTheDownloadSilently) {
    https.file("/p.apk", package(100000), {{"hang_after", 20000}});
    auto v = compared(https.url("/p.apk"));
    v->loadApk();
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
    seen.clear();
    https.file("/update-descriptor.xml", UpdateServer::descriptor("1.0.1", ""));
    v->checkVersion();
    // Checked before settle(), so the old download is dropped inside checkVersion() itself. It
    // raises no versionCanceled, and the next versionRefreshed belongs to the new check.
    EXPECT_EQ(v->streamLoader, nullptr);
    settle();
    ASSERT_EQ(types(), std::vector<std::string>{"versionRefreshed"});
    EXPECT_FALSE(seen[0].hasNewVersion);
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
}

TEST_F(Checker, HandOverWithoutAnInstallerDoesNothing) {
    rt::Extensions::unregisterExtension(UpdateApk::ExtensionId);
    // Drops the context belonging to the installer that SetUp registered. Both steps come before
    // make(), so the checker never sees that installer.
    UpdateApk::resetContext();
    auto v = make(https.url("/d.xml"));
    // The bridge object exists on every platform; only its context is missing here.
    ASSERT_NE(v->updateApk, nullptr);
    EXPECT_EQ(UpdateApk::context(), nullptr);
    EXPECT_EQ(VersionUpdate::debugLines,
              std::vector<std::string>{"<font color='#cccccc'>--UpdateApk success.--</font>"});
    v->startUpdate();
    EXPECT_TRUE(handedOver().empty());
}
