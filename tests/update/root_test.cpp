// The update layer in the real root: topmost, started last, and its question opens over the
// intro clip.

#include <gtest/gtest.h>

#include "runtime/Runtime.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"
#include "update/UpdateFixture.hpp"
#include "update/VersionUpdater.hpp"

TEST(UpdateInTheRoot, QuestionOpensOverTheIntroClipAndOnTopOfEverything) {
    UI_map::resetForTests();
    UpdateServer http(false);
    ASSERT_TRUE(http.ok());
    http.file("/update-descriptor.xml", UpdateServer::descriptor("1.0.2", "https://127.0.0.1:1/p.apk"));
    VersionUpdate::xmlUrlOverride = http.url("/update-descriptor.xml");
    {
        HeadlessRoot game;
        auto& root = game.root();
        auto* layer = dynamic_cast<VersionUpdater*>(root.updateLayer.get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(root.getChildIndex(*layer), root.numChildren() - 1);
        EXPECT_EQ(game.sceneNumber(), 0);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (layer->state() == VersionUpdater::State::Waiting && std::chrono::steady_clock::now() < until) {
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
    VersionUpdate::xmlUrlOverride.clear();
    UI_map::resetForTests();
}

TEST(UpdateInTheRoot, WithoutAnAddressAVirtualRunStaysOnTheMachine) {
    UI_map::resetForTests();
    VersionUpdate::xmlUrlOverride.clear();
    {
        HeadlessRoot game;
        auto* layer = dynamic_cast<VersionUpdater*>(game.root().updateLayer.get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->version->xmlUrl, VersionUpdate::kOfflineXmlUrl);
    }
    UI_map::resetForTests();
}
