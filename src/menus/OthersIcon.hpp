#pragma once
// One link tile of the other games screen: a tap opens its game's address in the browser.

#include <memory>
#include <string>

#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"

class BitmapSquare;

class OthersIcon : public rt::Container {
  public:
    // Tile `id` (0..3): its picture is column id of OtherGamesIconMap, its address
    // OtherGameLinks[id], read now.
    explicit OthersIcon(int id);
    ~OthersIcon() override;

    int ICON_ID = 0;
    std::string Link;

  private:
    std::shared_ptr<BitmapSquare> iconBg;
    rt::ScopedConnection click_, removed_;
};
