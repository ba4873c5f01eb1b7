#pragma once
// The bridge to the native extension that starts the system's package installer. Every bridge
// object shares one extension context, opened by the first one made; where no installer exists
// (the desktop) the context does not open and update() does nothing. The platform's backend
// registers the extension (on Android, runtime/sdl/AndroidExtensions); the game only looks it up.

#include <memory>
#include <string>

#include "runtime/Extensions.hpp"

class UpdateApk {
  public:
    static constexpr const char* ClassName = "com.zarn.nativeExtensions.UpdateApk";
    static constexpr const char* ExtensionId = "com.zarn.UpdateAPK";
    static constexpr const char* FunctionName = "updateAPK";

    UpdateApk();

    // Starts the installer for the package at this absolute platform path.
    void update(const std::string& path);

    static const std::shared_ptr<rt::ExtensionContext>& context() { return extContext; }
    // Forgets the shared context, so the next bridge opens it again (tests change extensions).
    static void resetContext() { extContext.reset(); }

  private:
    static std::shared_ptr<rt::ExtensionContext> extContext;
};
