// Sheets of the screens around the world: buttons, digits, stars, level cards, the tutorial
// finger, the shop's pieces and the update dialog's buttons.

#include <algorithm>
#include <cmath>
#include <string>

#include "Catalog.hpp"
#include "Paint.hpp"

namespace art {

void drawStar(cairo_t* cr, double cx, double cy, double r, bool full, bool bright) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy + r * 0.06, r, r * 0.48);
    if (full) {
        fillStroke(cr, bright ? pal::gold : 0xC2B48A, r * 0.14, bright ? 0x9A5B00 : pal::greyDark);
        starPath(cr, cx - r * 0.08, cy - r * 0.08, r * 0.55, r * 0.26);
        color(cr, pal::white, bright ? 0.45 : 0.2);
        cairo_fill(cr);
    } else {
        fillStroke(cr, bright ? 0x50607A : 0x6B7587, r * 0.14, bright ? pal::ink : 0x4A5263,
                   bright ? 0.85 : 0.7);
    }
}

namespace {

// cairo measures angles in radians, so angles written in degrees are multiplied by this.
constexpr double kDeg = M_PI / 180.0;

// Sets four fields and leaves the rest of TextStyle at its defaults. A caller that needs another
// outline colour or alpha changes the returned copy, as digitCell and levelTitleCell do.
TextStyle label(double size, uint32_t fill = pal::white, double outline = 2.5, double maxW = 0) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.outline = outline;
    st.maxWidth = maxW;
    return st;
}

// ---- skill bar --------------------------------------------------------------------------
// Column: item 0 crash, 1 hide, 2 box sweep. Row 0 items left, row 1 none left (greyed, with
// a "+" that says the shop is one tap away). The count label stands centred on x 42 at y 10.
void skillBarCell(cairo_t* cr, int c, int r) {
    bool none = r == 1;
    // The pill spans x 1 to 69 and y 2 to 31 of the 70 x 32 cell. That margin of 1 holds the outer
    // half (0.8) of the 1.6 outline. The radius 14.5 is half the height, which makes the ends
    // round.
    roundRect(cr, 1, 2, 68, 29, 14.5);
    fillStroke(cr, none ? 0xDDE2EA : pal::white, 1.6, pal::ink, 0.95);
    roundRect(cr, 27, 6, 38, 21, 10);
    color(cr, none ? pal::greyDark : pal::navy, 0.85);
    cairo_fill(cr);
    // Maps the column to the icon kind. The column is used as an index without a check, so the
    // table needs one entry for each column registered in addUiSheets.
    static const int kinds[3] = {0, 1, 2};
    drawSkillIcon(cr, kinds[c], 15.5, 16.5, 12.5);
    if (none) {
        // Dimming comes after the icon so that it greys the icon, and before the badge so that the
        // green "+" keeps its full colour.
        dimArea(cr, 2, 2, 26, 29, 0.1);
        circle(cr, 61, 9, 6.5);
        fillStroke(cr, pal::green, 1.3);
        color(cr, pal::white);
        cairo_set_line_width(cr, 2.2);
        // Two bars, 6 long, cross at the badge's centre (61, 9). Both are in one path, so a single
        // stroke draws them.
        cairo_move_to(cr, 58, 9);
        cairo_line_to(cr, 64, 9);
        cairo_move_to(cr, 61, 6);
        cairo_line_to(cr, 61, 12);
        cairo_stroke(cr);
    }
}

// ---- tutorial ---------------------------------------------------------------------------
// The hand points up-left; its fingertip is where the push ring shows (about (13, 13) while
// pressing). Drawn upright in local space (fingertip at the origin, hand below) and turned.
void hand(cairo_t* cr, double tipX, double tipY, double scale) {
    cairo_save(cr);
    // cairo applies these transforms to a point in reverse order: scale, then rotate, then move.
    // The local origin is unchanged by the first two, so the fingertip lands on (tipX, tipY) at
    // any scale.
    cairo_translate(cr, tipX, tipY);
    // With y pointing down, a negative angle turns counter-clockwise on screen. A point straight
    // below the tip, (0, 74), goes to about (48, 57), so the arm runs down to the right and the
    // finger points up-left.
    cairo_rotate(cr, -40 * kDeg);
    cairo_scale(cr, scale, scale);
    const uint32_t skin = 0xFFD9B8, skinDark = 0xE8B48C;
    // sleeve
    roundRect(cr, -12, 74, 46, 22, 5);
    fillStroke(cr, pal::blue, 2);
    cairo_rectangle(cr, -12, 74, 46, 5);
    color(cr, pal::white, 0.5);
    cairo_fill(cr);
    // palm with curled fingers
    roundRect(cr, -9, 30, 40, 48, 14);
    fillStroke(cr, skin, 2);
    // The knuckles are 10 wide but 8.5 apart, so neighbours overlap by 1.5 and leave no gap. Each
    // starts 2 lower than the one before, which gives the fist its slope.
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, 6 + i * 8.5, 28 + i * 2, 10, 20, 5);
        fillStroke(cr, skin, 1.8);
    }
    // thumb
    cairo_save(cr);
    // The thumb turns about its own point (-8, 52). The save and restore around it keep this tilt
    // out of the index finger drawn next.
    cairo_translate(cr, -8, 52);
    cairo_rotate(cr, -35 * kDeg);
    roundRect(cr, -5, -16, 11, 24, 5.5);
    fillStroke(cr, skin, 1.8);
    cairo_restore(cr);
    // index finger
    roundRect(cr, -7, 0, 14, 46, 7);
    // The finger is drawn after the palm, knuckles and thumb so that it lies over their outlines.
    // It is 14 wide from x -7 with its top edge at y 0, which puts the tip on the local origin
    // that callers aim with.
    fillStroke(cr, skin, 2);
    roundRect(cr, -4, 3, 8, 8, 3.5);  // nail
    color(cr, pal::white, 0.7);
    cairo_fill(cr);
    cairo_move_to(cr, -4, 24);
    cairo_line_to(cr, 3, 24);
    color(cr, skinDark);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The row parameter has no name because the sheet has one row. It stays in the signature because
