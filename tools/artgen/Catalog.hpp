#pragma once
// Every art resource the game asks for by name, with its size and the code that draws it.
// A sheet is a grid of equal cells; a single picture is a 1 x 1 grid. The intro clip is a
// horizontal strip of frames with a small side file giving its frame count and rate.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

struct Resource {
    std::string name;
    int cols = 1, rows = 1;  // grid
    int cw = 0, ch = 0;      // cell size in pixels
    // Draws cell (c, r) in cell coordinates; the cell is clipped, so nothing leaks into a
    // neighbour that the game cuts apart.
    std::function<void(cairo_t*, int c, int r)> cell;
    double fps = 0;  // > 0: an animated clip (frames are the columns)

    int width() const { return cols * cw; }
    int height() const { return rows * ch; }
};

// Every resource, in a stable order.
const std::vector<Resource>& catalog();

// The parts of the catalogue, each in its own file.
void addWorldSheets(std::vector<Resource>& out);
void addUiSheets(std::vector<Resource>& out);
void addPictures(std::vector<Resource>& out);
void addGhostButton(std::vector<Resource>& out);

// Drawing pieces shared between files.
// The bird, facing right, centred on (cx, cy); wing angle in degrees (positive: up),
// fold 0..1 (1: wings tucked in). Body state 0 normal, 1 crash, 2 hide, 3 spare.
void drawBird(cairo_t* cr, double cx, double cy, double scale, int state, double wingDeg,
              double fold);
// A skill icon disc: kind 0 crash, 1 hide, 2 sweep, 3 coin. `ring` draws the white outer rim.
void drawSkillIcon(cairo_t* cr, int kind, double cx, double cy, double r, bool ring = true);
void drawCoin(cairo_t* cr, double cx, double cy, double r);
void drawStar(cairo_t* cr, double cx, double cy, double r, bool full, bool bright);

}  // namespace art
