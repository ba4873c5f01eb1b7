// SQLite behind the key-value store. Each set() is its own transaction with synchronous=FULL in
// WAL mode, followed by a checkpoint: when it returns the value is in the main file, and a crash
// at any instant leaves the old or the new value. A file is judged by whether SQLite can read
// all of it; one it cannot read is never touched here (not deleted, not overwritten, not moved):
// the store then keeps values in memory for this run and says what it found, and the caller
// decides whether to set the file aside. Only a regular file is opened, never through a link: a
// FIFO would hang the open, and a link could lead the writes out of the data folder.

#include "runtime/Store.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#define PLUMEROC_STORE_LOCK 1
#endif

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

// Why SQLite failed, in words: its own message, except that a full disk is called so (SQLite
// often reports one as a plain I/O error, with ENOSPC behind it).
std::string sqliteWhy(sqlite3* db) {
    if (!db) return "out of memory";
    int primary = sqlite3_extended_errcode(db) & 0xff;
    int sys = sqlite3_system_errno(db);
    if (primary == SQLITE_FULL || sys == ENOSPC
#ifdef EDQUOT
        || sys == EDQUOT
#endif
    )
        return "the disk is full";
    return sqlite3_errmsg(db);
}

// The exclusive hold of one store file by this program: a flock on "<file>.lock" beside it,
// which the system lets go of however the program ends. Stores of the same file in one process
// share it, so the program can open its own store twice.
class StoreLock {
  public:
    ~StoreLock() {
#ifdef PLUMEROC_STORE_LOCK
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    // The hold, or null: heldElsewhere says whether another program holds it (otherwise no lock
    // could be had here, a read-only folder say, and the store goes on without one).
    static std::shared_ptr<StoreLock> take(const fs::path& file, bool& heldElsewhere) {
        heldElsewhere = false;
#ifdef PLUMEROC_STORE_LOCK
        static std::mutex mutex;
        static std::map<std::string, std::weak_ptr<StoreLock>> held;
        std::error_code ec;
        fs::path abs = fs::absolute(file, ec);
        std::string key = (ec ? file : abs).lexically_normal().string();
        std::lock_guard<std::mutex> guard(mutex);
        if (auto live = held[key].lock()) return live;
        std::string lockFile = file.string() + ".lock";
        // Never through a link, and never waiting on a FIFO someone put there.
        const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | flags, 0644);
        // A lock file made earlier in a folder now read-only still takes a lock read-only.
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(lockFile.c_str(), O_RDONLY | flags);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            heldElsewhere = errno == EWOULDBLOCK;
            ::close(fd);
            return nullptr;
        }
        auto lock = std::shared_ptr<StoreLock>(new StoreLock(fd));
        held[key] = lock;
        return lock;
#else
        (void)file;
        return nullptr;
#endif
    }

  private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

class MemoryStore : public KeyValueStore {
  public:
    MemoryStore(Status status, std::string error, std::map<std::string, std::string> values,
                std::shared_ptr<StoreLock> lock = nullptr)
        : status_(status),
          error_(std::move(error)),
          values_(std::move(values)),
          lock_(std::move(lock)) {}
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
    std::shared_ptr<StoreLock> lock_;  // kept while the caller sets a file aside
};

// Every row, keys as text; rows with a TEXT key come last, so they win over a twin of another
// type when read into a map.
constexpr const char* kAllRows =
    "SELECT CAST(key AS TEXT), value FROM kv ORDER BY typeof(key) = 'text'";

// Codes that say the file itself is not a readable database, as opposed to a folder or lock or
// resource problem that leaves the file as good as it was.
bool isDamageCode(int extended) {
    int primary = extended & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_RANGE || extended == SQLITE_IOERR_SHORT_READ;
}