// the drawing functions in the resource list share one form.
void fingerCell(cairo_t* cr, int c, int) {
    if (c == 0) {  // lifted: a little away from the spot
        hand(cr, 22, 21, 1.0);
    } else {  // pressing: down on the spot, slightly squashed
        // The glow goes down before the hand so that the fingertip covers part of it. Both use
        // (13, 13), so move them together.
        circle(cr, 13, 13, 9);
        color(cr, pal::white, 0.5);
        cairo_fill(cr);
        // The smaller scale shrinks the hand towards its tip, so the tip itself stays on the spot.
        hand(cr, 13, 13, 0.95);
    }
}

void fingerLabelCell(cairo_t* cr, int c, int) {
    // The radius is half the height of 23, which gives a full pill. The caption's maxWidth of 190
    // is 8 less than the pill's width.
    roundRect(cr, 1, 1, 198, 23, 11.5);
    color(cr, pal::navy, 0.78);
    cairo_fill(cr);
    text(cr, c == 0 ? "hold to fly up" : "let go to fall", 100, 12.5,
         label(15, c == 0 ? 0xB8F5C8 : 0xFFE1A8, 0, 190));
}

void fingerDirectCell(cairo_t* cr, int c, int) {
    cairo_save(cr);
    if (c == 1) {  // down: the same arrow turned over
        // Moving by the cell size and then turning half round maps (x, y) to (25 - x, 35 - y). The
        // tip at (12.5, 2) goes to (12.5, 33) and the arrow stays inside the 25 x 35 cell. A
        // changed cell size must be changed here too.
        cairo_translate(cr, 25, 35);
        cairo_rotate(cr, M_PI);
    }
    cairo_move_to(cr, 12.5, 2);
    cairo_line_to(cr, 23, 15);
    cairo_line_to(cr, 16.5, 15);
    cairo_line_to(cr, 16.5, 33);
    cairo_line_to(cr, 8.5, 33);
    cairo_line_to(cr, 8.5, 15);
    cairo_line_to(cr, 2, 15);
    cairo_close_path(cr);
    fillStroke(cr, c == 0 ? pal::green : pal::orange, 2);
    cairo_restore(cr);
}

void fingerPushCell(cairo_t* cr, int c, int) {
    // Runs from 0 at the first frame to 1 at the last, so the divisor must stay one less than the
    // 15 columns registered for this sheet. At c = 7, t is 0.5, the radius 10.25 and the alpha
    // 0.625.
    double t = c / 14.0;
    double r = 4 + 12.5 * t;
    double a = 1 - 0.75 * t;
    circle(cr, 17.5, 17.5, r);
    color(cr, pal::cyanDark, 0.7 * a);
    cairo_set_line_width(cr, 5.5 - 2 * t);
    // The path is kept so that a narrower white line can follow the same circle. The wider line
    // below shows as a dark rim, 1.25 on each side at t = 0 and 0.85 at t = 1, which keeps the
    // ring visible on light ground.
    cairo_stroke_preserve(cr);
    color(cr, pal::white, a);
    cairo_set_line_width(cr, 3 - 1.2 * t);
    cairo_stroke(cr);
    // The centre dot's alpha reaches 0 just where this test ends, so it fades out without a jump.
    // It is drawn in frames 0 to 6, and at frame 6 its alpha is about 0.11.
    if (t < 0.5) {
        circle(cr, 17.5, 17.5, 3.5);
        color(cr, pal::white, 0.8 * (1 - 2 * t));
        cairo_fill(cr);
    }
}

