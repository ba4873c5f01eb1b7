#pragma once
// What the run's boards share beyond their pictures and buttons (art/ArtPicture.hpp,
// BtnSprite::fromRow).

namespace board_parts {

// Plays a sound effect through the registry, if there is one.
void playSound(const char* name);

}  // namespace board_parts
