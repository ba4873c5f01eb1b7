#pragma once
// The native extensions the Android activity offers, registered with rt::Extensions by the
// window backend before the game is built. Android only.

namespace rt::sdl {

// "com.zarn.UpdateAPK" with "updateAPK(path)": starts the system's package installer for a file.
void registerAndroidExtensions();

}  // namespace rt::sdl
