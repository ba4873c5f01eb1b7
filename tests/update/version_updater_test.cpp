// The update dialog layer over the stage: what the player sees, the debug lines, the bar, and
// the hand-over after the dialogs are gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/UI_map.hpp"
#include "runtime/Buttons.hpp"
#include "runtime/Stage.hpp"
#include "update/UpdateFixture.hpp"
#include "update/VersionUpdater.hpp"

namespace {

using E = VersionUpdateEvents;

// Tests compare these lines whole, so the markup, tabs and line break must match what the layer
// writes. This one opens the log even when the descriptor then fails to load.
const std::string kSuccess = "<font color='#cccccc'>--UpdateApk success.--</font>";
const std::string kNew = "<font color='#0099ff'>-has a new version.\n\t-get it?...</font>";
const std::string kNoNew = "<font color='#cccccc'>-don't have a new version.</font>";
const std::string kStartUpdate = "<font color='#0000ff' size='12'>-apk startUpdate...</font>";
const std::string kCanceled = "<font color='#ff0000' size='12'>-apk versionCanceled...</font>";
std::string progressLine(const std::string& t) {
    return "<font color='#00ff00'>-streamDownloading:\t" + t + "</font>";
}
std::string errorLine(const std::string& t) {
    return "<font color='#ff0000'>-versionError:\t" + t + "</font>";
}

// The fixture keeps a plain server, a TLS server and the one layer the helpers share. start() has
// to run before barWidth() or progress(), which reach straight into the layer.
class Dialogs : public UpdateTest {
  protected:
    void SetUp() override {
        UpdateTest::SetUp();
        ASSERT_TRUE(http.ok());
        ASSERT_TRUE(https.ok());
    }
    // The layer on the stage, started on this descriptor.
    void start(const std::string& version, const std::string& packageUrl) {
        https.file("/update-descriptor.xml", UpdateServer::descriptor(version, packageUrl));
        // The override is static, so it has to be in place before init() begins the check on the
        // new layer.
        VersionUpdate::xmlUrlOverride = https.url("/update-descriptor.xml");
        layer = rt::make<VersionUpdater>();
        runtime().stage()->addChild(layer);
        layer->init();
        // init() only begins the check. The layer is still waiting and empty here, and its answer
        // shows once settle() has run.
        EXPECT_EQ(layer->state(), VersionUpdater::State::Waiting);
        EXPECT_EQ(layer->numChildren(), 0);
        settle();
    }
    // Clicks a control the way a tap does, at its centre.
    void tap(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        auto& stage = *runtime().stage();
        // The address comparison proves the control is the topmost target at that point. If
        // something covers it, the assertion leaves tap() before any press is sent, though the
        // calling test carries on.
        ASSERT_EQ(stage.targetAt(x, y), &o);
        // Touch and pointer events are interleaved, so a control listening to either kind sees a
        // full press and release.
        stage.touchBegin(0, x, y);
        stage.pointerDown(x, y);
        stage.touchEnd(0, x, y);
        stage.pointerUp(x, y);
    }
    const std::vector<std::string>& log() const { return VersionUpdate::debugLines; }
    double barWidth() const {
        auto& g = layer->loaderBoard->barLoader->graphics();
        // A bar with nothing drawn counts as width 0, without asking empty graphics for bounds.
        return g.commands().empty() ? 0 : g.bounds().width;
    }
    // Feeds the layer a progress event directly, with no network behind it, so a test can choose
    // exact byte counts, including a total of zero.
    void progress(double loaded, double total) {
        E e(E::StreamUrl_Progress);
        e.bytesLoaded = loaded;
        e.bytesTotal = total;
        layer->version->dispatch(e);
    }

    UpdateServer http{false};
    UpdateServer https{true};
    std::shared_ptr<VersionUpdater> layer;
};

}  // namespace

