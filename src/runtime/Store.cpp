// SQLite behind the key-value store. Each set() is its own transaction with synchronous=FULL in
// WAL mode: when it returns the value is on disk, and a crash at any instant leaves the old or
// the new value. A file that cannot be opened or is not a database is never touched (not
// deleted, not overwritten, not moved): the store then keeps values in memory for this run, so
// the game goes on and the player's old file is still there to be recovered.

#include "runtime/Store.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

namespace {

// The store's name becomes a file name: only a plain name inside the data folder.
std::string safeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        out += plain ? c : '_';
    }
    if (out.empty()) out = "store";
    if (out[0] == '.') out[0] = '_';  // no hidden files, no "." or ".."
    return out;
}

class MemoryStore : public KeyValueStore {
  public:
    MemoryStore(std::string error, std::map<std::string, std::string> values)
        : error_(std::move(error)), values_(std::move(values)) {}
    bool ok() const override { return false; }
    const std::string& error() const override { return error_; }
    fs::path file() const override { return {}; }
    std::optional<std::string> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> all() const override { return values_; }
    bool set(const std::string& key, const std::string& value) override {
        values_[key] = value;
        return true;
    }
    bool remove(const std::string& key) override {
        values_.erase(key);
        return true;
    }

  private:
    std::string error_;
    std::map<std::string, std::string> values_;
};

class SqliteStore : public KeyValueStore {
  public:
    SqliteStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}
    ~SqliteStore() override {
        sqlite3_finalize(get_);
        sqlite3_finalize(set_);
        sqlite3_finalize(del_);
        sqlite3_finalize(all_);
        sqlite3_close(db_);
    }

    // Prepares the statements; false (with error()) if the file is not a usable database.
    bool prepare() {
        const char* setup =
#ifdef __EMSCRIPTEN__
            // The page saves the folder to IndexedDB as one snapshot between two writes: one
            // file, with no log beside it that a snapshot could pair with the wrong database.
            "PRAGMA journal_mode=DELETE;"
#else
            "PRAGMA journal_mode=WAL;"
#endif
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);";
        if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed("cannot use");
        auto prep = [&](const char* sql, sqlite3_stmt** st) {
            return sqlite3_prepare_v2(db_, sql, -1, st, nullptr) == SQLITE_OK;
        };
        if (!prep("SELECT value FROM kv WHERE key = ?1", &get_) ||
            !prep("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                  &set_) ||
            !prep("DELETE FROM kv WHERE key = ?1", &del_) ||
            !prep("SELECT key, value FROM kv", &all_))
            return failed("cannot use");
        return true;
    }

    bool ok() const override { return true; }
    const std::string& error() const override { return error_; }
    fs::path file() const override { return file_; }

    std::optional<std::string> get(const std::string& key) const override {
        Reset r{get_};
        sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) return column(get_, 0);
        if (rc != SQLITE_DONE) noteError("cannot read");
        return std::nullopt;
    }

    std::map<std::string, std::string> all() const override {
        Reset r{all_};
        std::map<std::string, std::string> out;
        int rc;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) out[column(all_, 0)] = column(all_, 1);
        if (rc != SQLITE_DONE) noteError("cannot read");
        return out;
    }

    bool set(const std::string& key, const std::string& value) override {
        Reset r{set_};
        sqlite3_bind_text(set_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(set_, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(set_) != SQLITE_DONE) return noteError("cannot write");
        return true;
    }

    bool remove(const std::string& key) override {
        Reset r{del_};
        sqlite3_bind_text(del_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(del_) != SQLITE_DONE) return noteError("cannot write");
        return true;
    }

    std::string lastError() const { return error_; }

  private:
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    };
    static std::string column(sqlite3_stmt* st, int i) {
        const void* p = sqlite3_column_blob(st, i);
        int n = sqlite3_column_bytes(st, i);
        return p ? std::string(static_cast<const char*>(p), size_t(n)) : std::string();
    }
    bool failed(const char* what) {
        error_ = std::string(what) + " " + file_.string() + ": " + sqlite3_errmsg(db_);
        return false;
    }
    bool noteError(const char* what) const {
        error_ = std::string(what) + " " + file_.string() + ": " + sqlite3_errmsg(db_);
        std::fprintf(stderr, "store: %s\n", error_.c_str());
        return false;
    }
    sqlite3* db_;
    fs::path file_;
    mutable std::string error_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

std::string blobText(sqlite3_stmt* st, int i) {
    const void* p = sqlite3_column_blob(st, i);
    return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(st, i)))
             : std::string();
}

std::unique_ptr<KeyValueStore> memoryOnly(const std::string& why,
                                          std::map<std::string, std::string> values = {}) {
    std::fprintf(stderr, "store: %s; keeping values in memory only for this run\n", why.c_str());
    return std::make_unique<MemoryStore>(why, std::move(values));
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::memory(std::string why) {
    return std::make_unique<MemoryStore>(std::move(why), std::map<std::string, std::string>{});
}

fs::path KeyValueStore::fileFor(const fs::path& dataDir, const std::string& name) {
    return dataDir / (safeFileName(name) + ".sqlite");
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& dataDir,
                                                   const std::string& name) {
    fs::path file = fileFor(dataDir, name);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return memoryOnly("cannot create " + dataDir.string() + ": " + ec.message());
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why =
            "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return memoryOnly(why);
    }
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Write-protected: carry what it holds into this run's memory, and leave the file alone.
        std::map<std::string, std::string> values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) values[blobText(st, 0)] = blobText(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return memoryOnly(file.string() + " is read-only", std::move(values));
    }
    auto store = std::make_unique<SqliteStore>(db, file);
    if (!store->prepare()) return memoryOnly(store->lastError());
    return store;
}

}  // namespace rt
