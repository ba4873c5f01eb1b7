/*
 * Builds a level's card from picture pieces and shows its lock, stars and score on them. The
 * constructor creates the pieces first, because setActive and setSS write to them, and then lets
 * the state choose the look. The read-outs at the end recover the shown values from the pieces'
 * steps.
 */
#include "menus/LevelIcon.hpp"

#include <algorithm>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"

namespace {
// Where the pieces stand on the 215 x 275 card.
constexpr double kTitleX = 17, kTitleY = 2;
constexpr double kLabelX = 43, kLabelY = 64;
constexpr double kLockX = 67, kLockY = 66;
constexpr double kStarX = 52, kStarY = 190, kStarGap = 40;
constexpr double kDigitX = 45, kDigitY = 230, kDigitGap = 30;
}  // namespace

LevelIcon::LevelIcon(int level, int state, int stars, int score)
    : Level_ID(level), levelState(state) {
    // The card, not a picture on it, is what a press finds.
    setMouseChildren(false);
    bg_ = rt::make<BitmapSquare>(UI_map::LevelBgMap);
    label_ = rt::make<BitmapSquare>(UI_map::LevelLabelMap, kLabelX, kLabelY);
    label_->setFace(Level_ID);
    title_ = rt::make<BitmapSquare>(UI_map::LevelTitlesMap, kTitleX, kTitleY);
    title_->setStep(Level_ID);
    addChild(bg_);
    addChild(label_);
    addChild(title_);
    for (size_t i = 0; i < stars_.size(); ++i) {
        stars_[i] =
            rt::make<BitmapSquare>(UI_map::LevelStarsMap, kStarX + kStarGap * double(i), kStarY);
        addChild(stars_[i]);
    }
    for (size_t i = 0; i < digits_.size(); ++i) {
        digits_[i] = rt::make<BitmapSquare>(UI_map::LevelNumbersMap,
                                            kDigitX + kDigitGap * double(i), kDigitY);
        addChild(digits_[i]);
    }
    // -1 is locked and inactive; 0 is inactive and shows no stars whatever was passed; 1 is active
    // with its stars.
    if (state == -1) {
        setLock(true);
        setActive(false);
    } else if (state == 0) {
        setActive(false);
        setSS(0, score);
    } else if (state == 1) {
        setActive(true);
        setSS(stars, score);
    }
}

void LevelIcon::setLock(bool on) {
    // Acting only on a change keeps a repeated call from adding a second lock.
    if (on && !lock_) {
        lock_ = rt::make<BitmapSquare>(UI_map::LevelLockMap, kLockX, kLockY);
        addChild(lock_);
    } else if (!on && lock_) {
        removeChild(*lock_);
        lock_.reset();
    }
}

void LevelIcon::setActive(bool on) {
    active_ = on;
    // Card and label take the look as their step, since the label's face holds the level. Stars
    // and digits take it as their face, since their step holds the lit state or the digit.
    const int look = on ? 1 : 0;
    bg_->setStep(look);
    label_->setStep(look);
    for (auto& s : stars_) s->setFace(look);
    for (auto& d : digits_) d->setFace(look);
}

void LevelIcon::setSS(int stars, int score) {
    if (Lock()) return;
    std::string text = std::to_string(std::max(score, 0));
    // Zeros on the left give each piece a character to read: with five pieces, 420 would become
    // 00420.
    if (text.size() < digits_.size()) text.insert(0, digits_.size() - text.size(), '0');
    for (size_t k = 0; k < digits_.size(); ++k) digits_[k]->setStep(text[k] - '0');
    const int full = std::clamp(stars, 0, int(stars_.size()));
    for (int i = 0; i < full; ++i) stars_[size_t(i)]->setStep(1);
}

int LevelIcon::starsShown() const {
    return int(std::count_if(stars_.begin(), stars_.end(), [](auto& s) { return s->Step() == 1; }));
}

std::string LevelIcon::digitsShown() const {
    std::string text;
    for (auto& d : digits_) text += char('0' + d->Step());
    return text;
}
