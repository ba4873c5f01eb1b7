#include "app/HeadlessDriver.hpp"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/GameHost.hpp"
#include "app/HeadlessState.hpp"
#include "app/Replayer.hpp"
#include "runtime/Buttons.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/SafeQuote.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameConstants.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "update/VersionUpdate.hpp"

rt::RuntimeConfig headlessConfig(const HeadlessOptions& opt) {
    rt::RuntimeConfig cfg;
    cfg.clock = rt::EventLoop::ClockKind::Virtual;
    cfg.assetsDir = opt.assetsDir;
    cfg.dataDir = opt.dataDir;
    cfg.documentsDir = opt.documentsDir;
    cfg.recordingSound = true;
    cfg.offline = true;
    cfg.recordUrls = true;
    cfg.seed = opt.seed.value_or(rt::RuntimeConfig::kFixedSeed);
    return cfg;
}

namespace {

constexpr int64_t kTickMicros = int64_t{game::kTickMs} * 1000;
// The most one command may move the clock: one virtual day. Anything beyond it is a script
// error (a run of a day already takes a long while in real time), not a wait to sit through.
// How much of a bad line or value an error message quotes.
constexpr size_t kQuoteChars = 200;

// At most kQuoteChars of a text, escaped, saying how long the rest was.
std::string clipped(const std::string& t) { return rt::safeQuote(t, kQuoteChars); }

// How far past the longest command line a longer one is read, only to tell its length.
constexpr size_t kMeasureBytes = size_t(1) << 20;

enum class LineRead { Ok, End, TooLong };

// Reads one line without its newline, keeping at most kMaxLineBytes of it. A longer one is
// TooLong: it is read on, none of it kept, up to kMeasureBytes more to tell its length (ended
// says whether its end was reached).
LineRead readLine(std::istream& in, std::string& line, size_t& length, bool& ended) {
    line.clear();
    length = 0;
    ended = false;
    std::streambuf* sb = in.rdbuf();
    if (!sb) return LineRead::End;
    for (;;) {
        int c = sb->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            ended = true;
            if (length == 0) return LineRead::End;
            break;
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        if (length < HeadlessDriver::kMaxLineBytes) line += char(c);
        if (++length >= HeadlessDriver::kMaxLineBytes + kMeasureBytes) break;
    }
    return length > HeadlessDriver::kMaxLineBytes ? LineRead::TooLong : LineRead::Ok;
}

struct Malformed {
    std::string why;
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> w;
    for (std::string t; s >> t;) w.push_back(t);
    return w;
}

double number(const std::string& t) {
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also reads "inf" and "nan"; neither is a time or a place (an endless advance).
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v))
        throw Malformed{"not a number: " + t};
    return v;
}

long long integer(const std::string& t) {
    long long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) throw Malformed{"not an integer: " + t};
    return v;
}

// A value the game keeps in an int (a level, a touch point id): one beyond its range would wrap.
int smallInteger(const std::string& t) {
    long long v = integer(t);
    if (v < INT_MIN || v > INT_MAX) throw Malformed{"out of range: " + t};
    return int(v);
}

void arity(const std::vector<std::string>& w, size_t lo, size_t hi) {
    if (w.size() - 1 < lo || w.size() - 1 > hi) throw Malformed{"wrong number of arguments"};
}

class Session {
  public:
    Session(std::ostream& out, int64_t maxAdvanceMicros)
        : out_(out), maxAdvance_(maxAdvanceMicros) {}

