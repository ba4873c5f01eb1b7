#pragma once
// The store's folder in the browser: IndexedDB (emscripten's IDBFS) behind the page's in-memory
// file system. The saved copy is read once before the game starts; after every committed write
// to any store (SQLite's commit hook) the folder is written back to IndexedDB in one
// transaction, so the saved copy is always the folder as it stood between two writes: the old
// or the new value, never a torn one. Where IndexedDB refuses (private browsing), one console
// line says so and the game plays on with its store in memory. One page of a profile at a time
// holds the store (the Web Locks API, for the page's lifetime): a second page reads the saved
// copy, never writes it back, and says so once on the console.

#include <string>

namespace rt::web {

// Mounts dir and starts reading the saved copy; ready() turns true when it is in place.
void mountStorage(const std::string& dir);
bool storageReady();
// Whether writes reach IndexedDB (false: private browsing, the browser refused, or another page
// holds the store).
bool storagePersistent();

}  // namespace rt::web
