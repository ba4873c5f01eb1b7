#pragma once
// The player's fullscreen choice, kept under a key of its own in the progress store beside the
// level and goods keys (which it never touches; an older build ignores it). Applied when the
// store opens at start, and written again at each change.

#include <string>

class DataCookie;

class FullscreenChoice {
  public:
    static inline const std::string Key = "fullscreen";
    // Reads the choice from the store and applies it, then keeps the store up to date with the
    // runtime's changes. Anything but "1" or "0" under the key counts as windowed and is left
    // as it is until the next change.
    static void attach(DataCookie& cookie);
};
