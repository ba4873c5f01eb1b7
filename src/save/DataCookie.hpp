#pragma once
// A named persistent store seen as one record of keys and text values. Edit the record from
// getData(), then flush() writes what changed, at once and durably: each key is written in
// its own transaction, so a crash at any instant leaves every key with its last complete value.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class KeyValueStore;
}

class DataCookie {
  public:
    // Opens the store of that name in the runtime's data folder (memory only, with one line on
    // stderr, if no runtime exists).
    explicit DataCookie(const std::string& name);
    // Opens the store of that name in the given folder.
    DataCookie(const std::filesystem::path& dataDir, const std::string& name);
    ~DataCookie();
    DataCookie(const DataCookie&) = delete;
    DataCookie& operator=(const DataCookie&) = delete;

    // The record: key -> stored text. Reads and writes like a map; nothing reaches the disk
    // before flush().
    std::map<std::string, std::string>& getData() { return data_; }

    // Writes every key that changed since the last flush (and removes erased ones). True when
    // all of them are on disk; false otherwise, in which case
    // the record keeps its new values and the next flush tries again. Writes nothing to stderr:
    // the caller reports.
    bool flush();
    // The same for one key only.
    bool flushKey(const std::string& key);
    // The given keys (each present in the record) in one transaction: all or none are written.
    bool flushTogether(const std::vector<std::string>& keys);

    // False when the values live in memory only for this run (the store could not be opened).
    bool persistent() const;
    // True when another running copy of the game holds the store: this one shows what it saved
    // and keeps its own progress in memory.
    bool heldByAnotherCopy() const;
    // Why the last write failed (or why the store is in memory only).
    const std::string& lastError() const;
    // The file behind the store (empty when memory only).
    std::filesystem::path file() const;

  private:
    void open(const std::filesystem::path& dataDir, const std::string& name);

    std::unique_ptr<rt::KeyValueStore> store_;
    std::map<std::string, std::string> data_;   // what the game sees
    std::map<std::string, std::string> saved_;  // what the store holds
};
