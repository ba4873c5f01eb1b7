#pragma once
// Native extensions, looked up by id at run time; absence is tolerated.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace rt {

class ExtensionContext {
  public:
    explicit ExtensionContext(std::map<std::string, std::function<void(const std::string&)>> fns)
        : fns_(std::move(fns)) {}
    // Calls a named function with a text argument; false when the function does not exist.
    bool call(const std::string& function, const std::string& arg) const;

  private:
    std::map<std::string, std::function<void(const std::string&)>> fns_;
};

class Extensions {
  public:
    using Functions = std::map<std::string, std::function<void(const std::string&)>>;
    // Makes an extension available under an id (the platform's own, or a test's recorder).
    static void registerExtension(const std::string& id, Functions fns);
    static void unregisterExtension(const std::string& id);
    // Opens a context of the extension, or nullptr when no extension has that id.
    static std::shared_ptr<ExtensionContext> createContext(const std::string& id);
};

}  // namespace rt
