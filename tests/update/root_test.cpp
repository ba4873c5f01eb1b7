// The update layer in the real root: topmost, started last, and its question opens over the
// intro clip.

#include <gtest/gtest.h>

#include "runtime/Runtime.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"
#include "update/UpdateFixture.hpp"
#include "update/VersionUpdater.hpp"

TEST(UpdateInTheRoot, QuestionOpensOverTheIntroClipAndOnTopOfEverything) {
    auto* certs = TestCerts::get();
    ASSERT_NE(certs, nullptr);
    UpdateServer https(true);
    ASSERT_TRUE(https.ok());
    // Nobody answers the question here, so the package address is never fetched and needs no
    // server.
    https.file("/update-descriptor.xml",
               UpdateServer::descriptor("1.0.2", "https://127.0.0.1:1/p.apk"));
    // Set before the root is built, because its checker takes the address when it is constructed.
    VersionUpdate::xmlUrlOverride = https.url("/update-descriptor.xml");
    {
        HeadlessRootOptions opt;
        // Makes the runtime accept the throwaway authority before the game's check goes out;
        // without it the descriptor request would fail and no question would open.
        opt.beforeGame = [certs](const std::filesystem::path&) {
            rt::Runtime::get().http().setDefaultCaFile(certs->caFile.string());
        };
        HeadlessRoot game(opt);
        auto& root = game.root();
        auto* layer = dynamic_cast<VersionUpdater*>(root.updateLayer.get());
        ASSERT_NE(layer, nullptr);
        // The last child is drawn on top, so with 5 children the layer must be at index 4.
        EXPECT_EQ(root.getChildIndex(*layer), root.numChildren() - 1);
        EXPECT_EQ(game.sceneNumber(), 0);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polling serves the real network traffic without advancing the virtual clock, so the
        // scene stays at 0 while the answer comes in; the 10 s limit turns a hang into a failed
        // expectation.
        while (layer->state() == VersionUpdater::State::Waiting &&
               std::chrono::steady_clock::now() < until) {
            game.runtime().loop().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(layer->state(), VersionUpdater::State::Asking);
        EXPECT_EQ(game.sceneNumber(), 0);
        EXPECT_EQ(game.state()["update"]["state"], "asking");
        // The dim takes the press meant for the scene beneath.
        EXPECT_EQ(game.stage().targetAt(5, 5), layer);
        game.ticks(10);
        EXPECT_EQ(layer->state(), VersionUpdater::State::Asking);
    }
    // The override is static and would otherwise reach later tests in this process.
    VersionUpdate::xmlUrlOverride.clear();
}

TEST(UpdateInTheRoot, WithoutAnAddressAVirtualRunStaysOnTheMachine) {
    VersionUpdate::xmlUrlOverride.clear();
    {
        ::testing::internal::CaptureStderr();
        // Capture starts before the root exists, so output from its start-up counts too.
        HeadlessRoot game;
        auto* layer = dynamic_cast<VersionUpdater*>(game.root().updateLayer.get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->version->xmlUrl, VersionUpdate::kOfflineXmlUrl);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (layer->state() == VersionUpdater::State::Waiting &&
               std::chrono::steady_clock::now() < until) {
            game.runtime().loop().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        // Nobody there, as when offline: an ordinary failed check, nothing shown or printed.
        EXPECT_EQ(layer->state(), VersionUpdater::State::Finished);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(VersionUpdate::debugLines.empty());
        EXPECT_EQ(VersionUpdate::debugLines.back(),
                  "<font color='#ff0000'>-versionError:\tXMLDownloadError</font>");
        EXPECT_EQ(err.find("update descriptor"), std::string::npos) << err;
    }
}