class SqliteStore : public KeyValueStore {
  public:
    SqliteStore(sqlite3* db, fs::path file, Status status, std::shared_ptr<StoreLock> lock)
        : db_(db), file_(std::move(file)), status_(status), lock_(std::move(lock)) {}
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
        // Keys by their text whatever their stored type (another program may have written a
        // BLOB key); the game's own TEXT row wins over a twin of another type.
        if (!prep("SELECT value FROM kv WHERE CAST(key AS TEXT) = ?1 "
                  "ORDER BY typeof(key) = 'text' DESC LIMIT 1",
                  &get_) ||
            !prep("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                  &set_) ||
            !prep("DELETE FROM kv WHERE CAST(key AS TEXT) = ?1", &del_) || !prep(kAllRows, &all_))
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
        error_ = std::string(what) + " " + file_.string() + ": " + sqliteWhy(db_);
        return false;
    }
    bool noteError(const char* what) const {
        error_ = std::string(what) + " " + file_.string() + ": " + sqliteWhy(db_);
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
    std::shared_ptr<StoreLock> lock_;
};

std::string blobText(sqlite3_stmt* st, int i) {
    const void* p = sqlite3_column_blob(st, i);
    return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(st, i)))
             : std::string();
}

std::unique_ptr<KeyValueStore> memoryOnly(KeyValueStore::Status status, const std::string& why,
                                          std::map<std::string, std::string> values = {},
                                          std::shared_ptr<StoreLock> lock = nullptr) {
    return std::make_unique<MemoryStore>(status, why, std::move(values), std::move(lock));
}

enum class Verdict { Readable, Damaged, Unreadable };

