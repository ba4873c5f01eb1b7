/*
 * Hands out a picture's address as an integer key and turns it back into a shared pointer through
 * one table of weak references, so a stale key gives null.
 */
#include "shell/BodyPicture.hpp"

#include <unordered_map>

namespace {
std::unordered_map<uintptr_t, std::weak_ptr<rt::DisplayObject>>& marks() {
    static std::unordered_map<uintptr_t, std::weak_ptr<rt::DisplayObject>> m;
    return m;
}
std::size_t pruneAt = 64;

void prune() {
    auto& m = marks();
    std::erase_if(m, [](const auto& kv) { return kv.second.expired(); });
    // Doubling spreads the sweep's cost over many marks: 50 survivors put the next sweep at 100
    // entries.
    pruneAt = std::max<std::size_t>(64, m.size() * 2);
}
}  // namespace

uintptr_t BodyPicture::mark(const rt::DisplayObjectPtr& picture) {
    if (!picture) return 0;
    auto& m = marks();
    if (m.size() >= pruneAt) prune();
    auto key = reinterpret_cast<uintptr_t>(picture.get());
    // Overwrites any expired entry left by an earlier object at this address.
    m[key] = picture;
    return key;
}

rt::DisplayObjectPtr BodyPicture::find(uintptr_t pointer) {
    if (pointer == 0) return nullptr;
    auto& m = marks();
    auto it = m.find(pointer);
    if (it == m.end()) return nullptr;
    auto p = it->second.lock();
    // The address may have been reused by an object that was never marked.
    if (!p || reinterpret_cast<uintptr_t>(p.get()) != pointer) return nullptr;
    return p;
}

std::size_t BodyPicture::size() { return marks().size(); }