// ---- other games tiles, in the order of ComInfo::OtherGameLinks ---------------------------
void otherGameCell(cairo_t* cr, int c, int) {
    static const char* names[4] = {"PEBBLE POP", "COMET KITE", "MOSS MINER", "TIDY TURTLE"};
    static const uint32_t bgs[4] = {0x2EC4B6, 0x5A3FA8, 0x4E9F3D, 0x3A86FF};
    // The card ends at y 121 of its 130 px cell, so the lower row (at y 185) stays clear of the
    // screen's frame line (y 314.5).
    roundRect(cr, 3, 3, 102, 118, 14);
    fillStroke(cr, pal::white, 2);
    cairo_save(cr);
    roundRect(cr, 8, 8, 92, 82, 10);
    cairo_clip_preserve(cr);
    color(cr, bgs[c]);
    cairo_fill(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (c) {
        case 0: {  // pebbles
            const double px[5] = {30, 54, 76, 42, 66}, py[5] = {62, 56, 66, 36, 34};
            const uint32_t pc[5] = {pal::gold, pal::red, pal::purple, pal::orange, pal::white};
            for (int i = 0; i < 5; ++i) {
                circle(cr, px[i], py[i], 11);
                fillStroke(cr, pc[i], 1.8);
                circle(cr, px[i] - 3.5, py[i] - 3.5, 3);
                color(cr, pal::white, 0.6);
                cairo_fill(cr);
            }
            break;
        }
        case 1: {  // a kite with a comet tail over stars
            for (int i = 0; i < 9; ++i) {
                circle(cr, 14 + (i * 37) % 80, 14 + (i * 23) % 70, 1.2);
                color(cr, pal::white, 0.8);
                cairo_fill(cr);
            }
            cairo_move_to(cr, 60, 48);
            cairo_curve_to(cr, 45, 70, 35, 60, 14, 84);
            color(cr, pal::gold);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_move_to(cr, 68, 20);
            cairo_line_to(cr, 82, 40);
            cairo_line_to(cr, 62, 52);
            cairo_line_to(cr, 52, 30);
            cairo_close_path(cr);
            fillStroke(cr, pal::red, 2);
            cairo_move_to(cr, 68, 20);
            cairo_line_to(cr, 62, 52);
            cairo_move_to(cr, 82, 40);
            cairo_line_to(cr, 52, 30);
            color(cr, pal::white, 0.8);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            break;
        }
        case 2: {  // a mushroom on moss
            ellipse(cr, 54, 92, 50, 16);
            color(cr, pal::grassLight);
            cairo_fill(cr);
            roundRect(cr, 46, 50, 16, 30, 6);
            fillStroke(cr, pal::cream, 2);
            cairo_move_to(cr, 24, 54);
            cairo_curve_to(cr, 24, 20, 84, 20, 84, 54);
            cairo_close_path(cr);
            fillStroke(cr, pal::red, 2);
            for (double sx : {38.0, 56.0, 70.0}) {
                circle(cr, sx, sx == 56.0 ? 34 : 44, 4.5);
                color(cr, pal::white);
                cairo_fill(cr);
            }
            break;
        }
        default: {  // a turtle on waves
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 8, 76 + i * 8);
                for (int k = 0; k < 6; ++k) cairo_rel_curve_to(cr, 4, -4, 12, -4, 16, 0);
                color(cr, pal::white, 0.5);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            circle(cr, 80, 50, 9);
            fillStroke(cr, pal::grassLight, 2);
            circle(cr, 83, 47, 2);
            color(cr, pal::ink);
            cairo_fill(cr);
            cairo_move_to(cr, 26, 62);
            cairo_curve_to(cr, 26, 24, 74, 24, 74, 62);
            cairo_close_path(cr);
            fillStroke(cr, pal::green, 2);
            for (double hx : {40.0, 60.0}) {
                circle(cr, hx, 50, 6);
                color(cr, pal::grassLight);
                cairo_fill(cr);
            }
            break;
        }
    }
    cairo_restore(cr);
    roundRect(cr, 8, 8, 92, 82, 10);
    color(cr, pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Every name at one size, the longest still clear of the card's sides.
    TextStyle name = label(12, pal::ink, 0, 84);
    name.size = commonSize(cr, {std::begin(names), std::end(names)}, name);
    name.maxWidth = 0;
    text(cr, names[c], 54, 100, name);
    text(cr, "Korim Games", 54, 112, [] {
        TextStyle st;
        st.size = 9;
        st.bold = false;
        st.fill = pal::greyDark;
        return st;
    }());
}

// ---- title buttons ----------------------------------------------------------------------
void powerIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Starts a fresh subpath, as cairo_arc would otherwise join any current point to the start of
    // the arc with a line.
    cairo_new_sub_path(cr);
    // With y down, angles grow clockwise and -90 degrees is the top. The sweep of 300 degrees
    // leaves a gap of 60 centred on the top, and the stem drawn below passes through it.
    cairo_arc(cr, cx, cy, r, -60 * kDeg, 240 * kDeg);
    color(cr, pal::white);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - r * 1.25);
    cairo_line_to(cr, cx, cy - r * 0.2);
    cairo_stroke(cr);
}

void cartIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    cairo_set_line_width(cr, s * 0.11);
    // One open line draws the handle, the slanted post, the floor, the back and the rim of the
    // basket. All offsets are fractions of s, so the cart scales as a whole. The coin is drawn
    // last to lie over the rim.
    cairo_move_to(cr, cx - s * 0.95, cy - s * 0.6);
    cairo_line_to(cr, cx - s * 0.65, cy - s * 0.6);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.35);
    cairo_line_to(cr, cx + s * 0.6, cy + s * 0.35);
    cairo_line_to(cr, cx + s * 0.8, cy - s * 0.35);
    cairo_line_to(cr, cx - s * 0.55, cy - s * 0.35);
    cairo_stroke(cr);
    circle(cr, cx - s * 0.3, cy + s * 0.65, s * 0.15);
    circle(cr, cx + s * 0.5, cy + s * 0.65, s * 0.15);
    cairo_fill(cr);
    drawCoin(cr, cx + s * 0.12, cy - s * 0.62, s * 0.3);
}

