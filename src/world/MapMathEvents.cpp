/*
 * Passes type and bubbling to the runtime event and stores the cancelable flag itself.
 */
#include "world/MapMathEvents.hpp"

#include <utility>

MapMathEvents::MapMathEvents(std::string type, bool bubbles, bool cancelable)
    : rt::Event(std::move(type), bubbles), cancelable_(cancelable) {}