    // Returns false when the script asks to stop.
    bool command(const std::vector<std::string>& w) {
        auto& rtm = rt::Runtime::get();
        auto& stage = *rtm.stage();
        const std::string& c = w[0];
        if (c == "ticks") {
            arity(w, 1, 1);
            long long n = integer(w[1]);
            if (n < 0) throw Malformed{"negative count"};
            if (n > maxAdvance_ / kTickMicros) throw Malformed{tooLong()};
            advance(n * kTickMicros);
        } else if (c == "advance") {
            arity(w, 1, 1);
            double ms = number(w[1]);
            if (ms < 0) throw Malformed{"negative time"};
            if (ms * 1000.0 > double(maxAdvance_)) throw Malformed{tooLong()};
            advance(int64_t(std::llround(ms * 1000.0)));
        } else if (c == "touch-begin" || c == "touch-end") {
            arity(w, 2, 3);
            double x = number(w[1]), y = number(w[2]);
            int id = w.size() > 3 ? smallInteger(w[3]) : 0;
            if (c == "touch-begin")
                stage.touchBegin(id, x, y);
            else
                stage.touchEnd(id, x, y);
        } else if (c == "press" || c == "release") {
            arity(w, 2, 3);
            double x = number(w[1]), y = number(w[2]);
            bool ctrl = false;
            if (w.size() > 3) {
                if (w[3] != "ctrl") throw Malformed{"expected ctrl"};
                ctrl = true;
            }
            if (c == "press")
                stage.pointerDown(x, y, ctrl);
            else
                stage.pointerUp(x, y, ctrl);
        } else if (c == "move") {
            arity(w, 2, 2);
            stage.pointerMove(number(w[1]), number(w[2]));
        } else if (c == "tap") {
            arity(w, 2, 2);
            double x = number(w[1]), y = number(w[2]);
            stage.touchBegin(0, x, y);
            if (!rtm.exited()) stage.pointerDown(x, y);
            if (!rtm.exited()) stage.touchEnd(0, x, y);
            if (!rtm.exited()) stage.pointerUp(x, y);
        } else if (c == "key" && w.size() == 2) {
            if (w[1] == "back")
                stage.keyDown(rt::keys::BACK);
            else if (w[1] == "menu")
                stage.keyDown(rt::keys::MENU);
            else
                throw Malformed{"unknown key: " + w[1]};
        } else if (c == "key" || c == "pad") {
            // A keyboard's key or pad 0's button, as the window hears them.
            arity(w, 2, 2);
            if (w[2] != "down" && w[2] != "up") throw Malformed{"expected down or up"};
            bool down = w[2] == "down";
            if (c == "key") {
                auto k = rt::keyNamed(w[1]);
                if (!k) throw Malformed{"unknown key: " + w[1]};
                stage.buttons().key(*k, down);
            } else {
                auto b = rt::padButtonNamed(w[1]);
                if (!b) throw Malformed{"unknown pad button: " + w[1]};
                stage.buttons().pad(0, *b, down);
            }
        } else if (c == "focus") {
            arity(w, 1, 1);
            if (w[1] == "lose")
                stage.focusLost();
            else if (w[1] == "gain")
                stage.focusGained();
            else
                throw Malformed{"expected lose or gain"};
        } else if (c == "scene") {
            arity(w, 1, 1);
            long long n = integer(w[1]);
            auto* control = GameSceneControl::_root;
            if (!control || n < 0 || n >= (long long)control->scenes().size())
                throw Malformed{"no scene " + w[1]};
            control->setGameScene(SceneId(int(n)));
        } else if (c == "level") {
            arity(w, 1, 1);
            int n = smallInteger(w[1]);
            if (!Plumeroc::_root) throw Malformed{"no root"};
            Plumeroc::_root->chooseLevel(n);
        } else if (c == "state") {
            arity(w, 0, 0);
            // A text that is not valid UTF-8 (a downloaded one, say) is shown replaced rather
            // than ending the run with an exception.
            out_ << state_.build().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                 << '\n'
                 << std::flush;
        } else if (c == "screenshot") {
            arity(w, 1, 1);
            auto pic = rt::renderStage(stage);
            std::string why = "nothing to draw";
            if (!pic || !rt::savePng(*pic, w[1], &why)) throw Failed{"screenshot: " + why};
        } else if (c == "record") {
            arity(w, 1, 1);
            const auto& last = RunRecorder::lastRun();
            if (!last) throw Failed{"record: no finished level run to record"};
            if (std::string why = replay::writeFile(w[1], *last); !why.empty())
                throw Failed{"record: " + w[1] + ": " + why};
        } else if (c == "replay") {
            arity(w, 1, 1);
            replay::Run run;
            if (std::string why = replay::readFile(w[1], run); !why.empty())
                throw Failed{"replay: " + w[1] + ": " + why};
            std::string why;
            {
                Replayer player(std::move(run));
                why = player.playToEnd();
            }
            if (!why.empty()) throw Failed{"replay: " + w[1] + ": " + why};
        } else if (c == "ghost") {
            arity(w, 1, 1);
            if (w[1] != "on" && w[1] != "off") throw Malformed{"expected on or off"};
            ComInfo::setGhostsOn(w[1] == "on");
        } else if (c == "settle") {
            arity(w, 0, 0);
            settle();
        } else if (c == "quit") {
            arity(w, 0, 0);
            return false;
        } else {
            throw Malformed{"unknown command: " + c};
        }
        return true;
    }

