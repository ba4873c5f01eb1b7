// The headless driver: its commands and state object, in process and through the real binary.

#include "app/HeadlessDriver.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/Bitmap.hpp"
#include "runtime/Renderer.hpp"
#include "shell/Plumeroc.hpp"
#include "support/DriverScript.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

using nlohmann::json;
using Run = DriverRun;

Run drive(const std::string& script) { return driveScript(script); }

// Walks the whole script syntax once: the comment line, the blank line and the trailing `# title`
// must all be skipped without stopping the run. The first `state` shows the values before any
// scene is opened, the second shows what the commands in between changed.
TEST(Driver, AnswersStateWithEveryPart) {
    auto r = drive("# a comment\n\nstate\nticks 10\nscene 1 # title\nlevel 2\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    auto& first = r.states[0];
    EXPECT_EQ(first["t"], 0);
    EXPECT_EQ(first["scene"], 0);
    EXPECT_EQ(first["exited"], false);
    // The whole object is compared, so a key added to or dropped from `root` fails here too. The
    // extra parentheses keep the commas of the braced list from being read as macro arguments.
    EXPECT_EQ(first["root"],
              (json{{"gameLevel", 0}, {"worldPause", false}, {"IntroMusic", false}}));
    EXPECT_EQ(first["bodies"], 0);
    EXPECT_TRUE(first["controls"].is_array());
    for (auto* key : {"pauseMusic", "pauseSound", "waiting", "music", "effects", "started"})
        EXPECT_TRUE(first["sound"].contains(key)) << key;
    auto& second = r.states[1];
    // One tick is 30 ms of virtual time, so 10 ticks give 300. The `scene` and `level` commands
    // that follow add nothing to the clock.
    EXPECT_EQ(second["t"], 300);
    EXPECT_EQ(second["scene"], 1);
    EXPECT_EQ(second["root"]["gameLevel"], 2);
    EXPECT_EQ(second["root"]["IntroMusic"], true);
    EXPECT_EQ(second["sound"]["started"], json::array({"GAME_Intro"}));
    ASSERT_EQ(second["sound"]["music"].size(), 1u);
    EXPECT_EQ(second["sound"]["music"][0]["name"], "GAME_Intro");
    EXPECT_EQ(second["sound"]["music"][0]["paused"], false);
}

// `started` is emptied by each answer. The second `state` follows the first directly and so lists
// nothing, while losing and regaining focus starts the music again, which counts as a new playback
// in the third.
TEST(Driver, StartedListsOnlyPlaybacksSinceThePreviousState) {
    auto r = drive("scene 1\nstate\nstate\nfocus lose\nfocus gain\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states[0]["sound"]["started"], json::array({"GAME_Intro"}));
    EXPECT_EQ(r.states[1]["sound"]["started"], json::array());
    EXPECT_EQ(r.states[2]["sound"]["started"], json::array({"GAME_Intro"}));
}

// `key back` on scene 1 makes the game exit. The run then ends with code 0 at once: the second
// `state` is not answered and the unknown command after it is not reached, since it would have
// turned the code into 2.
TEST(Driver, TheGamesExitEndsTheRunAfterTheCommandsBeforeIt) {
    auto r = drive("scene 1\nstate\nkey back\nstate\nnot-a-command\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states.size(), 1u);
}

// Only the `state` before `quit` is answered, and stopping this way counts as success.
TEST(Driver, QuitStopsReading) {
    auto r = drive("state\nquit\nstate\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.states.size(), 1u);
}

// `ticks` counts steps of 30 ms and `advance` takes milliseconds, fractions included: 3 x 30 + 5 =
// 95, then 95 + 0.5 = 95.5.
TEST(Driver, TicksAndAdvanceMoveTheVirtualClock) {
    auto r = drive("ticks 3\nadvance 5\nstate\nadvance 0.5\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states[0]["t"], 95);
    EXPECT_EQ(r.states[1]["t"], 95.5);
}

// Covers unknown words, missing, surplus and non-numeric arguments, values out of range and
// non-finite numbers. For instance, 4294967296 is 2^32 and would become 0 if it were cut to 32
// bits, and 2880001 ticks x 30 ms is 86400030 ms, one tick over a day of 86400000 ms.
TEST(Driver, MalformedCommandsStopWithCode2NamingTheLine) {
    for (const char* bad :
         {"jump", "ticks", "ticks x", "ticks -1", "advance 1 2", "tap 10", "press 1 2 alt",
          "key home", "focus maybe", "scene 8", "scene -1", "level", "state now", "tap 1 y",
          "advance nan", "advance inf", "move 1 -inf", "level 4294967296",
          "touch-begin 1 2 9999999999",
          // Finite, but more than one virtual day in one command.
          "advance 1e300", "advance 86400000.001", "ticks 9223372036854775807", "ticks 2880001"}) {
        auto r = drive(std::string("state\n") + bad + "\nstate\n");
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(r.states.size(), 1u) << bad;
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << bad << ": " << r.err;
        EXPECT_NE(r.err.find(bad), std::string::npos) << bad << ": " << r.err;
    }
}

// Adding 0.1 to a double a thousand times does not give exactly 100, so a clock that merely
// accumulates steps would fail the exact comparisons. The expected values are 1000 x 0.1 = 100,
// then 100 + 300 x 30.3 = 9190.
TEST(Driver, TheClockLandsExactlyOnTheSumAsked) {
    std::string script;
    for (int i = 0; i < 1000; ++i) script += "advance 0.1\n";
    script += "state\n";
    for (int i = 0; i < 300; ++i) script += "advance 30.3\n";
    script += "state\n";
    auto r = drive(script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states[0]["t"].get<double>(), 100.0);
    EXPECT_EQ(r.states[1]["t"].get<double>(), 9190.0);
}

// A script line may be of any length, but the message must stay one line under 600 bytes. It makes
// up for the shortened quote by giving the full length, here 100000 bytes.
TEST(Driver, ABadLineIsQuotedShortOnOneLine) {
    auto r = drive("state\n" + std::string(100000, 'x') + "\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.size();
    EXPECT_LT(r.err.size(), 600u);
    EXPECT_NE(r.err.find("line 2"), std::string::npos);
    EXPECT_NE(r.err.find("(100000 bytes)"), std::string::npos) << r.err.substr(0, 600);
}

TEST(Driver, ControlBytesOfABadLineAreEscaped) {
    auto r = drive("jump\x1b]0;owned\x07 \x1b[2J\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("jump\\x1B]0;owned\\x07 \\x1B[2J"), std::string::npos) << r.err;
}

// A command that is well formed but fails while running gives code 1, unlike the 2 of a malformed
// one.
TEST(Driver, AScreenshotThatCannotBeWrittenSaysSoOnce) {
    // The driver's own messages come back in `r.err`. Capturing the process's stderr as well shows
    // whether a lower layer also reported the same failure, which would make the user see it
    // twice.
    testing::internal::CaptureStderr();
    auto r = drive("screenshot /nonexistent-folder/of/shots.png\nstate\n");
    std::string elsewhere = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("/nonexistent-folder/of/shots.png"), std::string::npos) << r.err;
    EXPECT_EQ(elsewhere.find("shots.png"), std::string::npos) << elsewhere;
}

// Checks that these forms are accepted, with and without the optional id or modifier. The single
// answer at the end shows that the run got past all the input commands.
TEST(Driver, InputCommandsReachTheStage) {
    auto r = drive(
        "touch-begin 10 20\ntouch-end 10 20 1\npress 5 5 ctrl\nrelease 5 5\nmove 100 100\n"
        "tap 240 160\nkey menu\nstate\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.states.size(), 1u);
}

// Builds four boxes on the scene panel and reads the list directly, without a script. What decides
// whether a box is listed is whether its centre point would reach it, not whether part of it
// shows.
TEST(Controls, ListWhatATapAtItsCentreWouldReachTopmostFirst) {
    HeadlessRoot game;
    auto& panel = game.root().scenePanel();
    auto lower = rt::make<rt::Container>();
    auto upper = rt::make<rt::Container>();
    auto hidden = rt::make<rt::Container>();
    auto covered = rt::make<rt::Container>();
    lower->setName("lower");
    upper->setName("itemsArray[1].btnsDirRight");
    hidden->setName("hidden");
    covered->setName("covered");
    // The container takes its extent from the bitmap inside it, so the listed `w` and `h` come
    // from the picture's size, and `x` and `y` from the container's position.
    auto box = [](rt::Container& c, double x, double y, double w, double h) {
        c.addChild(rt::make<rt::Bitmap>(rt::Picture::create(int(w), int(h), false, 0xFF336699)));
        c.setX(x);
        c.setY(y);
    };
    box(*lower, 10, 10, 100, 50);
    box(*covered, 200, 100, 40, 40);
    box(*upper, 180, 80, 100, 100);  // lies over all of `covered`
    box(*hidden, 300, 10, 20, 20);
    hidden->setVisible(false);
    // Later children lie on top, so the order matters: `upper` has to be added after `covered` to
    // hide it. The centre of `covered` is (220, 120), inside the area of `upper` from (180, 80) to
    // (280, 180).
    for (auto& c : {lower, covered, upper, hidden}) panel.addChild(c);

    auto controls = HeadlessState::controls();
    std::vector<std::string> names;
    for (auto& c : controls) names.push_back(c["name"]);
    // Gives the position of a name in the list, or the list's length when the name is absent. The
    // checks for `hidden` and `covered` rely on the latter.
    auto at = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(at("itemsArray[1].btnsDirRight"), at("lower"));
    EXPECT_EQ(at("hidden"), long(names.size()));
    EXPECT_EQ(at("covered"), long(names.size()));
    auto& up = controls[at("itemsArray[1].btnsDirRight")];
    EXPECT_EQ(up, (json{{"name", "itemsArray[1].btnsDirRight"},
                        {"x", 180},
                        {"y", 80},
                        {"w", 100},
                        {"h", 100}}));
}

#ifdef PLUMEROC_EXE
// The real binary, as a test harness would run it.
struct Binary {
    // The exit status of the command, or -1 if it did not end by a normal exit.
    int code;
    std::string out;
    std::string err;
};

// Runs the program through the shell with its own data and documents folders, so runs share no
// saved state. `extraArgs` is pasted in unquoted, so it may hold several words, and a caller must
// quote paths in it. It comes after `--script`, which lets a test pass a second `--script`.
Binary runBinary(const std::string& script, const std::string& extraArgs = "") {
    TempDir dir("plumeroc-e2e");
    auto scriptPath = dir.path() / "script.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program opens it.
    std::ofstream(scriptPath) << script;
    auto errPath = dir.path() / "stderr.txt";
    // Only stdout goes through the pipe. Stderr goes to a file, so messages cannot mix with the
    // JSON answers.
    std::string cmd = std::string("PLUMEROC_ASSETS='") + PLUMEROC_TEST_ASSETS + "' '" +
                      PLUMEROC_EXE + "' --headless --data-dir '" + (dir.path() / "data").string() +
                      "' --documents-dir '" + (dir.path() / "docs").string() + "' --script '" +
                      scriptPath.string() + "' " + extraArgs + " 2>'" + errPath.string() + "'";
    Binary b;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    // Reads until end of file before `pclose`, so that a long output cannot leave the program
    // stuck on a full pipe or cut off while writing.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) b.out.append(buf, n);
    int status = pclose(p);
    b.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errPath);
    b.err.assign(std::istreambuf_iterator<char>(e), {});
    return b;
}

// A line without end, on a script file or on standard input alike, is one malformed command:
// exit 2 with one line quoting its start, and never read whole.
TEST(Executable, AnEndlessLineIsMalformedOnAFileAndOnStandardInput) {
    for (std::string input : {"--script /dev/zero", "< /dev/zero"}) {
        SCOPED_TRACE(input);
        TempDir dir("plumeroc-e2e");
        std::string cmd = std::string("PLUMEROC_ASSETS='") + PLUMEROC_TEST_ASSETS +
                          "' timeout 120 '" + PLUMEROC_EXE + "' --headless --data-dir '" +
                          (dir.path() / "data").string() + "' --documents-dir '" +
                          (dir.path() / "docs").string() + "' " + input + " 2>&1 >/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string err;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
        int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << err;
        auto said = err.find("plumeroc: line 1: longer than 4096 bytes");
        ASSERT_NE(said, std::string::npos) << err;
        EXPECT_EQ(err.find("plumeroc:", said + 1), std::string::npos) << "one line: " << err;
        EXPECT_LT(err.find('\n', said) - said, 1000u) << err;
        EXPECT_NE(err.find("\\x00\\x00"), std::string::npos) << err;
    }
}

// A level past the known ones is clamped where it is chosen, so the adventure run finds its
// background and music too.
TEST(Executable, ALevelPastTheKnownOnesIsClampedForBothRuns) {
    for (const char* scene : {"4", "6"}) {
        SCOPED_TRACE(scene);
        auto b = runBinary(std::string("level 7\nscene ") + scene + "\nticks 40\nstate\nquit\n");
        ASSERT_EQ(b.code, 0) << b.err;
        EXPECT_EQ(b.err.find("missing"), std::string::npos) << b.err;
        EXPECT_NE(b.err.find("no level 7; playing level 2"), std::string::npos) << b.err;
        EXPECT_EQ(json::parse(b.out)["root"]["gameLevel"], 2);
    }
}

TEST(Executable, RunsAScriptAndAnswersState) {
    TempDir shots("plumeroc-shot");
    auto shot = shots.path() / "stage.png";
    auto b = runBinary("ticks 5\nscene 1\nstate\nscreenshot " + shot.string() + "\nquit\n");
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.err.find("missing"), std::string::npos) << b.err;  // every resource found
    // The whole output is parsed as one JSON value, so anything else on stdout, such as a message
    // from `screenshot`, would fail the parse.
    auto s = json::parse(b.out);
    EXPECT_EQ(s["t"], 150);
    EXPECT_EQ(s["scene"], 1);
    EXPECT_EQ(s["sound"]["started"], json::array({"GAME_Intro"}));
    auto pic = rt::loadPng(shot.string());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 480);
    EXPECT_EQ(pic->height(), 320);
}

// A file that cannot be opened gives an empty string, not an error, so callers must check for
// that.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A scripted run reproduces exactly: the same seed and script give the same answers and the
// same screenshots, byte for byte. The state says the seed (fixed unless --seed is given).
TEST(Executable, TheSameSeedAndScriptReproduceStateAndScreenshots) {
    TempDir shots("plumeroc-shot");
    // The tag goes only into the screenshot names, so runs `a` and `b` do the same things but
    // write separate files, such as a-1.png and b-1.png.
    auto script = [&](const std::string& tag) {
        auto shot = [&](int n) {
            return (shots.path() / (tag + "-" + std::to_string(n) + ".png")).string();
        };
        return "ticks 40\nscene 1\nticks 25\nstate\nscreenshot " + shot(1) +
               "\nscene 2\nticks 60\nstate\nscreenshot " + shot(2) +
               // A run: its tufts are placed at random and the bird, left to fall, throws its
               // feathers with random forces.
               "\nlevel 0\nscene 4\nticks 5\ntap 375 140\nticks 120\nstate\nscreenshot " + shot(3) +
               "\nquit\n";
    };
    auto a = runBinary(script("a"), "--seed 42");
    auto b = runBinary(script("b"), "--seed 42");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    for (const char* n : {"-1.png", "-2.png", "-3.png"}) {
        std::string pa = fileBytes(shots.path() / (std::string("a") + n));
        // Without this check two missing screenshots would both read as empty and compare equal.
        ASSERT_FALSE(pa.empty());
        EXPECT_EQ(pa, fileBytes(shots.path() / (std::string("b") + n))) << n;
    }
    // The script asks for three states, one per line, so the first line is cut out before parsing.
    EXPECT_EQ(json::parse(a.out.substr(0, a.out.find('\n')))["seed"], 42);

    auto plain = runBinary("state\nquit\n");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(json::parse(plain.out)["seed"], rt::RuntimeConfig::kFixedSeed);
}

TEST(Executable, ASeedThatIsNotAWholeNumberExitsWith2) {
    // The values cover a sign, a fraction, a word and 2^64, which is one more than an unsigned
    // 64-bit number can hold.
    for (const char* bad : {"--seed -1", "--seed 1.5", "--seed 18446744073709551616", "--seed x"}) {
        auto b = runBinary("quit\n", bad);
        EXPECT_EQ(b.code, 2) << bad;
        EXPECT_NE(b.err.find("--seed"), std::string::npos) << b.err;
    }
}

TEST(Executable, AMalformedCommandExitsWith2) {
    auto b = runBinary("state\nticks many\n");
    EXPECT_EQ(b.code, 2);
    EXPECT_NE(b.err.find("line 2"), std::string::npos) << b.err;
    EXPECT_NE(b.err.find("ticks many"), std::string::npos) << b.err;
}

TEST(Executable, AScriptThatIsAFolderExitsWith2) {
    TempDir dir("plumeroc-e2e-dir");
    // This second `--script` follows the one `runBinary` writes, so the test also depends on the
    // later flag being the one used.
    auto b = runBinary("quit\n", "--script '" + dir.path().string() + "'");
    EXPECT_EQ(b.code, 2);
    EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << b.err;
    EXPECT_NE(b.err.find("is a directory"), std::string::npos) << b.err;
}

TEST(Executable, AnUnknownFlagExitsWith2AndUsage) {
    auto b = runBinary("quit\n", "--no-such-flag");
    EXPECT_EQ(b.code, 2);
    EXPECT_NE(b.err.find("usage: plumeroc"), std::string::npos) << b.err;
}
#endif

}  // namespace
