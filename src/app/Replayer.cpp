#include "app/Replayer.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <system_error>

#include "run/LevelGame.hpp"
#include "runtime/Files.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameConstants.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"

namespace replay {

std::string playable(const Run& run) {
    if (run.start.version != ComInfo::currentVersion)
        return "recorded by version " + run.start.version + ", this is " + ComInfo::currentVersion;
    if (run.start.levelHash != levelHash(run.start.level))
        return "recorded on another text of level " + std::to_string(run.start.level + 1);
    return "";
}

std::string readFile(const std::filesystem::path& file, Run& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return "a directory";
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        return "not a regular file";
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot read it (" + ec.message() + ")";
    if (size > kMaxReplayBytes) return "too large";
    std::vector<uint8_t> bytes;
    if (!rt::Files::readAll(file, bytes)) return "cannot read it";
    Run run;
    std::string why = read(std::string(bytes.begin(), bytes.end()), run);
    if (why.empty()) why = playable(run);
    if (!why.empty()) return why;
    out = std::move(run);
    return "";
}

std::string writeFile(const std::filesystem::path& file, const Run& run) {
    const std::string bytes = write(run);
    std::string error;
    if (!rt::Files::writeAtomic(file, std::vector<uint8_t>(bytes.begin(), bytes.end()), &error))
        return error.empty() ? "cannot write it" : error;
    return "";
}

}  // namespace replay

namespace {
rt::EventLoop& loop() { return rt::Runtime::get().loop(); }
}  // namespace

Replayer::Replayer(replay::Run run) : run_(std::move(run)) {
    // The scene on screen ends first, with the saves live: a run left paused after its win keeps
    // its win, as leaving it any other way would.
    auto* control = GameSceneControl::_root;
    if (control && control->currentSceneNumber() != int(SceneId::LevelSelect))
        control->setGameScene(SceneId::LevelSelect);
    levels_ = ComInfo::LevelState;
    goods_ = ComInfo::GoodsState;
    heldBefore_ = ComInfo::HoldSaves;
    lastBefore_ = RunRecorder::lastRun();
    RunRecorder::forgetLastRun();
    ComInfo::HoldSaves = true;
    if (Plumeroc::_root) Plumeroc::_root->gameLevel = run_.start.level;
    LevelGame::replayNext(run_);
    startUs_ = loop().nowMicros();
    if (control) control->setGameScene(SceneId::LevelRun);
}

Replayer::~Replayer() {
    ComInfo::LevelState = levels_;
    ComInfo::GoodsState = goods_;
    ComInfo::HoldSaves = heldBefore_;
    if (!RunRecorder::lastRun()) RunRecorder::setLastRun(lastBefore_);
}

void Replayer::feedDue() {
    auto& rtm = rt::Runtime::get();
    const int64_t now = loop().nowMicros();
    while (next_ < run_.inputs.size() && startUs_ + run_.inputs[next_].atUs <= now && !rtm.exited())
        rtm.stage()->feed(run_.inputs[next_++].in);
}

int64_t Replayer::nextDue() const {
    return startUs_ + (next_ < run_.inputs.size() ? run_.inputs[next_].atUs : run_.end.atUs);
}

bool Replayer::done() const {
    return next_ >= run_.inputs.size() && loop().nowMicros() >= startUs_ + run_.end.atUs;
}

void Replayer::drive(int64_t micros) {
    auto& rtm = rt::Runtime::get();
    const int64_t tick = int64_t(game::kTickMs) * 1000;
    const int64_t until =
        std::min(loop().nowMicros() + std::max<int64_t>(micros, 0), startUs_ + run_.end.atUs);
    while (!rtm.exited()) {
        feedDue();
        const int64_t now = loop().nowMicros();
        if (now >= until) break;
        const int64_t step = std::min({nextDue(), until, now + tick}) - now;
        loop().advance(double(std::max<int64_t>(step, 0)) / 1000.0);
    }
}

std::string Replayer::playToEnd() {
    auto& rtm = rt::Runtime::get();
    while (!rtm.exited() && !done()) drive(run_.end.atUs);
    return check();
}

std::string Replayer::check() const {
    const auto& last = RunRecorder::lastRun();
    if (!last) return "the run did not end as recorded (it had not ended by its recorded end)";
    const replay::End& want = run_.end;
    const replay::End& got = last->end;
    if (got == want) return "";
    std::ostringstream s;
    s << "the run ended otherwise than recorded: " << (got.won ? "won" : "lost") << " score "
      << got.score << " stars " << got.stars << " at tick " << got.tick << ", "
      << double(got.atUs) / 1000.0 << " ms (recorded " << (want.won ? "won" : "lost") << " score "
      << want.score << " stars " << want.stars << " at tick " << want.tick << ", "
      << double(want.atUs) / 1000.0 << " ms)";
    return s.str();
}
