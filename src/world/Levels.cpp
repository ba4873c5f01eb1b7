/*
 * Turns a level number into a pointer to one of the shared static level strings.
 */
#include "world/Levels.hpp"

const std::string* Levels::forLevel(int levelNumber) {
    switch (levelNumber) {
        case 0:
            return &Level1;
        case 1:
            return &Level2;
        case 2:
            return &Level3;
        default:
            return nullptr;
    }
}
