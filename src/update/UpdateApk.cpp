/*
 * Forwards a package path to one shared extension context; while that is empty, each new bridge
 * tries to open it.
 */
#include "update/UpdateApk.hpp"

std::shared_ptr<rt::ExtensionContext> UpdateApk::extContext;

UpdateApk::UpdateApk() {
    if (!extContext) extContext = rt::Extensions::createContext(ExtensionId);
}

void UpdateApk::update(const std::string& path) {
    if (extContext) extContext->call(FunctionName, path);
}
