#pragma once
// The skill bar: three item buttons along the bottom of the level run. A tap on an item with
// some left spends one and starts its skill; a tap on one with none left pauses the run and
// opens the coin shop. Taps count only while the bar is active (State 1).
//
// A tap is a touch begin on an item, or a click on it with Ctrl held (a plain click does
// nothing, so the click a finger's touch also makes never spends a second item; nor does the
// Ctrl click ending a mouse press, which the desktop also delivers as a touch).

#include <memory>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/ScoreLabel.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/EventLoop.hpp"
#include "runtime/Scoped.hpp"

// What the bar needs of the run that owns it.
struct SkillBarOwner {
    virtual ~SkillBarOwner() = default;
    // Pauses the run (its pause board slides in).
    virtual void pauseGame() = 0;
};

// One item button: the item's picture and how many the player owns.
class SkillBarItem : public rt::Container {
  public:
    // id 0 crash, 1 hide, 2 box sweep (an index into the saved item counts). Builds the
    // background and the count label, then takes the count from the goods state (and saves).
    explicit SkillBarItem(int id);

    int ID() const { return ID_; }

    int Count() const { return Count_; }
    // Stores n (below 0 stores 0) in the goods state, shows it, picks the look, saves.
    void setCount(int n);
    // Takes the count from the goods state again (after the coin shop closes).
    void UpdateCount();

    // Column ID of SkillBarMap; row 0 while some are left, row 1 the none-left look.
    std::shared_ptr<BitmapSquare> bg;
    // The count, centred on x 42 at y 10.
    std::shared_ptr<ScoreLabel> txt;

  private:
    int ID_ = 0;
    int Count_ = 0;
};

using SkillBarItemPtr = std::shared_ptr<SkillBarItem>;

class SkillBar : public rt::Container {
  public:
    static constexpr int IDLE = 0, ACTIVE = 1, FINISHED = 2;

    // Starts listening on itself for touch begins, clicks and leaving the stage.
    explicit SkillBar(SkillBarOwner* owner);
    ~SkillBar() override;

    // State 0; builds the three items (skillItem0..2, at x 20 + 75 i, y 288) and listens for the
    // coin shop closing.
    void init();

    int State() const { return State_; }
    // 2 removes every item; 0 and 1 only store the value.
    void setState(int v);

    const std::vector<SkillBarItemPtr>& items() const { return barArray; }
    // The counts the items show, item 0 first.
    std::vector<int> counts() const;

  private:
    void tap(rt::Event& e);
    void onShopClosed();
    void onRemoved();
    void stopListening();

    int State_ = IDLE;
    SkillBarOwner* isParent = nullptr;
    std::vector<SkillBarItemPtr> barArray;
    // The item the latest touch began on, until the click that follows it.
    const rt::EventDispatcher* touched_ = nullptr;
    rt::ScopedConnection touch_, click_, removed_, shopClosed_;
    rt::DelayedCall openShop_;
};

using SkillBarPtr = std::shared_ptr<SkillBar>;
