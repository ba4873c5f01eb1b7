/*
 * Keeps a process-wide table of extensions by id and opens contexts that call their functions by
 * name.
 */
#include "runtime/Extensions.hpp"

namespace rt {

namespace {
std::map<std::string, Extensions::Functions>& registry() {
    // Built on first use, so registering during static initialisation works too.
    static std::map<std::string, Extensions::Functions> r;
    return r;
}
}  // namespace

bool ExtensionContext::call(const std::string& function, const std::string& arg) const {
    auto it = fns_.find(function);
    if (it == fns_.end() || !it->second) return false;
    // A copy: the function may unregister its own extension while it runs.
    auto fn = it->second;
    fn(arg);
    return true;
}

void Extensions::registerExtension(const std::string& id, Functions fns) {
    // Registering an id again replaces its whole function table.
    registry()[id] = std::move(fns);
}

void Extensions::unregisterExtension(const std::string& id) { registry().erase(id); }

std::shared_ptr<ExtensionContext> Extensions::createContext(const std::string& id) {
    auto it = registry().find(id);
    if (it == registry().end()) return nullptr;
    // The context gets its own copy of the table, so later registry changes do not reach it.
    return std::make_shared<ExtensionContext>(it->second);
}

}  // namespace rt
