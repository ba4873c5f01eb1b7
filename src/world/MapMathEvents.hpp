#pragma once
// The completion events of the level parser and writer. Both are dispatched to the caller's
// target before the parse or write call returns, and neither bubbles.

#include <string>

#include "runtime/Event.hpp"
#include "world/GridInfo.hpp"

class MapMathEvents : public rt::Event {
  public:
    static inline const std::string INFO_ARRAY_COMPLETE = "InfoArrayComplete";
    static inline const std::string INFO_STRING_COMPLETE = "InfoBaseComplete";

    explicit MapMathEvents(std::string type, bool bubbles = false, bool cancelable = false);

    bool cancelable() const { return cancelable_; }

    LevelGrid mapInfoArray;     // the parsed grid ("InfoArrayComplete")
    std::string mapInfoString;  // the written level string ("InfoBaseComplete")

  private:
    bool cancelable_;
};
