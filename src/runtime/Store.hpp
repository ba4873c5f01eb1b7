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
    // What open() found. Only Ok and WasEmpty write to disk; the others keep values in memory.
    enum class Status {
        Ok,
        WasEmpty,     // a file of zero bytes: started afresh in its place
        Damaged,      // SQLite cannot read the file (foreign bytes, cut short, a bad page); the
                      // file is left as it was, for the caller to set aside
        ReadOnly,     // readable but not writable (a read-only file or folder, a view in the
                      // table's place): its values are kept in memory
        InTheWay,     // a directory, FIFO, socket or device stands where the file (or one of its
                      // journals) should be: never opened, left alone
        Link,         // a symbolic link stands where the file (or one of its journals) should be:
                      // never followed, for the caller to set aside
        Locked,       // another running program holds the store: its values are read and kept
                      // in memory, and nothing is written
        Unavailable,  // anything else (cannot create the folder, out of resources)
    };

    // Opens (creating) the store of that name under dataDir. A file is judged by whether SQLite
    // can read it (open, quick_check, a read of every key), never by its first bytes. Only a
    // regular file is opened, never through a symbolic link. A store that opens for writing
    // holds an exclusive lock (a file "<store file>.lock" beside it) until the last store of the
    // same file in this process closes, so a second program on the same folder reads the values
    // but never writes them (Locked); where no lock file can be made it goes on without. On failure
    // returns a store that keeps values in memory only, with ok() false, status() saying what
    // was found and error() why. Writes nothing to stderr: the caller reports.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& dataDir,
                                               const std::string& name);
    // A store that keeps values in memory only (ok() false, error() = why).
    static std::unique_ptr<KeyValueStore> memory(std::string why);
    // The journal files SQLite may keep beside a store file; they belong with it.
    static constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};
    // The file open() uses for a store name under dataDir (a plain name inside that folder).
    static std::filesystem::path fileFor(const std::filesystem::path& dataDir,
                                         const std::string& name);
    virtual ~KeyValueStore() = default;

    virtual bool ok() const = 0;
    virtual Status status() const = 0;
    virtual const std::string& error() const = 0;
    // The file behind the store (empty for a memory-only store).
    virtual std::filesystem::path file() const = 0;

    // Keys are matched by their text whatever type they were stored with; where a key stored as
    // text has a twin of another type, the text one is the value.
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual std::map<std::string, std::string> all() const = 0;
    // Durable once it returns true, and in the main file itself (not only in the write-ahead
    // log), so a damaged log loses at most a write in flight; false with error() on failure
    // (nothing is written to stderr: the caller reports).
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
    // Several keys in one transaction: all of them or none reach the file.
    virtual bool setAll(const std::map<std::string, std::string>& values) {
        for (const auto& [k, v] : values)
            if (!set(k, v)) return false;
        return true;
    }
};

}  // namespace rt