TEST_F(Dialogs, NoNewerVersionShowsNothing) {
    // 1.0.1 does not count as newer than the running version, while the 1.0.2 used by the other
    // tests does. The package address is therefore never needed.
    start("1.0.1", "https://127.0.0.1:1/p.apk");
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(layer->state(), VersionUpdater::State::Finished);
    EXPECT_EQ(log(), (std::vector<std::string>{kSuccess, kNoNew}));
    // The dialog buttons were released.
    ASSERT_FALSE(UI_map::UP_Btn01Map.empty());
    EXPECT_TRUE(UI_map::UP_Btn01Map[0][1]->disposed());
    // The empty layer takes no input.
    EXPECT_EQ(runtime().stage()->targetAt(240, 160), nullptr);
}

TEST_F(Dialogs, NoVanishesAtOnce) {
    start("1.0.2", https.url("/p.apk"));
    ASSERT_EQ(layer->state(), VersionUpdater::State::Asking);
    ASSERT_NE(layer->bg, nullptr);
    ASSERT_NE(layer->loaderConfirm, nullptr);
    // Dim below, question above; the dim takes the whole stage's input.
    EXPECT_EQ(layer->getChildIndex(*layer->bg), 0);
    EXPECT_EQ(layer->getChildIndex(*layer->loaderConfirm), 1);
    EXPECT_EQ(layer->bg->picture()->getPixel32(5, 5), 0x33000000u);
    EXPECT_EQ(runtime().stage()->targetAt(5, 5), layer.get());
    EXPECT_EQ(log(), (std::vector<std::string>{kSuccess, kNew}));
    // Fetched before the tap, because afterwards the dim is off the layer and its picture could
    // not be looked up the same way.
    auto dimPicture = layer->bg->picture();
    tap(*layer->loaderConfirm->falseBtn);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(layer->state(), VersionUpdater::State::Finished);
    EXPECT_TRUE(dimPicture->disposed());
    settle();
    // Answering No leaves no request running and adds no line, even after the loop has settled.
    EXPECT_EQ(runtime().http().active(), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{kSuccess, kNew}));
}

TEST_F(Dialogs, YesDownloadsThenHandsOverAfterTheDialogsAreGone) {
    // At 16 KiB a chunk, 200 KiB makes 13 pieces (12.5 rounded up), so the download is still going
    // on when the state is checked right after the tap.
    const std::string bytes = package(200 * 1024);
    https.file("/p.apk", bytes, {{"chunk", 16 * 1024}, {"delay_ms", 2}});
    start("1.0.2", https.url("/p.apk"));
    // numChildren() cannot return -1, so the later comparison with 0 fails both when the hand-over
    // never happens and when it happens with dialogs still up.
    int childrenAtHandOver = -1;
    rt::Extensions::registerExtension(UpdateApk::ExtensionId,
                                      {{UpdateApk::FunctionName, [&](const std::string&) {
                                            childrenAtHandOver = layer->numChildren();
                                        }}});
    UpdateApk::resetContext();
    // The updater gets a fresh UpdateApk once the test's extension is registered and the context
    // reset. This has to precede the Yes, since the hand-over follows the download by itself.
    layer->version->updateApk = std::make_shared<UpdateApk>();
    tap(*layer->loaderConfirm->trueBtn);
    EXPECT_EQ(layer->state(), VersionUpdater::State::Downloading);
    EXPECT_EQ(layer->loaderConfirm, nullptr);
    ASSERT_NE(layer->loaderBoard, nullptr);
    ASSERT_NE(layer->bg, nullptr);
    EXPECT_EQ(layer->numChildren(), 2);
    settle();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(layer->state(), VersionUpdater::State::Finished);
    EXPECT_EQ(layer->percent(), 1);
    EXPECT_EQ(childrenAtHandOver, 0);
    EXPECT_EQ(readFile(packagePath()), bytes);
    // The number of progress lines depends on how the bytes arrive, so only the last three lines
    // are compared. The size check also keeps size() - 3 from wrapping below zero.
    ASSERT_GE(log().size(), 6u);
    EXPECT_EQ(log()[log().size() - 3], progressLine("1"));
    EXPECT_EQ(log()[log().size() - 2], "<font color='#0000ff'>-streamReady:\t1.0.2</font>");
    EXPECT_EQ(log().back(), kStartUpdate);
}

