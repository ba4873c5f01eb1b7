#include "runtime/web/WebStorage.hpp"

#include <emscripten.h>
#include <sqlite3.h>

namespace rt::web {

namespace {

// clang-format off
EM_JS(void, js_mountStorage, (const char* dirName), {
    var dir = UTF8ToString(dirName);
    Module.plumerocStorageReady = false;
    Module.plumerocStoragePersistent = false;
    var inMemory = function(why) {
        console.log("store: the browser keeps no saved progress here (" + why +
                    "); playing on with progress in memory only");
        Module.plumerocStorageReady = true;
    };
    // One write-back at a time; writes made meanwhile go out with the next one.
    var busy = false, again = false;
    Module.plumerocSyncStorage = function() {
        if (!Module.plumerocStoragePersistent) return;
        if (busy) { again = true; return; }
        busy = true;
        FS.syncfs(false, function(err) {
            busy = false;
            if (err) {
                Module.plumerocStoragePersistent = false;
                console.log("store: cannot save to the browser (" + (err.message || err) +
                            "); playing on with progress in memory only");
                return;
            }
            if (again) { again = false; Module.plumerocSyncStorage(); }
        });
    };
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        inMemory(e.message || e);
        return;
    }
    // A page on its way out writes back what it has (nothing when nothing changed).
    addEventListener("pagehide", function() { Module.plumerocSyncStorage(); });
    // Reads the saved copy; only the page that holds the store ever writes it back.
    var reading = false;
    var read = function(holder) {
        if (reading) return;
        reading = true;
        Module.plumerocStoreHeld = holder;
        FS.syncfs(true, function(err) {
            if (err) return inMemory(err.message || err);
            Module.plumerocStoragePersistent = holder;
            Module.plumerocStorageReady = true;
            if (!holder)
                console.log("store: another page of the game holds the saved progress; showing " +
                            "it, but playing on with progress in memory only in this page");
        });
    };
    // Every page reads its own copy of the folder and writes it back whole: two pages writing
    // would lose each other's progress. So one page at a time holds the store, for as long as
    // it lives (the browser lets go when it closes); where there are no Web Locks, as before.
    if (!(typeof navigator !== "undefined" && navigator.locks && navigator.locks.request))
        return read(true);
    navigator.locks.request("plumeroc-store:" + dir, {ifAvailable: true}, function(lock) {
        read(!!lock);
        if (lock) return new Promise(function() {});
    }).catch(function(e) { read(true); });
});

// From inside a commit: the write-back starts on a later turn of the page, when the write has
// finished and its journal is gone.
EM_JS(void, js_scheduleSync, (void), {
    if (Module.plumerocSyncStorage) setTimeout(Module.plumerocSyncStorage, 0);
});
EM_JS(int, js_ready, (void), { return Module.plumerocStorageReady ? 1 : 0; });
EM_JS(int, js_persistent, (void), { return Module.plumerocStoragePersistent ? 1 : 0; });
// clang-format on

int onCommit(void*) {
    js_scheduleSync();
    return 0;  // never vetoes the commit
}

int hookConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &onCommit, nullptr);
    return SQLITE_OK;
}

}  // namespace

void mountStorage(const std::string& dir) {
    // Every connection any store opens from now on writes back after each commit.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&hookConnection));
    js_mountStorage(dir.c_str());
}

bool storageReady() { return js_ready() != 0; }
bool storagePersistent() { return js_persistent() != 0; }

}  // namespace rt::web
