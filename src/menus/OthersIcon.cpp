#include "menus/OthersIcon.hpp"

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "runtime/Runtime.hpp"
#include "save/ComInfo.hpp"

OthersIcon::OthersIcon(int id) : ICON_ID(id) {
    // An id outside the table leaves Link empty.
    if (id >= 0 && size_t(id) < ComInfo::OtherGameLinks.size())
        Link = ComInfo::OtherGameLinks[size_t(id)];
    setMouseChildren(false);
    iconBg = rt::make<BitmapSquare>(UI_map::OtherGamesIconMap);
    iconBg->setStep(ICON_ID);
    addChild(iconBg);
    // A plain tap: no hover or pressed look.
    click_ = on(rt::events::CLICK, [this](rt::Event&) {
        if (rt::Runtime::exists()) rt::Runtime::get().openURL(Link);
    });
    // Off the stage the icon takes no more taps, though its owner may still hold it.
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event&) {
        click_.remove();
        removed_.remove();
    });
}

OthersIcon::~OthersIcon() = default;
