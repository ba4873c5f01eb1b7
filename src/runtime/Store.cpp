// SQLite behind the key-value store. Each set() is its own transaction with synchronous=FULL in
// WAL mode, followed by a checkpoint: when it returns the value is in the main file, and a crash
// at any instant leaves the old or the new value. A file is judged by whether SQLite can read
// all of it; one it cannot read is never touched here (not deleted, not overwritten, not moved):
// the store then keeps values in memory for this run and says what it found, and the caller
// decides whether to set the file aside.

#include "runtime/Store.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>
#include <utility>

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
    MemoryStore(Status status, std::string error, std::map<std::string, std::string> values)
        : status_(status), error_(std::move(error)), values_(std::move(values)) {}
    bool ok() const override { return false; }
    Status status() const override { return status_; }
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
    Status status_;
    std::string error_;
    std::map<std::string, std::string> values_;
};

// Codes that say the file itself is not a readable database, as opposed to a folder or lock or
// resource problem that leaves the file as good as it was.
bool isDamageCode(int extended) {
    int primary = extended & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_RANGE || extended == SQLITE_IOERR_SHORT_READ;
}

class SqliteStore : public KeyValueStore {
  public:
    SqliteStore(sqlite3* db, fs::path file, Status status)
        : db_(db), file_(std::move(file)), status_(status) {}
    ~SqliteStore() override {
        sqlite3_finalize(get_);
        sqlite3_finalize(set_);
        sqlite3_finalize(del_);
        sqlite3_finalize(all_);
        sqlite3_close(db_);
    }

    // Sets the file up for writing and prepares the statements; false (with error() and
    // damaged() saying whether the file itself is at fault) if it cannot be used.
    bool prepare() {
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);";
        if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed("cannot use");
        // journal_mode answers "wal" only when the log could be made (not in a read-only folder).
        if (!walEnabled()) {
            error_ = "cannot keep a write-ahead log beside " + file_.string();
            return false;
        }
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
    Status status() const override { return status_; }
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
        checkpoint();
        return true;
    }

    bool setAll(const std::map<std::string, std::string>& values) override {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return noteError("cannot write");
        for (const auto& [key, value] : values) {
            Reset r{set_};
            sqlite3_bind_text(set_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(set_, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(set_) != SQLITE_DONE) {
                noteError("cannot write");
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            noteError("cannot write");
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        checkpoint();
        return true;
    }

    bool remove(const std::string& key) override {
        Reset r{del_};
        sqlite3_bind_text(del_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(del_) != SQLITE_DONE) return noteError("cannot write");
        checkpoint();
        return true;
    }

    std::string lastError() const { return error_; }
    bool damaged() const { return isDamageCode(sqlite3_extended_errcode(db_)); }
    sqlite3* release() { return std::exchange(db_, nullptr); }

  private:
    bool walEnabled() {
        sqlite3_stmt* st = nullptr;
        bool wal = false;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            wal = mode && std::string(mode) == "wal";
        }
        sqlite3_finalize(st);
        return wal;
    }
    // Carries the committed write from the log into the main file and empties the log. The
    // write is durable already (in the log); a failure here only leaves it there until the next.
    void checkpoint() {
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
            SQLITE_OK)
            noteError("cannot checkpoint");
    }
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
    Status status_;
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

std::unique_ptr<KeyValueStore> memoryOnly(KeyValueStore::Status status, const std::string& why,
                                          std::map<std::string, std::string> values = {}) {
    return std::make_unique<MemoryStore>(status, why, std::move(values));
}

enum class Verdict { Readable, Damaged, Unreadable };

// Reads the whole file the way the game would: SQLite's quick_check, then every key and value.
// Readable fills values; otherwise why says what went wrong.
Verdict readAll(sqlite3* db, const fs::path& file, std::map<std::string, std::string>& values,
                std::string& why) {
    auto failed = [&](const char* what) {
        int code = sqlite3_extended_errcode(db);
        why = std::string(what) + " " + file.string() + ": " + sqlite3_errmsg(db);
        return isDamageCode(code) ? Verdict::Damaged : Verdict::Unreadable;
    };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return failed("cannot check");
    std::string verdict;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (verdict.empty() && text) verdict = text;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failed("cannot check");
    if (verdict != "ok") {
        why = file.string() + " failed its check: " + verdict.substr(0, 200);
        return Verdict::Damaged;
    }
    bool hasTable = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                           -1, &st, nullptr) != SQLITE_OK)
        return failed("cannot read");
    rc = sqlite3_step(st);
    hasTable = rc == SQLITE_ROW;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed("cannot read");
    if (!hasTable) return Verdict::Readable;  // a new database: nothing stored yet
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) != SQLITE_OK)
        return failed("cannot read");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) values[blobText(st, 0)] = blobText(st, 1);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failed("cannot read");
    return Verdict::Readable;
}

