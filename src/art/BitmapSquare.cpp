/*
 * Funnels every change of step or face through show(), which bounds-checks the pair and swaps in
 * the matching picture.
 */
#include "art/BitmapSquare.hpp"

BitmapSquare::BitmapSquare(const FrameTable& table, double x, double y) : uiArray(&table) {
    StepLength = static_cast<int>(table.size());
    setX(x);
    setY(y);
    setStep(0);
}

void BitmapSquare::setStep(int v) {
    step = v;
    show();
}

void BitmapSquare::setFace(int v) {
    face = v;
    show();
}

void BitmapSquare::update(std::optional<double> newFace) {
    step += 1;
    if (newFace) face = static_cast<int>(*newFace);
    show();
    // With 3 columns, successive updates show 1, then 2 (rewinding step to 0 without redrawing),
    // then 1 again.
    if (step >= StepLength - 1) step = 0;
}

void BitmapSquare::show() {
    const FrameTable& t = *uiArray;
    if (step < 0 || face < 0 || step >= static_cast<int>(t.size()) ||
        face >= static_cast<int>(t[step].size())) {
        setPicture(nullptr);
        return;
    }
    setPicture(t[step][face]);
}