void gridIcon(cairo_t* cr, double cx, double cy, double s) {
    const uint32_t cols[4] = {pal::gold, pal::white, pal::white, pal::red};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row. Tiles of 0.9 s at steps of 1.1 s leave a gap of
        // 0.2 s and fill the square from -s to +s exactly. With s = 12 the tiles are 10.8 and the
        // gap 2.4.
        double x = cx - s + (i % 2) * s * 1.1, y = cy - s + (i / 2) * s * 1.1;
        roundRect(cr, x, y, s * 0.9, s * 0.9, s * 0.22);
        color(cr, cols[i]);
        cairo_fill(cr);
    }
}

void playTriangle(cairo_t* cr, double cx, double cy, double s) {
    // The points lie at -0.55 s and +s, not at equal distances, so that the triangle's centre of
    // mass falls almost on cx and it looks centred in a round button.
    cairo_move_to(cr, cx - s * 0.55, cy - s);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx - s * 0.55, cy + s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    cairo_set_line_width(cr, s * 0.25);
    // Stroking in the fill colour with round joins softens the corners. It also makes the shape s
    // / 8 larger on every side, which counts when fitting it into a button.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void playBtnCell(cairo_t* cr, int c, int r) {
    // The row picks the colour, the caption and the icon in the switch below, so the three must
    // keep one order.
    static const uint32_t base[4] = {pal::green, pal::blue, pal::orange, pal::red};
    static const char* names[4] = {"PLAY", "MORE GAMES", "SHOP", "EXIT"};
    bool hi = c == 1;
    double rad = r == 0 ? 40 : 34;
    double cy = 56;
    if (hi) {
        // Painted before the face, so just the outer 5 of the halo shows as a glow. For the larger
        // first button it has radius 45 and spans x 5 to 95 of the 100 wide cell.
        circle(cr, 50, cy, rad + 5);
        color(cr, pal::white, 0.35);
        cairo_fill(cr);
    }
    roundButtonFace(cr, 50, cy, rad, base[r], hi);
    switch (r) {
        case 0:
            playTriangle(cr, 53, cy - 1, 17);
            break;
        case 1:
            gridIcon(cr, 50, cy - 1, 12);
            break;
        case 2:
            cartIcon(cr, 48, cy, 20);
            break;
        default:
            powerIcon(cr, 50, cy + 2, 14);
            break;
    }
    // The longest caption gets a smaller size, and the width limit of 94 leaves a margin of 3 on
    // both sides of the cell.
    text(cr, names[r], 50, 111, label(r == 1 ? 14 : 17, hi ? pal::gold : pal::white, 3, 94));
}

// ---- level cards ------------------------------------------------------------------------
// Drawn for this layout inside the 215 x 275 card: title at (17, 2), level picture at
// (43, 64) with the padlock at (67, 66), stars at y 190 (x 52, 92, 132), digits at (45, 230)
// 30 apart.
void levelMaskCell(cairo_t* cr, int c, int) {
    bool bright = c == 1;
    uint32_t face = bright ? 0xFFF3D6 : 0xD5DCE6;
    uint32_t rim = bright ? pal::goldDark : pal::greyDark;
    // The shadow is the card's own shape moved by (1, 4). It goes first so that the card covers
    // all but its lower and right edge.
    roundRect(cr, 4, 7, 207, 266, 20);
    color(cr, pal::ink, 0.25);
    cairo_fill(cr);
    roundRect(cr, 3, 3, 207, 266, 20);
    fillStroke(cr, face, 3.5, rim);
    // picture well
    roundRect(cr, 37, 58, 141, 128, 14);
    // The well spans (37, 58) to (178, 186). The 128 x 116 picture placed at (43, 64) ends at
    // (171, 180), so a border of 6 to 7 stays visible around it. Move the well and the picture's
    // position together.
    color(cr, bright ? 0xF2D9A6 : 0xB9C3D1);
    cairo_fill(cr);
    // digit well
    roundRect(cr, 34, 226, 147, 43, 12);
    // The well runs from y 226 to 269. Digit cells 35 high placed at y 230 end at 265, so they fit
    // inside it.
    color(cr, bright ? pal::navy : 0x7C879B, bright ? 0.85 : 0.7);
    cairo_fill(cr);
    if (bright) {  // a little sparkle in the corners of a cleared card
        starPath(cr, 22, 22, 7, 2.5, 4);
        starPath(cr, 194, 210, 6, 2.2, 4);
        color(cr, pal::gold);
        cairo_fill(cr);
    }
}