// SQLite's file names want '%' and '?' escaped in a URI; the data folder could hold either.
std::string uriPath(const fs::path& p) {
    std::string out;
    for (char c : p.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// A store that cannot be written: read what it holds so the player still sees their progress.
// First through SQLite's usual path (which honours a log beside the file); where that cannot
// work (no shared-memory file can be made in a read-only folder), the file alone, as immutable.
std::unique_ptr<KeyValueStore> readOnly(sqlite3* db, const fs::path& file, std::string why) {
    std::map<std::string, std::string> values;
    std::string readWhy;
    Verdict v = db ? readAll(db, file, values, readWhy) : Verdict::Unreadable;
    sqlite3_close_v2(db);  // statements of a released store may still be open
    if (v == Verdict::Unreadable) {
        values.clear();
        sqlite3* ro = nullptr;
        std::string uri = "file:" + uriPath(file) + "?immutable=1";
        int rc = sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK)
            v = readAll(ro, file, values, readWhy);
        else
            readWhy = "cannot open " + file.string() + ": " + sqlite3_errstr(rc);
        sqlite3_close(ro);
    }
    if (v == Verdict::Damaged) return memoryOnly(KeyValueStore::Status::Damaged, readWhy);
    if (v == Verdict::Unreadable)
        return memoryOnly(KeyValueStore::Status::Unavailable, why + "; " + readWhy);
    return memoryOnly(KeyValueStore::Status::ReadOnly, why, std::move(values));
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::memory(std::string why) {
    return std::make_unique<MemoryStore>(Status::Unavailable, std::move(why),
                                         std::map<std::string, std::string>{});
}

fs::path KeyValueStore::fileFor(const fs::path& dataDir, const std::string& name) {
    return dataDir / (safeFileName(name) + ".sqlite");
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& dataDir,
                                                   const std::string& name) {
    fs::path file = fileFor(dataDir, name);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec)
        return memoryOnly(Status::Unavailable,
                          "cannot create " + dataDir.string() + ": " + ec.message());
    if (fs::is_directory(file, ec))
        return memoryOnly(Status::InTheWay, file.string() + " is a directory, not a store");
    // A file of no bytes holds nothing (unless a log beside it does, which SQLite then reads).
    bool wasEmpty = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec &&
                    !fs::exists(file.string() + "-wal", ec);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why =
            "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        if (fs::exists(file, ec)) return readOnly(nullptr, file, why);
        return memoryOnly(Status::Unavailable, why);
    }
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1)
        return readOnly(db, file, file.string() + " is read-only");
    std::map<std::string, std::string> values;
    std::string why;
    switch (readAll(db, file, values, why)) {
        case Verdict::Readable:
            break;
        case Verdict::Damaged:
            sqlite3_close(db);
            return memoryOnly(Status::Damaged, why);
        case Verdict::Unreadable:
            return readOnly(db, file, why);
    }
    auto store = std::make_unique<SqliteStore>(db, file, wasEmpty ? Status::WasEmpty : Status::Ok);
    if (!store->prepare()) {
        if (store->damaged()) return memoryOnly(Status::Damaged, store->lastError());
        // Readable but not writable here (a read-only folder): keep what it holds.
        return readOnly(store->release(), file, store->lastError());
    }
    return store;
}

}  // namespace rt
