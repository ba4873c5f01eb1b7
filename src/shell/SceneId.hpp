#pragma once
// The scenes by name. A scene's number is its place in the root's scene table and what the
// headless driver's `scene N` takes; every scene change goes through GameSceneControl with one
// of these.

enum class SceneId : int {
    Intro = 0,          // the maker's intro clip
    Title = 1,          // the title
    ModeSelect = 2,     // the mode select
    LevelSelect = 3,    // the level select
    LevelRun = 4,       // the level run
    AdventureMenu = 5,  // the adventure menu
    AdventureRun = 6,   // the adventure run
    OtherGames = 7,     // the other games screen
};

// How many scenes the game's table holds.
constexpr int kSceneCount = 8;

constexpr int sceneNumber(SceneId id) { return static_cast<int>(id); }