// Paints a scene in a 128 x 116 space, from the sky forward, so the order of the shapes gives the
// depth. Hills run past the edges and rely on the caller's clip. Any level other than 0 and 1 gets
// the night scene.
void landscape(cairo_t* cr, int level) {
    if (level == 0) {  // meadow by day
        vgradient(cr, 0, 0, 128, 116, pal::skyTop, pal::skyLow);
        circle(cr, 100, 26, 12);
        color(cr, pal::gold);
        cairo_fill(cr);
        // Naming the type of the first pair is enough to let the compiler deduce the list; the
        // others can then be plain braces.
        for (auto [x, y] : {std::pair{30.0, 28.0}, {62.0, 40.0}}) {
            // Both puffs go into one path and one fill. Filled separately at alpha 0.95, their
            // overlap would show as a slightly denser patch.
            ellipse(cr, x, y, 14, 6);
            ellipse(cr, x + 8, y - 4, 9, 6);
            color(cr, pal::white, 0.95);
            cairo_fill(cr);
        }
        ellipse(cr, 20, 100, 70, 32);
        color(cr, 0x9ED87A);
        cairo_fill(cr);
        ellipse(cr, 110, 108, 70, 30);
        color(cr, pal::grass);
        cairo_fill(cr);
    } else if (level == 1) {  // canyon at sunset
        vgradient(cr, 0, 0, 128, 116, 0xFF9A5C, 0xFFD9A0);
        circle(cr, 64, 70, 20);
        color(cr, 0xFFE9A8);
        cairo_fill(cr);
        // The two rock walls are separate closed subpaths filled together. The floor drawn after
        // them from y 100 down hides their feet.
        cairo_move_to(cr, 0, 116);
        cairo_line_to(cr, 0, 60);
        cairo_line_to(cr, 30, 60);
        cairo_line_to(cr, 36, 76);
        cairo_line_to(cr, 52, 78);
        cairo_line_to(cr, 56, 116);
        cairo_close_path(cr);
        cairo_move_to(cr, 78, 116);
        cairo_line_to(cr, 82, 52);
        cairo_line_to(cr, 112, 50);
        cairo_line_to(cr, 118, 66);
        cairo_line_to(cr, 128, 66);
        cairo_line_to(cr, 128, 116);
        cairo_close_path(cr);
        color(cr, 0xC0563A);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 100, 128, 16);
        color(cr, 0xD9834F);
        cairo_fill(cr);
    } else {  // night hills under the moon
        vgradient(cr, 0, 0, 128, 116, 0x1D2B5A, 0x5A4D9E);
        // A new generator with a fixed seed is made on each call, so the dimmed and the normal
        // column of this picture show the same stars.
        Rng rng(7);
        for (int i = 0; i < 18; ++i) {
            circle(cr, rng.range(4, 124), rng.range(4, 70), rng.range(0.6, 1.5));
            color(cr, pal::white, 0.9);
            cairo_fill(cr);
        }
        circle(cr, 96, 28, 13);
        color(cr, 0xFFF3C4);
        cairo_fill(cr);
        // The crescent is made by covering part of the moon with a disc in a colour close to the
        // sky at that height. If the gradient changes, this colour has to follow it.
        circle(cr, 102, 24, 11);
        color(cr, 0x2A3670);
        cairo_fill(cr);
        ellipse(cr, 30, 104, 70, 34);
        color(cr, 0x2E3D7A);
        cairo_fill(cr);
        ellipse(cr, 110, 112, 60, 28);
        color(cr, 0x24306A);
        cairo_fill(cr);
    }
}

