#include "art/ScoreLabel.hpp"

#include <algorithm>

ScoreLabel::ScoreLabel(const FrameTable& map, std::optional<double> extraSpacing) : Map(&map) {
    // The label and its digits are never input targets; taps go to whoever holds the label.
    setMouseEnabled(false);
    setMouseChildren(false);
    if (!map.empty() && !map[0].empty() && map[0][0]) {
        cellW = map[0][0]->width();
        cellH = map[0][0]->height();
    }
    spacing = cellW + extraSpacing.value_or(0.0);
    // Leaving the stage takes the digits away, once: an owner that shows a number again makes
    // a new label.
    removed_ = on(rt::events::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onRemoved();
    });
    setScore(0);
}

void ScoreLabel::setScore(int v) {
    Score_ = v;
    const std::string t = std::to_string(std::max(v, 0));
    const size_t n = t.size();
    // hX is recomputed from the digit count rather than stepped by +/- spacing, so a fractional
    // spacing cannot drift as a counter crosses a power of ten back and forth.
    while (numberArray.size() > n) {
        removeChild(*numberArray.back());
        numberArray.pop_back();
        hX = static_cast<double>(numberArray.size()) * spacing;
    }
    while (numberArray.size() < n) {
        auto digit = std::make_shared<BitmapSquare>(*Map, hX, 0);
        digit->setFace(Face_);
        digit->setStep(0);
        addChild(digit);
        numberArray.push_back(std::move(digit));
        hX = static_cast<double>(numberArray.size()) * spacing;
    }
    for (size_t i = 0; i < n; ++i) numberArray[i]->setStep(t[i] - '0');
    if (aglin) center();
}

void ScoreLabel::setFace(int v) {
    Face_ = v;
    for (auto& d : numberArray) d->setFace(v);
}

void ScoreLabel::alignTo(std::optional<double> x, std::optional<double> y) {
    aglin = true;
    centerXvalue = x;
    centerYvalue = y;
    center();
}

void ScoreLabel::center() {
    const double n = static_cast<double>(numberArray.size());
    const double drawnW = n > 0 ? (n - 1) * spacing + cellW : 0;
    if (centerXvalue) setX(*centerXvalue - drawnW / 2);
    if (centerYvalue) setY(*centerYvalue - cellH / 2);
}

void ScoreLabel::onRemoved() {
    removed_.remove();  // once: the label may stay held off the stage
    for (auto& d : numberArray) removeChild(*d);
    numberArray.clear();
    hX = 0;
}

namespace FourDigits {

std::string text(long long value) {
    std::string t = std::to_string(std::max(value, 0LL));
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    return t;
}

void show(const std::array<BitmapSquare*, 4>& digits, long long value) {
    const std::string t = text(value);
    for (int i = 0; i < 4; ++i)
        if (digits[i]) digits[i]->setStep(t[i] - '0');
}

void show(const std::vector<std::shared_ptr<BitmapSquare>>& digits, long long value) {
    std::array<BitmapSquare*, 4> a{};
    for (size_t i = 0; i < 4 && i < digits.size(); ++i) a[i] = digits[i].get();
    show(a, value);
}

}  // namespace FourDigits
