#pragma once
// Where the game's assets are: the one lookup every start goes through.
//
// In order: the folder named on the command line (--assets-dir), $PLUMEROC_ASSETS, "assets"
// beside the executable (the build tree), then "../share/plumeroc" from the executable's folder
// (an installed tree: /usr/games/plumeroc reads /usr/share/plumeroc). The current folder is
// never searched: a game started from anywhere finds the same assets. A place counts when it
// is a folder holding at least one picture (a .png file); one that does not is passed over.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct AssetsPlaces {
    std::filesystem::path given;       // --assets-dir; empty: not given
    std::optional<std::string> env;    // $PLUMEROC_ASSETS; none or empty: not set
    std::filesystem::path executable;  // the running program's file
};

struct AssetsSearch {
    std::filesystem::path folder;       // empty: none found
    std::vector<std::string> searched;  // each place tried, with why it was passed over
    // One line naming every place searched (for when none was found).
    std::string failure() const;
    // Lines for the places passed over before the one found (an explicit choice that did not
    // hold assets is worth saying).
    std::vector<std::string> passedOver;
};

// The places of this process: `given`, the environment, /proc/self/exe.
AssetsPlaces assetsPlaces(const std::filesystem::path& given = {});
AssetsSearch findAssetsFolder(const AssetsPlaces& places);

}  // namespace rt