void levelLabelCell(cairo_t* cr, int c, int r) {
    cairo_save(cr);
    roundRect(cr, 2, 2, 124, 112, 12);
    // Everything up to the restore is limited to the rounded frame, which is what trims the
    // oversized hills.
    cairo_clip(cr);
    cairo_translate(cr, 2, 2);
    // Fits the 128 x 116 scene into the 124 x 112 frame. With the shift by 2, the scene's corner
    // (128, 116) lands on (126, 114), the frame's far corner.
    cairo_scale(cr, 124.0 / 128, 112.0 / 116);
    landscape(cr, r);
    cairo_restore(cr);
    // Drawn after the restore, so the bird is placed in cell units and is not bound by the clip or
    // the scale.
    drawBird(cr, 50, 56, 0.75, 0, 30, 0);
    roundRect(cr, 2, 2, 124, 112, 12);
    color(cr, pal::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Dimming is the last step so that the scene, the bird and the frame darken alike.
    if (c == 0) dimArea(cr, 0, 0, 128, 116, 0.28);
}

void digitCell(cairo_t* cr, int c, double w, double h, double size, uint32_t fill, uint32_t edge,
               double outline) {
    // The column number is itself the digit, so sheets that use this need ten columns for 0 to 9.
    // w and h serve to centre the text and must match the registered cell size.
    TextStyle st = label(size, fill, outline);
    st.outlineColor = edge;
    text(cr, std::to_string(c), w / 2, h / 2, st);
}

void levelNumberCell(cairo_t* cr, int c, int r) {
    if (r == 0)
        digitCell(cr, c, 35, 35, 28, 0xD5DCE6, 0x4A5263, 2.6);
    else
        digitCell(cr, c, 35, 35, 28, pal::gold, pal::ink, 3);
}

void levelTitleCell(cairo_t* cr, int c, int) {
    TextStyle sh = label(34, pal::ink, 4);
    sh.fillAlpha = 0.3;
    // The shadow is the same text at alpha 0.3, moved by (2, 3) and drawn first. Columns count
    // from 0 and levels from 1, hence the c + 1.
    text(cr, "Level " + std::to_string(c + 1), 92, 33, sh);
    text(cr, "Level " + std::to_string(c + 1), 90, 30, label(34, pal::white, 4));
}

// The column chooses empty or full and the row chooses dull or bright, so the four cells cover
// every mix of drawStar's two flags.
void levelStarCell(cairo_t* cr, int c, int r) { drawStar(cr, 15, 15, 13.5, c == 1, r == 1); }

void levelLockCell(cairo_t* cr, int, int) {
    cairo_new_sub_path(cr);
    // With y down, the sweep from pi to 2 pi is the upper half circle, from (19, 46) over the top
    // to (61, 46). The line then carries on as the right leg.
    cairo_arc(cr, 40, 46, 21, M_PI, 2 * M_PI);
    cairo_line_to(cr, 61, 56);
    color(cr, pal::ink);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 40, 46, 21, M_PI, 2 * M_PI);
    cairo_line_to(cr, 61, 56);
    cairo_move_to(cr, 19, 46);
    cairo_line_to(cr, 19, 56);
    color(cr, 0xB8C2D2);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    // The body starts at y 50 while the shackle's legs reach y 56, so drawing it afterwards hides
    // their ends and makes them look sunk in.
    roundRect(cr, 6, 50, 68, 56, 10);
    fillStroke(cr, pal::gold, 3);
    roundRect(cr, 11, 55, 58, 14, 6);
    color(cr, pal::white, 0.35);
    cairo_fill(cr);
    circle(cr, 40, 74, 7);
    color(cr, pal::ink);
    cairo_fill(cr);
    cairo_move_to(cr, 36, 76);
    cairo_line_to(cr, 34, 92);
    cairo_line_to(cr, 46, 92);
    cairo_line_to(cr, 44, 76);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The title stands at (20, 30) of the result board, whose header box spans x 12..198: the
// lettering is centred on the box's middle (x 105 of the board, 85 of the cell), so it can be at
// most 2 x 65 wide, outline included.
void boardTitleCell(cairo_t* cr, int, int r) {
    constexpr double kBoxMiddle = 105 - 20, kMaxWidth = 126;
    if (r == 0)
        text(cr, "GAME OVER", kBoxMiddle, 25, label(26, 0xFF8FA8, 3.2, kMaxWidth));
    else
        text(cr, "WELL DONE!", kBoxMiddle, 25, label(26, pal::gold, 3.2, kMaxWidth));
}

// ---- menu buttons -----------------------------------------------------------------------
void selectBtnCell(cairo_t* cr, int c, int r) {
    // Names and colours are both indexed by the row and need one entry for each of the five rows
    // registered below.
    static const char* names[5] = {"LEVEL MODE", "ADVENTURE", "ARCADE", "BLITZ", "BLUNT"};
    static const uint32_t base[5] = {pal::blue, pal::green, pal::orange, pal::purple, pal::red};
    buttonFace(cr, 0, 0, 150, 50, 16, base[r], c == 1);
    text(cr, names[r], 75, 22.5, label(19, c == 1 ? pal::gold : pal::white, 2.6, 136));
}

void iconBack(cairo_t* cr, double cx, double cy) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    cairo_set_line_width(cr, 4.5);
    cairo_new_sub_path(cr);
    // The arc runs 225 degrees clockwise from the top, starting at (cx + 1, cy - 8.5). The
    // arrowhead's tip is at that same height to the left, so the arrow seems to leave the arc's
    // start.
    cairo_arc(cr, cx + 1, cy + 1, 9.5, -M_PI / 2, M_PI * 0.75);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 8, cy - 8.5);
    cairo_line_to(cr, cx + 2, cy - 15);
    cairo_line_to(cr, cx + 2, cy - 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void btnIconCell(cairo_t* cr, int c, int r) {
    static const uint32_t base[4] = {pal::orange, pal::blue, pal::green, pal::purple};
    bool hi = c == 1;
    roundButtonFace(cr, 25, 24, 23, base[r], hi);
    double cx = 25, cy = 22.5;
    // The pause bars and the menu lines below just add shapes and fill them, so they depend on
    // this colour. The two icon helpers set their own.
    color(cr, pal::white);
    switch (r) {
        case 0:
            iconBack(cr, cx, cy + 1);
            break;
        case 1:
            roundRect(cr, cx - 8, cy - 9, 6, 18, 2);
            roundRect(cr, cx + 2, cy - 9, 6, 18, 2);
            cairo_fill(cr);
            break;
        case 2:
            playTriangle(cr, cx + 1.5, cy, 9);
            break;
        default:
            for (int i = 0; i < 3; ++i) roundRect(cr, cx - 10, cy - 8 + i * 7, 20, 4, 2);
            cairo_fill(cr);
            break;
    }
}

void speaker(cairo_t* cr, double cx, double cy, bool on) {
    color(cr, pal::white);
    cairo_move_to(cr, cx - 11, cy - 4.5);
    cairo_line_to(cr, cx - 5, cy - 4.5);
    cairo_line_to(cr, cx + 2, cy - 10);
    cairo_line_to(cr, cx + 2, cy + 10);
    cairo_line_to(cr, cx - 5, cy + 4.5);
    cairo_line_to(cr, cx - 11, cy + 4.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (on) {
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 2; ++i) {
            // Without a fresh subpath, a line would join the current point to the start of the
            // wave. The waves have radii 5.5 and 10 and open about 52 degrees up and down from the
            // axis.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 2, cy, 5.5 + 4.5 * i, -0.9, 0.9);
            cairo_stroke(cr);
        }
    }
}

void note(cairo_t* cr, double cx, double cy) {
    color(cr, pal::white);
    ellipse(cr, cx - 6, cy + 7, 4.2, 3.3);
    ellipse(cr, cx + 6, cy + 4, 4.2, 3.3);
    cairo_fill(cr);
    // One line forms the left stem, the beam and the right stem. The stems stand 0.6 inside the
    // right edge of their note heads (cx - 1.8 and cx + 10.2), so no gap shows between them.
    cairo_move_to(cr, cx - 2.4, cy + 7);
    cairo_line_to(cr, cx - 2.4, cy - 8);
    cairo_line_to(cr, cx + 9.6, cy - 11);
    cairo_line_to(cr, cx + 9.6, cy + 4);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 2.4, cy - 8);
    cairo_line_to(cr, cx + 9.6, cy - 11);
    cairo_line_to(cr, cx + 9.6, cy - 6);
    cairo_line_to(cr, cx - 2.4, cy - 3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Columns: 0 on, 1 on highlighted, 2 off, 3 off highlighted. Row 0 sound, 1 music.
void btnIcon2Cell(cairo_t* cr, int c, int r) {
    // The column packs two flags: the upper half of the range means off, and odd columns are
    // highlighted. Column 3 is therefore off and highlighted.
    bool on = c < 2, hi = (c % 2) == 1;
    roundButtonFace(cr, 25, 24, 23, on ? pal::cyan : pal::grey, hi);
    if (r == 0)
        speaker(cr, on ? 24 : 26, 22.5, on);
    else
        note(cr, 24, 22.5);
    if (!on) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The slash is centred on (25, 22.5), the middle of the icon area. The kept path is
        // stroked twice, and the wider ink line leaves a rim of 1.35 on both sides of the red.
        cairo_move_to(cr, 13, 10.5);
        cairo_line_to(cr, 37, 34.5);
        color(cr, pal::ink);
        cairo_set_line_width(cr, 6.5);
        cairo_stroke_preserve(cr);
        color(cr, pal::red);
        cairo_set_line_width(cr, 3.8);
        cairo_stroke(cr);
    }
}

void skipCell(cairo_t* cr, int c, int) {
    bool hi = c == 1;
    buttonFace(cr, 0, 0, 90, 40, 14, pal::orange, hi);
    text(cr, "SKIP", 38, 18, label(18, hi ? pal::gold : pal::white, 2.4));
    color(cr, hi ? pal::gold : pal::white);
    for (int i = 0; i < 2; ++i) {
        // The arrows are 7 wide and 8 apart, covering x 63 to 78. The caption is centred at 38,
        // left of the cell's middle, to make room for them.
        double x = 63 + i * 8;
        cairo_move_to(cr, x, 11);
        cairo_line_to(cr, x + 7, 18);
        cairo_line_to(cr, x, 25);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// ---- coin shop --------------------------------------------------------------------------
void shopMessageCell(cairo_t* cr, int, int r) {
    static const char* msgs[3] = {"Purchase done!", "Not enough coins!", "Pick an item first"};
    static const uint32_t cols[3] = {pal::greenDark, pal::redDark, pal::blueDark};
    TextStyle st = label(21, cols[r], 0, 250);
    // text() gives back the drawn width, so the text has to be drawn first and the badge placed
    // from it. For a width of 200 the text starts at 65, the badge centre is 165 - 100 - 18 = 47
    // and its edge 58, a gap of 7.
    double w = text(cr, msgs[r], 165, 15, st);
    double ix = 165 - w / 2 - 18;
    circle(cr, ix, 15, 11);
    fillStroke(cr, lighter(cols[r], 0.1), 1.5);
    color(cr, pal::white);
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (r == 0) {
        cairo_move_to(cr, ix - 5, 15);
        cairo_line_to(cr, ix - 1.5, 19);
        cairo_line_to(cr, ix + 5, 10.5);
        cairo_stroke(cr);
    } else if (r == 1) {
        cairo_move_to(cr, ix, 9);
        cairo_line_to(cr, ix, 16);
        cairo_stroke(cr);
        circle(cr, ix, 20.5, 1.6);
        cairo_fill(cr);
    } else {
        circle(cr, ix, 9.5, 1.6);
        cairo_fill(cr);
        cairo_move_to(cr, ix, 14);
        cairo_line_to(cr, ix, 21);
        cairo_stroke(cr);
    }
}

void crossMark(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    color(cr, pal::white);
    // The line width follows s, so the mark keeps its proportions in both shop button sizes.
    cairo_set_line_width(cr, s * 0.42);
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_move_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_stroke(cr);
}

void checkMark(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    cairo_set_line_width(cr, s * 0.42);
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.8);
    cairo_line_to(cr, cx + s * 1.1, cy - s * 0.8);
    cairo_stroke(cr);
}

void shopBtn1Cell(cairo_t* cr, int c, int r) {
    bool hi = c == 1;
    buttonFace(cr, 0, 0, 60, 40, 12, r == 0 ? pal::red : pal::green, hi);
    if (r == 0)
        crossMark(cr, 30, 18.5, 7);
    else
        checkMark(cr, 29, 18.5, 8);
}

void shopBtn2Cell(cairo_t* cr, int c, int r) {
    bool hi = c == 1;
    buttonFace(cr, 0, 0, 80, 50, 15, r == 0 ? pal::red : pal::green, hi);
    if (r == 0)
        crossMark(cr, 40, 23.5, 8.5);
    else
        text(cr, "OK", 40, 23.5, label(22, hi ? pal::gold : pal::white, 2.6));
}

void smallNumberCell(cairo_t* cr, int c, int r) {
    if (r == 0)
        digitCell(cr, c, 17, 17, 15, pal::white, pal::ink, 2);
    else
        digitCell(cr, c, 17, 17, 15, 0xFF5A5A, 0x5A0010, 2);
}

void bigNumberCell(cairo_t* cr, int c, int) {
    digitCell(cr, c, 25, 25, 21, pal::gold, pal::ink, 2.6);
}

void dirBtnCell(cairo_t* cr, int c, int r) {
    bool hi = c == 1;
    roundButtonFace(cr, 20, 19.5, 18, r == 0 ? pal::orange : pal::green, hi);
    color(cr, pal::white);
    // A plus is this bar with an upright one added in row 1. Both are centred on (20, 18.75), so a
    // change to one needs the same change to the other.
    roundRect(cr, 11, 16, 18, 5.5, 2);
    if (r == 1) roundRect(cr, 17.25, 9.75, 5.5, 18, 2);
    cairo_fill(cr);
}

// Item icon with its price underneath (10, 15 and 20 coins), so the row needs no extra label.
void itemIconCell(cairo_t* cr, int c, int) {
    static const int kinds[4] = {0, 1, 2, 3};
    drawSkillIcon(cr, kinds[c], 20, 19, 17);
    // The fourth icon has no price. The test also keeps the index inside the table of three
    // prices.
    if (c < 3) {
        static const char* price[3] = {"10", "15", "20"};
        roundRect(cr, 2, 40, 36, 18, 9);
        color(cr, pal::navy, 0.85);
        cairo_fill(cr);
        drawCoin(cr, 11, 49, 6);
        text(cr, price[c], 26, 49, label(12, pal::white, 0));
    }
}

void updaterBtnCell(cairo_t* cr, int c, int r) {
    static const char* names[3] = {"NO", "YES", "CANCEL"};
    static const uint32_t base[3] = {pal::red, pal::green, pal::orange};
    bool hi = c == 1;
    buttonFace(cr, 0, 0, 75, 35, 12, base[r], hi);
    text(cr, names[r], 37.5, 16, label(r == 2 ? 14 : 17, hi ? pal::gold : pal::white, 2.2, 66));
}

}  // namespace

// Appends to the list and leaves existing entries alone. An entry holds the name, columns, rows,
// cell width, cell height and drawing function. The functions use fixed coordinates and index
// their tables by column or row without checks, so a change to a count or size here needs a
// matching change in the function.
void addUiSheets(std::vector<Resource>& out) {
    out.push_back({"IMA_Skill_Bar", 3, 2, 70, 32, skillBarCell});
    out.push_back({"IMA_Finger", 2, 1, 105, 105, fingerCell});
    out.push_back({"IMA_Finger_Label", 2, 1, 200, 25, fingerLabelCell});
    out.push_back({"IMA_Finger_Direct", 2, 1, 25, 35, fingerDirectCell});
    out.push_back({"IMA_Finger_Push", 15, 1, 35, 35, fingerPushCell});
    out.push_back({"IMA_OtherGamesIcon", 4, 1, 108, 130, otherGameCell});
    out.push_back({"IMA_PlayBtn", 2, 4, 100, 125, playBtnCell});
    out.push_back({"Level_Mask", 2, 1, 215, 275, levelMaskCell});
    out.push_back({"Level_Label", 2, 3, 128, 116, levelLabelCell});
    out.push_back({"IMA_Level_Numbers", 10, 2, 35, 35, levelNumberCell});
    out.push_back({"IMA_Level_Title", 3, 1, 180, 60, levelTitleCell});
    out.push_back({"IMA_Level_Star", 2, 2, 30, 30, levelStarCell});
    out.push_back({"IMA_Level_lock", 1, 1, 80, 110, levelLockCell});
    out.push_back({"IMA_LevelBoard_Title", 1, 2, 150, 50, boardTitleCell});
    out.push_back({"IMA_ELECTMODE_BTN", 2, 5, 150, 50, selectBtnCell});
    out.push_back({"IMA_BTN_ICON", 2, 4, 50, 50, btnIconCell});
    out.push_back({"IMA_BTN_ICON2", 4, 2, 50, 50, btnIcon2Cell});
    out.push_back({"IMA_BTN_ICON3", 2, 1, 90, 40, skipCell});
    out.push_back({"IMA_PC_Label", 1, 3, 300, 30, shopMessageCell});
    out.push_back({"IMA_P_Btns01", 2, 2, 60, 40, shopBtn1Cell});
    out.push_back({"IMA_P_Btns02", 2, 2, 80, 50, shopBtn2Cell});
    out.push_back({"IMA_P_Numbers01", 10, 2, 17, 17, smallNumberCell});
    out.push_back({"IMA_P_Numbers02", 10, 1, 25, 25, bigNumberCell});
    out.push_back({"IMA_PI_BtnsDir01", 2, 2, 40, 40, dirBtnCell});
    out.push_back({"IMA_PI_Icon", 4, 1, 40, 60, itemIconCell});
    out.push_back({"IMA_Updater_Btn01", 2, 3, 75, 35, updaterBtnCell});
}

}  // namespace art
