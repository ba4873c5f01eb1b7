#include "save/DataCookie.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "runtime/Runtime.hpp"
#include "runtime/Store.hpp"

namespace fs = std::filesystem;

namespace {

long long unixTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// True when the file exists, is not empty and does not start like an SQLite database: a file
// that was overwritten or damaged, not one that is merely locked or unreadable for a while.
bool isForeignFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return false;
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    if (!in) return true;  // shorter than a database header
    return std::string(head, sizeof head) != std::string("SQLite format 3\0", 16);
}

// Moves a damaged store file (and any journal beside it) to "<file>.broken-<unix time>", so a
// fresh store can take its place and nothing of the old one is lost.
bool moveAside(const fs::path& file) {
    std::string suffix = ".broken-" + std::to_string(unixTime());
    fs::path target = file.string() + suffix;
    for (int n = 2; fs::exists(target); ++n)
        target = file.string() + suffix + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        std::cerr << "DataCookie: cannot move the damaged store " << file
                  << " aside: " << ec.message() << "\n";
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        fs::path j = file.string() + journal;
        if (fs::exists(j, ec)) fs::rename(j, target.string() + journal, ec);
    }
    std::cerr << "DataCookie: the store " << file << " was not readable; kept it as " << target
              << " and started a new one\n";
    return true;
}

}  // namespace

DataCookie::DataCookie(const std::string& name) {
    if (rt::Runtime::exists()) {
        open(rt::Runtime::get().dataDir(), name);
    } else {
        std::cerr << "DataCookie: no runtime, so \"" << name
                  << "\" is kept in memory only for this run\n";
        store_ = rt::KeyValueStore::memory("no runtime");
    }
}

DataCookie::DataCookie(const fs::path& dataDir, const std::string& name) { open(dataDir, name); }

DataCookie::~DataCookie() = default;

void DataCookie::open(const fs::path& dataDir, const std::string& name) {
    store_ = rt::KeyValueStore::open(dataDir, name);
    if (!store_->ok()) {
        // The runtime leaves a file it cannot open untouched. If it is plainly not a store any
        // more, set it aside and start afresh so this run's progress can be saved.
        fs::path file = rt::KeyValueStore::fileFor(dataDir, name);
        if (isForeignFile(file) && moveAside(file)) store_ = rt::KeyValueStore::open(dataDir, name);
    }
    data_ = store_->all();
    saved_ = data_;
}

bool DataCookie::flushKey(const std::string& key) {
    auto it = data_.find(key);
    auto was = saved_.find(key);
    if (it == data_.end()) {
        if (was == saved_.end()) return true;
        if (!store_->remove(key)) return false;
        saved_.erase(was);
        return true;
    }
    if (was != saved_.end() && was->second == it->second) return true;
    if (!store_->set(key, it->second)) return false;
    saved_[key] = it->second;
    return true;
}

bool DataCookie::flush() {
    bool ok = true;
    std::vector<std::string> keys;
    for (const auto& kv : data_) keys.push_back(kv.first);
    for (const auto& kv : saved_)
        if (!data_.count(kv.first)) keys.push_back(kv.first);
    for (const auto& key : keys) ok = flushKey(key) && ok;
    return ok;
}

bool DataCookie::persistent() const { return store_->ok(); }

fs::path DataCookie::file() const { return store_->file(); }
