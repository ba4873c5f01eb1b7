#pragma once
// Points, rectangles and 2D affine matrices in stage pixels (y grows downward).

#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    // Overlap of two boxes; touching edges do not count.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() &&
               o.y < bottom();
    }
    // Smallest box holding both; an empty box adds nothing.
    Rect united(const Rect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
};

// | a c tx |
// | b d ty |   maps (x, y) to (a x + c y + tx, b x + d y + ty)
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise on screen for positive degrees, since y grows downward.
    static Matrix rotationDegrees(double deg) {
        double r = deg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // this applied after m: (this * m)(p) = this(m(p))
    Matrix operator*(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const {
        double det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Axis-aligned box of a transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        if (r.isEmpty()) return {};
        Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                      apply({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

}  // namespace rt
