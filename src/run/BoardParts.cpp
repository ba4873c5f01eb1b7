/*
 * Forwards effect names to SOUND::_root, sparing the boards a null check.
 */
#include "run/BoardParts.hpp"

#include "sound/SOUND.hpp"

namespace board_parts {

void playSound(const char* name) {
    if (SOUND::_root) SOUND::_root->PlaySound(name);
}

}  // namespace board_parts