// Reads the whole file the way the game would: SQLite's quick_check, then every key and value.
// Readable fills values (and isView says whether they came from a view in the table's place);
// otherwise why says what went wrong.
Verdict readAll(sqlite3* db, const fs::path& file, std::map<std::string, std::string>& values,
                std::string& why, bool* isView = nullptr) {
    auto failed = [&](const char* what) {
        int code = sqlite3_extended_errcode(db);
        why = std::string(what) + " " + file.string() + ": " + sqliteWhy(db);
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
    if (sqlite3_prepare_v2(db,
                           "SELECT type = 'view' FROM sqlite_master "
                           "WHERE name = 'kv' AND type IN ('table', 'view')",
                           -1, &st, nullptr) != SQLITE_OK)
        return failed("cannot read");
    rc = sqlite3_step(st);
    bool found = rc == SQLITE_ROW;
    if (found && isView) *isView = sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed("cannot read");
    if (!found) return Verdict::Readable;  // a new database: nothing stored yet
    if (sqlite3_prepare_v2(db, kAllRows, -1, &st, nullptr) != SQLITE_OK)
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

constexpr int kNoFollow = SQLITE_OPEN_NOFOLLOW;

// Reads what a store holds without writing: first through SQLite's usual path (which honours a
// log beside the file); where that cannot work (no shared-memory file can be made in a
// read-only folder), the file alone, as immutable. Closes db.
Verdict readWithoutWriting(sqlite3* db, const fs::path& file,
                           std::map<std::string, std::string>& values, std::string& why,
                           bool& isView) {
    Verdict v = db ? readAll(db, file, values, why, &isView) : Verdict::Unreadable;
    sqlite3_close_v2(db);  // statements of a released store may still be open
    if (v == Verdict::Unreadable) {
        values.clear();
        sqlite3* ro = nullptr;
        std::string uri = "file:" + uriPath(file) + "?immutable=1";
        int rc = sqlite3_open_v2(uri.c_str(), &ro,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kNoFollow, nullptr);
        if (rc == SQLITE_OK)
            v = readAll(ro, file, values, why, &isView);
        else
            why = "cannot open " + file.string() + ": " + sqlite3_errstr(rc);
        sqlite3_close(ro);
    }
    return v;
}

const char* kViewWhy = " keeps its values in a view, not a table";

// A store that cannot be written: read what it holds so the player still sees their progress.
std::unique_ptr<KeyValueStore> readOnly(sqlite3* db, const fs::path& file, std::string why,
                                        std::shared_ptr<StoreLock> lock) {
    std::map<std::string, std::string> values;
    std::string readWhy;
    bool isView = false;
    Verdict v = readWithoutWriting(db, file, values, readWhy, isView);
    if (v == Verdict::Damaged)
        return memoryOnly(KeyValueStore::Status::Damaged, readWhy, {}, std::move(lock));
    if (v == Verdict::Unreadable)
        return memoryOnly(KeyValueStore::Status::Unavailable, why + "; " + readWhy);
    if (isView) why = file.string() + kViewWhy;
    return memoryOnly(KeyValueStore::Status::ReadOnly, why, std::move(values));
}

// Another program holds the store: read what it holds (never judging or touching the file,
// which that program may be writing) and keep it in memory.
std::unique_ptr<KeyValueStore> heldElsewhere(const fs::path& file) {
    std::string why = "another copy of the game holds " + file.string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | kNoFollow, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }
    if (db) sqlite3_busy_timeout(db, 2000);
    std::map<std::string, std::string> values;
    std::string readWhy;
    bool isView = false;
    if (readWithoutWriting(db, file, values, readWhy, isView) != Verdict::Readable) {
        values.clear();
        why += " (its progress could not be read: " + readWhy + ")";
    }
    return memoryOnly(KeyValueStore::Status::Locked, why, std::move(values));
}

// What stands at a path where a store file or its journal belongs; empty when nothing does or
// a regular file does.
enum class Odd { None, Link, InTheWay };
Odd oddFileAt(const fs::path& p, std::string& what) {
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    if (ec) return Odd::None;  // nothing there (or nothing that can be looked at)
    switch (st.type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular:
            return Odd::None;
        case fs::file_type::symlink:
            what = "a symbolic link";
            return Odd::Link;
        case fs::file_type::directory:
            what = "a directory";
            break;
        case fs::file_type::fifo:
            what = "a FIFO";
            break;
        case fs::file_type::socket:
            what = "a socket";
            break;
        case fs::file_type::block:
        case fs::file_type::character:
            what = "a device";
            break;
        default:
            what = "something other than a file";
            break;
    }
    return Odd::InTheWay;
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
    // Anything but a regular file in the store's place, or a journal's, is never opened.
    std::string linkWhy;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path p = file.string() + suffix;
        std::string what;
        Odd odd = oddFileAt(p, what);
        std::string where = *suffix ? "its journal " + p.string() : "the store " + p.string();
        if (odd == Odd::InTheWay)
            return memoryOnly(Status::InTheWay, what + " stands where " + where + " should be");
        if (odd == Odd::Link && linkWhy.empty())
            linkWhy = what + " stands where " + where + " should be";
    }
    if (!linkWhy.empty()) return memoryOnly(Status::Link, linkWhy);
    bool lockedElsewhere = false;
    auto lock = StoreLock::take(file, lockedElsewhere);
    if (lockedElsewhere) return heldElsewhere(file);
    // A file of no bytes holds nothing (unless a log beside it does, which SQLite then reads).
    bool wasEmpty = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec &&
                    !fs::exists(file.string() + "-wal", ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        file.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | kNoFollow, nullptr);
    if (rc != SQLITE_OK) {
        std::string why =
            "cannot open " + file.string() + ": " + (db ? sqliteWhy(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        if (fs::exists(file, ec)) return readOnly(nullptr, file, why, lock);
        return memoryOnly(Status::Unavailable, why);
    }
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1)
        return readOnly(db, file, file.string() + " is read-only", lock);
    std::map<std::string, std::string> values;
    std::string why;
    bool isView = false;
    switch (readAll(db, file, values, why, &isView)) {
        case Verdict::Readable:
            break;
        case Verdict::Damaged:
            sqlite3_close(db);
            return memoryOnly(Status::Damaged, why, {}, lock);
        case Verdict::Unreadable:
            return readOnly(db, file, why, lock);
    }
    // A view in the table's place can be read but not written: keep what it shows.
    if (isView) return readOnly(db, file, file.string() + kViewWhy, lock);
    auto store =
        std::make_unique<SqliteStore>(db, file, wasEmpty ? Status::WasEmpty : Status::Ok, lock);
    if (!store->prepare()) {
        if (store->damaged()) return memoryOnly(Status::Damaged, store->lastError(), {}, lock);
        // Readable but not writable here (a read-only folder): keep what it holds.
        return readOnly(store->release(), file, store->lastError(), lock);
    }
    return store;
}

}  // namespace rt