    struct Failed {
        std::string why;
    };

  private:
    std::string tooLong() const {
        return maxAdvance_ == HeadlessDriver::kMaxAdvanceMicros
                   ? "more than one virtual day"
                   : "more than " + std::to_string(maxAdvance_ / 1000) + " ms";
    }

    // Moves the virtual clock in steps, so a game that exits on the way stops the clock there.
    // Whole microseconds, so the clock lands exactly on the sum of what was asked.
    void advance(int64_t micros) {
        auto& rtm = rt::Runtime::get();
        int64_t end = rtm.loop().nowMicros() + micros;
        while (!rtm.exited()) {
            int64_t left = end - rtm.loop().nowMicros();
            if (left <= 0) break;
            rtm.loop().advance(double(std::min(left, kTickMicros)) / 1000.0);
        }
    }

    // Waits in real time (at most 10 s) until no download is running, delivering their events as
    // they come, while the virtual clock stands still.
    void settle() {
        auto& rtm = rt::Runtime::get();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!rtm.exited() && rtm.http().active() > 0 &&
               std::chrono::steady_clock::now() < until) {
            rtm.loop().poll();
            if (rtm.http().active() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // What the downloads left due now (a refusal is reported on the turn after its request).
        if (!rtm.exited()) rtm.loop().advance(0);
    }

    std::ostream& out_;
    int64_t maxAdvance_;
    HeadlessState state_;
};

}  // namespace

int HeadlessDriver::run(const HeadlessOptions& opt, std::istream& in, std::ostream& out,
                        std::ostream& err) {
    rt::Runtime runtime(headlessConfig(opt));
    if (!opt.caFile.empty()) runtime.http().setDefaultCaFile(opt.caFile);
    VersionUpdate::xmlUrlOverride = opt.updateUrl;
    GameHost game(GameHostOptions{opt.debugOverlay});
    return runOn(in, out, err);
}

int HeadlessDriver::runOn(std::istream& in, std::ostream& out, std::ostream& err,
                          int64_t maxAdvanceMicros) {
    auto& runtime = rt::Runtime::get();
    int code = 0;
    Session session(out, maxAdvanceMicros);
    std::string line;
    int number = 0;
    size_t length = 0;
    bool ended = false;
    while (!runtime.exited()) {
        LineRead got = readLine(in, line, length, ended);
        if (got == LineRead::End) break;
        ++number;
        if (got == LineRead::TooLong) {
            err << "plumeroc: line " << number << ": longer than " << kMaxLineBytes << " bytes"
                << (ended ? "" : " (read no further)") << ": "
                << rt::safeQuote(line, kQuoteChars, length) << std::endl;
            code = 2;
            break;
        }
        std::string text = line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        auto body = text.substr(0, text.find('#'));
        auto w = words(body);
        if (w.empty()) continue;
        try {
            if (!session.command(w)) break;
        } catch (const Malformed& m) {
            err << "plumeroc: line " << number << ": " << clipped(m.why) << ": " << clipped(text)
                << std::endl;
            code = 2;
            break;
        } catch (const Session::Failed& f) {
            err << "plumeroc: line " << number << ": " << clipped(f.why) << std::endl;
            code = 1;
            break;
        }
    }
    out << std::flush;
    return code;
}
