#pragma once
#include <cstdint>
#include <vector>

#include "runtime/DisplayObject.hpp"

namespace rt {

// A retained list of vector drawing commands. Colours are 0xRRGGBB with a separate alpha.
class Graphics {
  public:
    enum class Op { LineStyle, BeginFill, EndFill, MoveTo, LineTo, Rect, Circle, Clear };
    struct Command {
        Op op;
        double a = 0, b = 0, c = 0, d = 0;  // coordinates / sizes / thickness
        uint32_t color = 0;
        double alpha = 1;
    };

    void clear();
    void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1);  // thickness < 0: no line
    void beginFill(uint32_t rgb, double alpha = 1);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawCircle(double x, double y, double radius);

    const std::vector<Command>& commands() const { return commands_; }
    // Bounds of everything drawn, outlines included (half the line thickness beyond the path).
    Rect bounds() const;
    // Bumped whenever the commands change, so a renderer can cache a raster.
    uint64_t version() const { return version_; }

  private:
    std::vector<Command> commands_;
    uint64_t version_ = 0;
};

// Not an input target itself: input over it targets its nearest container.
class Shape : public DisplayObject {
  public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rect localBounds() const override { return graphics_.bounds(); }
    bool hitsContent(double stageX, double stageY) const override;

  private:
    Graphics graphics_;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace rt
