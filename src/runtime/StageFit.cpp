#include "runtime/StageFit.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/StageSize.hpp"

namespace rt {

StageFit StageFit::of(double outW, double outH, bool stretch) {
    StageFit f;
    if (!(outW > 0) || !(outH > 0)) return f;
    if (stretch) {
        f.sx_ = outW / kStageWidth;
        f.sy_ = outH / kStageHeight;
        return f;
    }
    double s = std::min(outW / kStageWidth, outH / kStageHeight);
    f.sx_ = f.sy_ = s;
    // Whole units, so the stage's edges fall on pixel boundaries and the margins stay even.
    f.ox_ = std::floor((outW - kStageWidth * s) / 2);
    f.oy_ = std::floor((outH - kStageHeight * s) / 2);
    return f;
}

Rect StageFit::box() const { return {ox_, oy_, kStageWidth * sx_, kStageHeight * sy_}; }

Point StageFit::toStage(Point out) const { return {(out.x - ox_) / sx_, (out.y - oy_) / sy_}; }

bool StageFit::onStage(Point out) const {
    Point s = toStage(out);
    return s.x >= 0 && s.x < kStageWidth && s.y >= 0 && s.y < kStageHeight;
}

}  // namespace rt
