#pragma once
// The headless driver: runs the real game on virtual time, the software renderer and the
// recording sound backend, reading one command per line and answering state queries as JSON
// lines. The project's end-to-end test interface; its commands and state are documented in
// the README and kept stable.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "runtime/Runtime.hpp"

struct HeadlessOptions {
    std::filesystem::path dataDir;       // empty: the user's data folder
    std::filesystem::path documentsDir;  // empty: the user's documents folder
    std::filesystem::path assetsDir;     // empty: the runtime's default
    bool debugOverlay = false;
    std::string updateUrl;         // the update descriptor's address instead of the compiled-in one
    std::string caFile;            // an extra certificate authority (a local test server)
    std::optional<uint64_t> seed;  // the random source's seed; none: RuntimeConfig::kFixedSeed
};

// The runtime configuration of a headless run (also what the tests use).
rt::RuntimeConfig headlessConfig(const HeadlessOptions& opt);

class HeadlessDriver {
  public:
    // Runs the script from in to its end, a quit, or the game's exit; answers go to out, errors
    // to err. Returns the process exit code: 0 done, 1 a command failed (a screenshot could not
    // be written), 2 a malformed command.
    static int run(const HeadlessOptions& opt, std::istream& in, std::ostream& out,
                   std::ostream& err);

    // The most one command may move the clock: one virtual day (a script asking more is
    // malformed: a run of a day already takes a long while in real time).
    static constexpr int64_t kMaxAdvanceMicros = int64_t(24) * 3600 * 1000 * 1000;
    // The longest command line (on a script file and on standard input alike): a longer one is
    // malformed, and no more than this of it is kept in memory.
    static constexpr size_t kMaxLineBytes = 4096;
    // The same on the runtime and game that exist already (the fuzz target keeps one for many
    // scripts), with a bound of its own.
    static int runOn(std::istream& in, std::ostream& out, std::ostream& err,
                     int64_t maxAdvanceMicros = kMaxAdvanceMicros);
};
