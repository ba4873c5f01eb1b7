#include "run/TotalCoin.hpp"

#include "art/ArtPicture.hpp"

TotalCoin::TotalCoin(const FrameTable& map, std::optional<double> extraSpacing)
    : ScoreLabel(map, extraSpacing) {
    setName("totalCoin");
    setFace(0);
    labelIcon = art::picture("IMA_Icon_Label", "labelIcon", -40, 5);
    addChild(labelIcon);
    left_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onLeft();
    });
}

TotalCoin::~TotalCoin() = default;

void TotalCoin::onLeft() {
    left_.remove();  // once: the counter may still be held
    art::release(labelIcon);
}
