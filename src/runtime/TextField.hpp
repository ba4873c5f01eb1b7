#pragma once
#include <cstdint>
#include <string>

#include "runtime/DisplayObject.hpp"
#include "runtime/Picture.hpp"

namespace rt {

// A text field showing simple marked-up text: <font color='#rrggbb' or '0xrrggbb' size='N'>,
// <br>, and line breaks (\n); \t is a tab. Rendered with the bundled DejaVu Sans font.
class TextField : public DisplayObject {
  public:
    TextField();
    void setHtmlText(const std::string& markup);
    const std::string& htmlText() const { return html_; }
    // The text without markup.
    std::string text() const;
    void setBorder(bool on) { setDrawn(border_, on); }
    bool border() const { return border_; }
    void setBorderColor(uint32_t rgb) { setDrawn(borderColor_, rgb); }
    uint32_t borderColor() const { return borderColor_; }
    // The field's box; text outside it is clipped.
    double fieldWidth() const { return fieldWidth_; }
    double fieldHeight() const { return fieldHeight_; }
    void setFieldSize(double w, double h);
    // Size of the laid-out text in pixels.
    double textWidth() const;
    double textHeight() const;
    // Default size of text without a size attribute (points ~ pixels).
    void setDefaultSize(int px) {
        if (px == defaultSize_) return;
        defaultSize_ = px;
        dirty_ = true;
        noteDisplayChange();
    }
    int defaultSize() const { return defaultSize_; }
    // Colour (0xRRGGBB) of text without a color attribute.
    void setDefaultColor(uint32_t rgb) {
        if ((rgb & 0xFFFFFFu) == defaultColor_) return;
        defaultColor_ = rgb & 0xFFFFFFu;
        dirty_ = true;
        noteDisplayChange();
    }
    uint32_t defaultColor() const { return defaultColor_; }

    Rect localBounds() const override { return {0, 0, fieldWidth_, fieldHeight_}; }
    // The raster of the field at its current text; rebuilt only when the text or size changes.
    std::shared_ptr<Picture> raster() const;

  private:
    std::string html_;
    bool border_ = false;
    uint32_t borderColor_ = 0;
    double fieldWidth_ = 100, fieldHeight_ = 100;
    int defaultSize_ = 12;
    uint32_t defaultColor_ = 0x000000;
    mutable std::shared_ptr<Picture> raster_;
    mutable bool dirty_ = true;
    mutable double textW_ = 0, textH_ = 0;
    void rebuild() const;
};

}  // namespace rt
