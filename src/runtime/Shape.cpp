#include "runtime/Shape.hpp"

namespace rt {

void Graphics::clear() {
    commands_.clear();
    ++version_;
    noteDisplayChange();
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    commands_.push_back({Op::LineStyle, thickness, 0, 0, 0, rgb & 0xFFFFFFu, alpha});
    ++version_;
    noteDisplayChange();
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    commands_.push_back({Op::BeginFill, 0, 0, 0, 0, rgb & 0xFFFFFFu, alpha});
    ++version_;
    noteDisplayChange();
}

void Graphics::endFill() {
    commands_.push_back({Op::EndFill});
    ++version_;
    noteDisplayChange();
}

void Graphics::moveTo(double x, double y) {
    commands_.push_back({Op::MoveTo, x, y});
    ++version_;
    noteDisplayChange();
}

void Graphics::lineTo(double x, double y) {
    commands_.push_back({Op::LineTo, x, y});
    ++version_;
    noteDisplayChange();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    commands_.push_back({Op::Rect, x, y, w, h});
    ++version_;
    noteDisplayChange();
}

void Graphics::drawCircle(double x, double y, double radius) {
    commands_.push_back({Op::Circle, x, y, radius});
    ++version_;
    noteDisplayChange();
}

namespace {
void addBox(Rect& r, bool& any, double l, double t, double rr, double b) {
    Rect box{l, t, rr - l, b - t};
    // The first box replaces r outright; otherwise its starting value would be joined in too.
    if (!any) {
        r = box;
        any = true;
        return;
    }
    double L = std::min(r.x, l), T = std::min(r.y, t);
    double R = std::max(r.right(), rr), B = std::max(r.bottom(), b);
    r = {L, T, R - L, B - T};
}
}  // namespace

Rect Graphics::bounds() const {
    Rect r;
    bool any = false;
    double half = -1;  // half the line thickness; < 0 while no line is drawn
    Point pen{0, 0};
    bool fill = false;
    for (auto& c : commands_) {
        // Taken before the switch, so a piece is widened by the line style set before it, or by 0
        // without a line.
        double h = std::max(half, 0.0);
        switch (c.op) {
            case Op::LineStyle:
                // Widths under 1 count as 1: thickness 0 gives 0.5, thickness 4 gives 2.
                half = c.a < 0 ? -1 : std::max(c.a, 1.0) / 2;
                break;
            case Op::BeginFill:
                fill = true;
                break;
            case Op::EndFill:
                fill = false;
                break;
            case Op::Clear:
                r = {};
                any = false;
                break;
            case Op::MoveTo:
                pen = {c.a, c.b};
                break;
            case Op::LineTo:
                // With neither line nor fill, a segment only moves the pen. With thickness 4, a
                // line from (0, 0) to (10, 0) covers x -2 to 12 and y -2 to 2.
                if (half >= 0 || fill)
                    addBox(r, any, std::min(pen.x, c.a) - h, std::min(pen.y, c.b) - h,
                           std::max(pen.x, c.a) + h, std::max(pen.y, c.b) + h);
                pen = {c.a, c.b};
                break;
            case Op::Rect: {
                // Sizes may be negative: x 10 with width -4 gives a left edge of 6 and a right
                // edge of 10.
                double l = std::min(c.a, c.a + c.c), t = std::min(c.b, c.b + c.d);
                addBox(r, any, l - h, t - h, l + std::abs(c.c) + h, t + std::abs(c.d) + h);
                break;
            }
            case Op::Circle:
                addBox(r, any, c.a - c.c - h, c.b - c.c - h, c.a + c.c + h, c.b + c.c + h);
                break;
        }
    }
    return any ? r : Rect{};
}

bool Shape::hitsContent(double stageX, double stageY) const {
    return DisplayObject::hitsContent(stageX, stageY);  // the box of what it draws
}

}  // namespace rt
