#include "save/DataCookie.hpp"

#include <chrono>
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

// Moves a damaged store file and its journal files to "<file>.broken-<unix time>" (plus the
// journal's own suffix), so a fresh store can take its place and nothing of the old one is lost.
// Returns the new name, or empty with why.
fs::path moveAside(const fs::path& file, std::string& why) {
    std::string suffix = ".broken-" + std::to_string(unixTime());
    fs::path target = file.string() + suffix;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = file.string() + suffix + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    // A log left beside the old file must not be read into the new one.
    for (const char* journal : rt::KeyValueStore::kJournalSuffixes) {
        fs::path j = file.string() + journal;
        if (fs::exists(fs::symlink_status(j, ec))) fs::rename(j, target.string() + journal, ec);
        if (ec) fs::remove(j, ec);
    }
    return target;
}

// Sets aside every symbolic link standing where the store or its journals belong, as links
// (never followed, their targets untouched). Returns what was set aside, or empty with why.
std::vector<fs::path> moveLinksAside(const fs::path& file, std::string& why) {
    std::vector<fs::path> moved;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path aside = moveAside(file, why);
        if (aside.empty()) return {};
        moved.push_back(aside);
    }
    for (const char* journal : rt::KeyValueStore::kJournalSuffixes) {
        fs::path j = file.string() + journal;
        if (!fs::is_symlink(fs::symlink_status(j, ec))) continue;
        fs::path aside = j.string() + ".broken-" + std::to_string(unixTime());
        fs::rename(j, aside, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        moved.push_back(aside);
    }
    return moved;
}

const char* kMemoryOnly = "progress is kept in memory only for this run";

// Once the old file is set aside: a fresh store in its place, ending the line that says so.
std::unique_ptr<rt::KeyValueStore> startAfresh(const fs::path& dataDir, const std::string& name) {
    auto store = rt::KeyValueStore::open(dataDir, name);
    if (store->ok())
        std::cerr << " and started a new one\n";
    else
        std::cerr << "; a new one could not be started (" << store->error() << "), so "
                  << kMemoryOnly << "\n";
    return store;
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
    using Status = rt::KeyValueStore::Status;
    store_ = rt::KeyValueStore::open(dataDir, name);
    fs::path file = rt::KeyValueStore::fileFor(dataDir, name);
    // Exactly one line for each outcome other than a healthy store.
    switch (store_->status()) {
        case Status::Ok:
            break;
        case Status::WasEmpty:
            std::cerr << "DataCookie: the store " << file << " was empty; started a new one\n";
            break;
        case Status::Damaged: {
            // Not readable as a store any more: set it aside and start afresh, so this run's
            // progress can be saved and the old file is still there to be looked at.
            std::string why = store_->error(), moveWhy;
            fs::path aside = moveAside(file, moveWhy);
            if (aside.empty()) {
                std::cerr << "DataCookie: the store " << file << " is damaged (" << why
                          << ") and could not be moved aside (" << moveWhy << "); " << kMemoryOnly
                          << "\n";
                break;
            }
            std::cerr << "DataCookie: the store " << file << " was not readable (" << why
                      << "); kept it as " << aside;
            store_ = startAfresh(dataDir, name);
            break;
        }
        case Status::Link: {
            // Never followed: a link could lead the writes out of the data folder.
            std::string why = store_->error(), moveWhy;
            auto moved = moveLinksAside(file, moveWhy);
            if (moved.empty()) {
                std::cerr << "DataCookie: " << why << " and it could not be moved aside ("
                          << moveWhy << "); " << kMemoryOnly << "\n";
                store_ = rt::KeyValueStore::memory(why);
                break;
            }
            std::cerr << "DataCookie: " << why << "; kept the link as " << moved.front()
                      << " without following it";
            store_ = startAfresh(dataDir, name);
            break;
        }
        case Status::ReadOnly:
            std::cerr << "DataCookie: the store " << file << " cannot be written ("
                      << store_->error() << "); "
                      << (store_->all().empty() ? "it shows no saved progress, and "
                                                : "showing the saved progress, but ")
                      << kMemoryOnly << "\n";
            break;
        case Status::Locked:
            std::cerr << "DataCookie: another copy of the game is running on the store " << file
                      << "; showing the saved progress, but " << kMemoryOnly
                      << " (the other copy keeps saving)\n";
            break;
        case Status::InTheWay:
            std::cerr << "DataCookie: " << store_->error() << "; left it alone, and " << kMemoryOnly
                      << "\n";
            break;
        case Status::Unavailable:
            std::cerr << "DataCookie: cannot open the store " << file << " (" << store_->error()
                      << "); " << kMemoryOnly << "\n";
            break;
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

bool DataCookie::flushTogether(const std::vector<std::string>& keys) {
    std::map<std::string, std::string> changed;
    for (const auto& key : keys) {
        auto it = data_.find(key);
        if (it == data_.end()) continue;
        auto was = saved_.find(key);
        if (was == saved_.end() || was->second != it->second) changed[key] = it->second;
    }
    if (changed.empty()) return true;
    if (!store_->setAll(changed)) return false;
    for (auto& [k, v] : changed) saved_[k] = v;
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

const std::string& DataCookie::lastError() const { return store_->error(); }

bool DataCookie::heldByAnotherCopy() const {
    return store_->status() == rt::KeyValueStore::Status::Locked;
}

fs::path DataCookie::file() const { return store_->file(); }
