#include "update/UpdateApk.hpp"

std::shared_ptr<rt::ExtensionContext> UpdateApk::extContext;

UpdateApk::UpdateApk() {
    static bool platformRegistered = false;
    if (!platformRegistered) {
        platformRegistered = true;
        registerPlatformInstaller();
    }
    if (!extContext) extContext = rt::Extensions::createContext(ExtensionId);
}

void UpdateApk::update(const std::string& path) {
    if (extContext) extContext->call(FunctionName, path);
}

#ifndef __ANDROID__
void registerPlatformInstaller() {}
#endif
