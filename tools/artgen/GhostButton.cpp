// The level select's ghost switch: a round button with a pale bird and its faint trail behind,
// struck through when the ghosts are off. Columns: on, on highlighted, off, off highlighted.

#include "Catalog.hpp"
#include "Paint.hpp"

namespace art {

namespace {

void ghostBtnCell(cairo_t* cr, int c, int) {
    const bool off = c >= 2, hi = c % 2 == 1;
    roundButtonFace(cr, 25, 24, 23, off ? pal::grey : pal::cyan, hi);
    // The ghost: two fainter copies behind, then the bird itself, all translucent.
    for (int i = 2; i >= 0; --i) {
        cairo_push_group(cr);
        drawBird(cr, 29 - 6 * i, 26, 0.5, 0, 20, 0.3);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, i == 0 ? 0.8 : 0.28 / i);
    }
    if (off) {
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        color(cr, pal::white);
        cairo_move_to(cr, 12, 37);
        cairo_line_to(cr, 38, 11);
        cairo_stroke(cr);
    }
}

}  // namespace

void addGhostButton(std::vector<Resource>& out) {
    out.push_back({"IMA_GhostBtn", 4, 1, 50, 50, ghostBtnCell});
}

}  // namespace art
