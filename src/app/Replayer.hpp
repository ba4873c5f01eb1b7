#pragma once
// Plays a recorded level run again from its inputs, on the virtual clock: the run starts as the
// recorded one did, each input reaches the stage at its recorded time, and the run ends where
// the recorded one ended. The saved progress is held while it plays and given back after, so a
// replay changes nothing the player owns. The headless driver (`replay FILE`) and the window
// (`--replay FILE`) use it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/RunRecorder.hpp"
#include "save/ComInfo.hpp"

namespace replay {

// Reads a replay file and checks that this build can play it (the same version, the same
// level text). "" or what is wrong, in a few words.
std::string readFile(const std::filesystem::path& file, Run& out);
// Writes a replay file atomically. "" or why not.
std::string writeFile(const std::filesystem::path& file, const Run& run);
// "" when this build plays the run as it was recorded, else why not.
std::string playable(const Run& run);

}  // namespace replay

class Replayer {
  public:
    // Starts the recorded run now (scene 4 on the recorded level), holding the saves.
    explicit Replayer(replay::Run run);
    // Gives the saves back (the progress as it was before the replay).
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Feeds every input due by the clock's time now. The caller moves the clock.
    void feedDue();
    // The virtual time (microseconds) of the next thing to do: the next input, else the end.
    int64_t nextDue() const;
    bool done() const;
    // Moves the virtual clock on by `micros` (never past the run's end), feeding the inputs
    // that fall due on the way (the window moves it by real time).
    void drive(int64_t micros);
    // Moves the virtual clock to the run's end, feeding the inputs on the way, and checks the
    // end: "" when the run ended as recorded, else how it differs.
    std::string playToEnd();
    // "" when the run has ended as recorded (after the end time), else how it differs.
    std::string check() const;

  private:
    bool runPlaying() const;
    replay::Run run_;
    int64_t startUs_ = 0;
    size_t next_ = 0;
    std::vector<std::array<int, 3>> levels_;
    GoodsRecord goods_;
    bool heldBefore_ = false;
    std::optional<replay::Run> lastBefore_;
};
