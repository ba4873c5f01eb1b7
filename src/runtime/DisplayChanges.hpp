#pragma once
// One count of the changes to anything that is drawn: a display object's transform, opacity,
// visibility or children, a bitmap's picture, a shape's drawing, a field's text, a clip's frame,
// a picture's pixels. The setters bump it only when a value really changes; the window and the
// page compare it with the count at their last frame (Stage::changedSinceDrawn) and draw nothing
// while it stands still. Pictures may be written on a decoder's thread, hence atomic.

#include <atomic>
#include <cstdint>

namespace rt {

namespace detail {
inline std::atomic<uint64_t> displayChangeCount{0};
inline std::atomic<bool> drawIncomplete{false};
inline thread_local int quietDepth = 0;
}  // namespace detail

inline void noteDisplayChange() {
    if (detail::quietDepth == 0) detail::displayChangeCount.fetch_add(1, std::memory_order_relaxed);
}
inline uint64_t displayChanges() {
    return detail::displayChangeCount.load(std::memory_order_relaxed);
}

// A frame being drawn lacked something still on its way (a clip's frames being decoded): the
// stage counts as changed after it, so the next frame draws it again.
inline void noteDrawIncomplete() { detail::drawIncomplete.store(true, std::memory_order_relaxed); }

// While one lives on this thread, picture writes are not changes: a cache being made of what is
// already counted (a text field's raster of its text, a renderer's raster of a drawing, a
// deferred picture's first pixels).
class QuietChanges {
  public:
    QuietChanges() { ++detail::quietDepth; }
    ~QuietChanges() { --detail::quietDepth; }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;
};

// Sets field to v, counting a change only when the value differs.
template <class T, class V>
inline void setDrawn(T& field, V&& v) {
    if (field == v) return;
    field = static_cast<V&&>(v);
    noteDisplayChange();
}

}  // namespace rt
