/*
 * Shows one picture out of a three-level table: the kind picks a sheet, featureID_ a column and a
 * row in it. Setters and steppers change the indices, then show() looks the picture up again. Kind
 * -1 bypasses the table and keeps the outlined frame.
 */
#include "world/GameMapBase.hpp"

#include "art/UI_map.hpp"
#include "world/GameMapBaseSkin.hpp"

GameMapBase::GameMapBase() { showEmpty(); }

GameMapBase::GameMapBase(int kind, int column, int row) {
    if (kind < 0 || kind > 2) showEmpty();
    setValueID(kind, column, row);
}

void GameMapBase::showEmpty() {
    // A faint orange outline: never placed by the scrollers, but visible in an editor.
    auto pic = rt::Picture::create(GridRadious, GridRadious, true, 0x88FF9900);
    // Clears all but a one-pixel border: 18 x 18 pixels from (1, 1).
    pic->fillRect({1, 1, double(GridRadious - 2), double(GridRadious - 2)}, 0x00000000);
    setPicture(std::move(pic));
}

int GameMapBase::columns() const {
    if (valueID_ < 0 || valueID_ >= int(UI_map::AllMap.size())) return 0;
    return int(UI_map::AllMap[size_t(valueID_)].size());
}

int GameMapBase::rows() const {
    if (columns() == 0) return 0;
    // The first column stands for the whole sheet; show() checks the actual column's length.
    return int(UI_map::AllMap[size_t(valueID_)][0].size());
}

void GameMapBase::show() {
    int c = featureID_.x, r = featureID_.y;
    // The order matters: columns() is 0 for a kind without a sheet, so the test stops before
    // indexing the table.
    if (c < 0 || c >= columns() || r < 0 ||
        r >= int(UI_map::AllMap[size_t(valueID_)][size_t(c)].size())) {
        setPicture(nullptr);  // outside the table (bad level data): show nothing
        return;
    }
    setPicture(UI_map::AllMap[size_t(valueID_)][size_t(c)][size_t(r)]);
}

void GameMapBase::setValueID(int kind, int column, int row) {
    if (kind == -1) {
        valueID_ = -1;
        featureID_ = {};
        showEmpty();
        return;
    }
    // The kind goes first, because setFeatureID ignores a tile whose kind is still -1.
    valueID_ = kind;
    setFeatureID(column, row);
}

void GameMapBase::setFeatureID(int column, int row) {
    if (valueID_ == -1) return;
    featureID_ = {column, row};
    show();
}

void GameMapBase::nextStep() {
    int n = columns();
    if (valueID_ == -1 || n == 0) return;
    // With 4 columns, 2 goes to 3 and 3 wraps to 0.
    featureID_.x = featureID_.x + 1 >= n ? 0 : featureID_.x + 1;
    show();
}

void GameMapBase::preStep() {
    int n = columns();
    if (valueID_ == -1 || n == 0) return;
    featureID_.x = featureID_.x - 1 < 0 ? n - 1 : featureID_.x - 1;
    show();
}

void GameMapBase::nextFace() {
    int n = rows();
    if (valueID_ == -1 || n == 0) return;
    featureID_.y = featureID_.y + 1 >= n ? 0 : featureID_.y + 1;
    show();
}

void GameMapBase::preFace() {
    int n = rows();
    if (valueID_ == -1 || n == 0) return;
    featureID_.y = featureID_.y - 1 < 0 ? n - 1 : featureID_.y - 1;
    show();
}
