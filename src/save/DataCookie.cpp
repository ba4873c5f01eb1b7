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
        if (fs::exists(j, ec)) fs::rename(j, target.string() + journal, ec);
        if (ec) fs::remove(j, ec);
    }
    return target;
}

const char* kMemoryOnly = "progress is kept in memory only for this run";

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
            store_ = rt::KeyValueStore::open(dataDir, name);
            std::cerr << "DataCookie: the store " << file << " was not readable (" << why
                      << "); kept it as " << aside;
            if (store_->ok())
                std::cerr << " and started a new one\n";
            else
                std::cerr << "; a new one could not be started (" << store_->error() << "), so "
                          << kMemoryOnly << "\n";
            break;
        }
        case Status::ReadOnly:
            std::cerr << "DataCookie: the store " << file << " cannot be written ("
                      << store_->error() << "); showing the saved progress, but " << kMemoryOnly
                      << "\n";
            break;
        case Status::InTheWay:
            std::cerr << "DataCookie: a directory stands where the store " << file
                      << " should be; left it alone, and " << kMemoryOnly << "\n";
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

fs::path DataCookie::file() const { return store_->file(); }