TEST_F(Dialogs, WhereTheDialogsStandAndTheDimCoversTheStage) {
    // With an empty package address the question is still asked, and Yes opens a progress dialog
    // that no download changes or closes.
    start("1.0.2", "");
    ASSERT_NE(layer->loaderConfirm, nullptr);
    EXPECT_EQ(layer->loaderConfirm->x(), 120);
    EXPECT_EQ(layer->loaderConfirm->y(), 60);
    EXPECT_EQ(layer->bg->picture()->width(), 480);
    EXPECT_EQ(layer->bg->picture()->height(), 320);
    auto& stage = *runtime().stage();
    // The last pixel inside a 480 by 320 stage, the far corner of the dim.
    EXPECT_EQ(stage.targetAt(479, 319), layer.get());
    // Yes keeps the dim, which goes on taking the presses beside the progress dialog.
    tap(*layer->loaderConfirm->trueBtn);
    ASSERT_NE(layer->loaderBoard, nullptr);
    EXPECT_EQ(layer->getChildIndex(*layer->bg), 0);
    EXPECT_EQ(layer->getChildIndex(*layer->loaderBoard), 1);
    EXPECT_EQ(layer->loaderBoard->x(), 90);
    EXPECT_EQ(layer->loaderBoard->y(), 135);
    EXPECT_EQ(layer->loaderBoard->barLoader->x(), 28);
    EXPECT_EQ(layer->loaderBoard->barLoader->y(), 18);
    EXPECT_EQ(stage.targetAt(5, 5), layer.get());
    EXPECT_EQ(stage.targetAt(479, 319), layer.get());
}

TEST_F(Dialogs, ProgressLinesOnlyWhenTheTextChangesAndTheBar) {
    start("1.0.2", "");
    tap(*layer->loaderConfirm->trueBtn);
    ASSERT_NE(layer->loaderBoard, nullptr);
    // No package address: no download, the bar stays empty.
    EXPECT_EQ(runtime().http().active(), 0);
    EXPECT_EQ(barWidth(), 0);
    size_t before = log().size();
    struct Step {
        double loaded, total;
        const char* text;  // the line written, or nullptr for none
        // The bar follows the uncut ratio, held to 0..1 and times 178. 125 of 1000 still reads
        // "0.12", so no line is written, yet the bar grows from 21.538 to 22.25. 2000 of 1000
        // stops at 178, and a total of 0 gives 0.
        double width;
    } steps[] = {
        {121, 1000, "0.12", 178 * 0.121}, {125, 1000, nullptr, 178 * 0.125},
        {130, 1000, "0.13", 178 * 0.13},  {500, 1000, "0.5", 89},
        {1000, 1000, "1", 178},           {5, 0, "0", 0},
        {2000, 1000, "1", 178},           {123456, 1000000, "0.12", 178 * 0.123456},
    };
    // The order of the steps matters, as each text is judged against the one before it. The zero
    // step between the two full ones is what lets "1" be written a second time.
    for (auto& s : steps) {
        size_t n = log().size();
        progress(s.loaded, s.total);
        if (s.text) {
            ASSERT_EQ(log().size(), n + 1) << s.loaded;
            EXPECT_EQ(log().back(), progressLine(s.text));
        } else {
            EXPECT_EQ(log().size(), n) << s.loaded;
        }
        EXPECT_NEAR(barWidth(), s.width, 1e-9) << s.loaded;
        EXPECT_LE(barWidth(), 178);
        // The height holds even at the zero step, where the bar has no width.
        EXPECT_EQ(layer->loaderBoard->barLoader->graphics().bounds().height, 14);
    }
    // Eight steps, one of them silent.
    EXPECT_EQ(log().size(), before + 7);
    // Cancel removes the dialog whose download never started.
    tap(*layer->loaderBoard->cancelBtn);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(log().back(), kCanceled);
}

