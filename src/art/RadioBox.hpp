#pragma once
// A button group: hover highlights a button and un-highlights the group's others, leaving
// un-highlights it, a click advances the button's state and calls its handler. One
// RadioBoxItem serves each button. A button that leaves the stage goes inert for good: an
// owner that shows a control again builds a new button and group.

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "art/BtnSprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/Scoped.hpp"

// The options record of one button; every entry is optional.
struct RadioBoxOptions {
    std::function<void()> btnF;  // after every click
    std::function<void()> pF;    // on becoming highlighted
    std::function<void()> bF;    // on stopping being highlighted
    std::optional<int> btnCount;
    std::optional<int> btnSelected;
};

class RadioBox;

class RadioBoxItem : public std::enable_shared_from_this<RadioBoxItem> {
  public:
    ~RadioBoxItem();

    BtnSpritePtr mc;
    RadioBox* itParent = nullptr;
    std::function<void()> btnF;
    std::function<void()> pF;
    std::function<void()> bF;
    int btnCount = 1;
    int btnSelected = 1;
    bool isActive = false;

    int itemID() const { return itemID_; }
    // Initialises the item: not highlighted, the starting state's normal look, listening.
    void setItemID(int id);

    void active();
    void disActive();

    int baseFrame() const { return _baseFrame; }

  private:
    void click();
    void stopListening();
    int itemID_ = -1;
    int _baseFrame = 0;
    std::vector<rt::ScopedConnection> connections_;
};

class RadioBox {
  public:
    using Arg = std::variant<BtnSpritePtr, RadioBoxOptions>;
    // Pairs of (button, options), in order. An odd count, or a pair out of that shape, builds
    // nothing: no button is wired.
    explicit RadioBox(std::vector<Arg> args);
    // Items point back at their group, so a group moved into place takes its items along and a
    // group that goes leaves none pointing at it; a copy would share items with the original.
    RadioBox(RadioBox&& other) noexcept;
    RadioBox& operator=(RadioBox&& other) noexcept;
    RadioBox(const RadioBox&) = delete;
    RadioBox& operator=(const RadioBox&) = delete;
    ~RadioBox();

    std::vector<std::shared_ptr<RadioBoxItem>> radioArray;

    // Highlights the item with that index and un-highlights the others, in list order.
    void setActiveID(int id);

  private:
    void adopt(std::vector<std::shared_ptr<RadioBoxItem>> items);
    void release();
};
