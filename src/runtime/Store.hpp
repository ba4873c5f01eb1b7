#pragma once
// A persistent key-value store opened by name (SQLite in the data directory). Every write is
// durable when it returns: a crash or power loss at any instant leaves the old or the new value.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rt {

class KeyValueStore {
public:
    // Opens (creating) the store of that name under dataDir. On failure returns a store that
    // keeps values in memory only, with ok() false and error() saying why.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& dataDir,
                                               const std::string& name);
    // A store that keeps values in memory only (ok() false, error() = why).
    static std::unique_ptr<KeyValueStore> memory(std::string why);
    // The file open() uses for a store name under dataDir (a plain name inside that folder).
    static std::filesystem::path fileFor(const std::filesystem::path& dataDir,
                                         const std::string& name);
    virtual ~KeyValueStore() = default;

    virtual bool ok() const = 0;
    virtual const std::string& error() const = 0;
    // The file behind the store (empty for a memory-only store).
    virtual std::filesystem::path file() const = 0;

    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual std::map<std::string, std::string> all() const = 0;
    // Durable once it returns true; false with error() on failure.
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

}  // namespace rt