TEST_F(Dialogs, CancelMidDownload) {
    // The server stalls after 30000 of 100000 bytes, so the download cannot finish before the
    // cancel.
    https.file("/p.apk", package(100000), {{"hang_after", 30000}});
    start("1.0.2", https.url("/p.apk"));
    tap(*layer->loaderConfirm->trueBtn);
    ASSERT_TRUE(waitFor([&] { return layer->percent() > 0; }));
    // The first progress may report any part of those 30000 bytes, hence the wide tolerance:
    // together with the wait above it accepts anything over 0 and up to 0.61.
    EXPECT_NEAR(layer->percent(), 0.3, 0.31);
    bool dialogsAtCancelLine = false;
    // The listener records that the dim and the progress dialog are both still on the layer when
    // the cancel is announced. They are gone by the time the tap returns.
    layer->version->on(E::VersionCanceled,
                       [&](rt::Event&) { dialogsAtCancelLine = layer->numChildren() == 2; });
    auto cancel = layer->loaderBoard->cancelBtn;
    tap(*cancel);
    EXPECT_TRUE(dialogsAtCancelLine);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(log().back(), kCanceled);
    EXPECT_EQ(runtime().http().active(), 0);
    // Runs the loop for another 600 ms, so that a late event from the dropped download would show
    // up as an extra line or a file.
    for (int i = 0; i < 20; ++i) runtime().loop().advance(30);
    EXPECT_EQ(log().back(), kCanceled);
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
    EXPECT_TRUE(handedOver().empty());
}

TEST_F(Dialogs, FailedDownloadRemovesEverything) {
    // The descriptor itself comes over https, so the question appears as usual. The plain package
    // address is refused only after Yes.
    start("1.0.2", http.url("/p.apk"));  // not https
    tap(*layer->loaderConfirm->trueBtn);
    settle();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(log().back(), errorLine("StreamUrlDownloadSecurityError"));
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
    EXPECT_TRUE(handedOver().empty());
}

TEST_F(Dialogs, FailedCheckShowsNothing) {
    // A plain http descriptor is refused unasked, even one offering a newer version.
    http.file("/update-descriptor.xml", UpdateServer::descriptor("1.0.2", https.url("/p.apk")));
    struct Case {
        std::string url;
        const char* errorState;
    } cases[] = {
        {https.url("/missing.xml"), "XMLDownloadError"},
        {http.url("/update-descriptor.xml"), "XMLDownloadSecurityError"},
    };
    for (auto& c : cases) {
        VersionUpdate::xmlUrlOverride = c.url;
        layer = rt::make<VersionUpdater>();
        runtime().stage()->addChild(layer);
        layer->init();
        settle();
        EXPECT_EQ(layer->numChildren(), 0) << c.url;
        EXPECT_EQ(layer->state(), VersionUpdater::State::Finished) << c.url;
        // Two lines exactly, in the second round as well: the log starts afresh for each new
        // layer.
        EXPECT_EQ(log(), (std::vector<std::string>{kSuccess, errorLine(c.errorState)})) << c.url;
        // Takes the finished layer away so the next case has the stage to itself.
        runtime().stage()->removeChild(*layer);
    }
    EXPECT_TRUE(http.requests().empty());
}

TEST(ProgressText, ShortestFormCutToFourCharacters) {
    struct Case {
        double r;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {0.123456, "0.12"}, {1, "1"},      {0, "0"},
                 {0.1, "0.1"}, {0.07, "0.07"},     {1e-7, "1e-7"}};
    // "0.123456" keeps its first four characters, "0.12". 1e-7 is already four characters in its
    // shortest form and stays whole, where fixed notation would have been cut to "0.00".
    for (auto& c : cases) EXPECT_EQ(VersionUpdater::progressText(c.r), c.text) << c.r;
}

TEST_F(Dialogs, EnterPressesYesTheDialogsLikelyButton) {
    start("1.0.2", "");
    ASSERT_NE(layer->loaderConfirm, nullptr);
    auto& buttons = runtime().stage()->buttons();
    buttons.key(rt::Key::Enter, true);
    buttons.key(rt::Key::Enter, false);
    EXPECT_EQ(layer->loaderConfirm, nullptr) << "the dialog answered";
    EXPECT_NE(layer->loaderBoard, nullptr) << "yes, not no: the download shows";
}
