#pragma once
// The three shipped levels as level strings, embedded at build time from src/world/levels/.

#include <string>

class Levels {
  public:
    static const std::string Level1;
    static const std::string Level2;
    static const std::string Level3;

    // The string named "Level" followed by levelNumber + 1, or nullptr when there is none (only
    // level numbers 0, 1 and 2 exist).
    static const std::string* forLevel(int levelNumber);
};
