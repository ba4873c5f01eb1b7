// artgen: draws every art resource of the game into a folder, one NAME.png per resource (and
// NAME.clip beside an animated clip's frame strip).
//
//   artgen OUTDIR                      write every resource
//   artgen --contact-sheet FILE        one labelled PNG of everything, for a quick review
//   artgen --list                      names and sizes
//   artgen --icon SIZE FILE            the application icon, a rounded tile, SIZE pixels square
//   artgen --icon-maskable SIZE FILE   the full-bleed icon that launchers crop to their shape
//   artgen --icon-svg FILE             the tile as a scalable SVG

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Catalog.hpp"
#include "Icons.hpp"
#include "Paint.hpp"

namespace fs = std::filesystem;
using namespace art;

const std::vector<Resource>& art::catalog() {
    static const std::vector<Resource> all = [] {
        std::vector<Resource> v;
        addWorldSheets(v);
        addUiSheets(v);
        addPictures(v);
        addGhostButton(v);
        return v;
    }();
    return all;
}

namespace {

// Runs the cell function once per cell, row by row, on a surface that starts fully transparent.
// Each call finds the origin at the top left of its cell and is clipped to it, so overhang cannot
// spill into a neighbour. Save and restore undo both before the next cell.
cairo_surface_t* render(const Resource& res) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, res.width(), res.height());
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    for (int r = 0; r < res.rows; ++r) {
        for (int c = 0; c < res.cols; ++c) {
            cairo_save(cr);
            cairo_translate(cr, c * res.cw, r * res.ch);
            cairo_rectangle(cr, 0, 0, res.cw, res.ch);
            cairo_clip(cr);
            // cairo_save does not cover the path, so the cell function is given an explicitly
            // empty one.
            cairo_new_path(cr);
            res.cell(cr, c, r);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// Writes beside the target and then renames, so a failed write does not leave a half-finished PNG
// under the final name. The surface still belongs to the caller.
bool writePng(cairo_surface_t* s, const fs::path& path) {
    fs::path tmp = path;
    tmp += ".tmp";
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writeAll(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    bool ok = true;
    for (const auto& res : catalog()) {
        cairo_surface_t* s = render(res);
        // writePng stands before ok in the test, so it runs even after an earlier failure: one bad
        // file does not stop the rest, but the result stays false.
        ok = writePng(s, dir / (res.name + ".png")) && ok;
        cairo_surface_destroy(s);
        if (res.fps > 0) {
            std::ofstream f(dir / (res.name + ".clip"), std::ios::trunc);
            // Frames are counted by columns alone, so an animated resource has to be a single row.
            f << "frames " << res.cols << "\nfps " << res.fps << "\n";
            if (!f) {
                std::fprintf(stderr, "artgen: cannot write %s.clip\n", res.name.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

// ---- contact sheet ----------------------------------------------------------------------

struct Tile {
    // draw runs long after the tile is made, once all tiles have their place, so whatever it
    // captures must live until then. slot stays 0 until contactSheet has measured the title.
    std::string title;
    double w, h;                         // drawn size
    std::function<void(cairo_t*)> draw;  // draws at the origin, in drawn size
    double slot = 0;                     // width taken in the layout
};

void checker(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    color(cr, 0xE9EDF2);
    cairo_fill(cr);
    for (int y = 0; y < h; y += 8)
        for (int x = (y / 8) % 2 * 8; x < w; x += 16)
            cairo_rectangle(cr, x, y, std::min(8.0, w - x), std::min(8.0, h - y));
    color(cr, 0xD2D8E0);
    cairo_fill(cr);
}

Tile sheetTile(const Resource& res) {
    double W = res.width(), H = res.height();
    // Shrinks very wide sheets to 1600 and doubles small ones. The 2160 wide IMA_EFFECTS gets
    // 0.74, the 720 wide IMA_HERO stays at 1 and the 11 pixel IMA_FEATHERS is doubled to 22.
    double scale = 1;
    if (W > 1600) scale = 1600 / W;
    if (W <= 240 && H <= 240) scale = 2;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s  %dx%d cells of %dx%d  (%dx%d)", res.name.c_str(), res.cols,
                  res.rows, res.cw, res.ch, res.width(), res.height());
    std::string title =
        (res.cols == 1 && res.rows == 1)
            ? res.name + "  " + std::to_string(res.cw) + "x" + std::to_string(res.ch)
            : buf;
    // Points into the catalogue, so it is still valid when the drawing function runs.
    const Resource* r = &res;
    return {title, W * scale, H * scale, [r, scale, W, H](cairo_t* cr) {
                checker(cr, W * scale, H * scale);
                cairo_surface_t* s = render(*r);
                cairo_save(cr);
                cairo_scale(cr, scale, scale);
                cairo_set_source_surface(cr, s, 0, 0);
                // The filter belongs to the current source, so it must be set after the source.
                // Nearest keeps doubled pixels sharp.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_paint(cr);
                cairo_restore(cr);
                cairo_surface_destroy(s);
                if (r->cols > 1 || r->rows > 1) {  // cell borders
                    color(cr, 0xFF00AA, 0.35);
                    cairo_set_line_width(cr, 1);
                    for (int c = 1; c < r->cols; ++c) {
                        // Drawn after the restore, in unscaled units, so the line stays one pixel
                        // wide. The extra 0.5 puts it on the middle of a pixel when the border
                        // falls on a whole one.
                        cairo_move_to(cr, c * r->cw * scale + 0.5, 0);
                        cairo_line_to(cr, c * r->cw * scale + 0.5, H * scale);
                    }
                    for (int k = 1; k < r->rows; ++k) {
                        cairo_move_to(cr, 0, k * r->ch * scale + 0.5);
                        cairo_line_to(cr, W * scale, k * r->ch * scale + 0.5);
                    }
                    cairo_stroke(cr);
                }
            }};
}

Tile clipTile(const Resource& res) {
    // Nine sample frames; the title below repeats these numbers as text and the layout counts on
    // nine, so change them together. A clip shorter than 50 frames would leave the last field with
    // just its backdrop.
    static const int picks[] = {0, 5, 10, 15, 20, 25, 30, 38, 49};
    const double scale = 0.58;
    double fw = res.cw * scale;
    const Resource* r = &res;
    std::string title = res.name + "  " + std::to_string(res.cols) + " frames of " +
                        std::to_string(res.cw) + "x" + std::to_string(res.ch) + " at " +
                        std::to_string(int(res.fps)) + " fps (frames 0 5 10 15 20 25 30 38 49)";
    return {title, fw * 9 + 8 * 6, res.ch * scale, [r, scale, fw](cairo_t* cr) {
                cairo_surface_t* s = render(*r);
                for (int i = 0; i < 9; ++i) {
                    cairo_save(cr);
                    cairo_translate(cr, i * (fw + 6), 0);
                    cairo_rectangle(cr, 0, 0, fw, r->ch * scale);
                    color(cr, i % 2 ? 0x101820 : 0xFFFFFF);
                    cairo_fill(cr);
                    cairo_rectangle(cr, 0, 0, fw, r->ch * scale);
                    cairo_clip(cr);
                    cairo_scale(cr, scale, scale);
                    // The scale is already in force, so the strip moves in its own pixels: frame
                    // 15 is brought to the origin by shifting 15 cell widths left.
                    cairo_set_source_surface(cr, s, -picks[i] * r->cw, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
                cairo_surface_destroy(s);
            }};
}

// Gives null for an unknown name. Composer and groundTilingTile use the result directly, so the
// names they pass must match the catalogue exactly.
const Resource* find(const std::string& name) {
    for (const auto& r : catalog())
        if (r.name == name) return &r;
    return nullptr;
}

// Paints cell (c, r) of a sheet at (x, y).
void cellAt(cairo_t* cr, cairo_surface_t* sheet, const Resource& res, int c, int r, double x,
            double y) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, res.cw, res.ch);
    cairo_clip(cr);
    // Places the whole sheet so that the wanted cell lands on (x, y), and the clip hides the rest.
    // For cell (2, 1) of a 20 by 20 grid at (100, 50) the sheet starts at (60, 30).
    cairo_set_source_surface(cr, sheet, x - c * res.cw, y - r * res.ch);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Puts cells and pictures of the real resources together, to judge them side by side.
struct Composer {
    cairo_t* cr;
    // Each sheet is rendered once per mock-up, at its first use. The cache owns the surfaces and
    // frees them in the destructor, so pass a Composer by reference: a copy would destroy them a
    // second time.
    std::vector<std::pair<std::string, cairo_surface_t*>> cache;
    explicit Composer(cairo_t* c) : cr(c) {}
    ~Composer() {
        for (auto& [n, s] : cache) cairo_surface_destroy(s);
    }
    cairo_surface_t* sheet(const std::string& name) {
        for (auto& [n, s] : cache)
            if (n == name) return s;
        cache.emplace_back(name, render(*find(name)));
        return cache.back().second;
    }
    void cell(const std::string& name, int c, int r, double x, double y) {
        cellAt(cr, sheet(name), *find(name), c, r, x, y);
    }
    void pic(const std::string& name, double x, double y) { cell(name, 0, 0, x, y); }
};

Tile mock(const std::string& title, std::function<void(Composer&)> fn) {
    // The scale of 2 lets fn work on a 480 by 320 screen. The clip keeps cells placed partly off
    // screen from running into other tiles, and the Composer drops its sheets when the drawing
    // ends.
    return {"mock-up: " + title, 960, 640, [fn](cairo_t* cr) {
                cairo_save(cr);
                cairo_rectangle(cr, 0, 0, 960, 640);
                cairo_clip(cr);
                color(cr, 0x000000);
                cairo_paint(cr);
                cairo_scale(cr, 2, 2);
                Composer k(cr);
                fn(k);
                cairo_restore(cr);
            }};
}

Tile mockRunTile() {
    return mock("a level run", [](Composer& k) {
        k.pic("IMA_LevelBg_01", 0, 0);
        for (int col = 0; col < 24; ++col) {
            // Makes the walls uneven: the ceiling is one block thick for five columns and two for
            // the next five, the floor two for seven and then three.
            int top = 1 + (col / 5) % 2, bottom = 2 + (col / 7) % 2;
            for (int row = 0; row < top; ++row) k.cell("IMA_GROUND", 0, 0, col * 20, row * 20);
            for (int row = 16 - bottom; row < 16; ++row)
                k.cell("IMA_GROUND", 0, 0, col * 20, row * 20);
            // Each third column stays bare. Frames 0 to 2 give a slight bend, as at column 14 with
            // 42 mod 10 = 2, and larger results fall back to upright. Taking 30, the cell height,
            // from the top of the floor sets the foot on the ground.
            if (col % 3 != 1)
                k.cell("IMA_GRASS", (col * 3) % 10 < 3 ? (col * 3) % 10 : 0, col % 4, col * 20,
                       (16 - bottom) * 20 - 30);
        }
        for (int i = 0; i < 5; ++i) k.cell("IMA_BOX", 0, i, 300 + (i % 2) * 20, 140 + i * 20);
        k.cell("IMA_BOX", 1, 0, 360, 200);
        k.cell("IMA_BOX", 2, 0, 380, 200);
        for (int i = 0; i < 3; ++i) k.cell("IMA_GOODS", 0, i, 240 + i * 30, 80);
        // The subtracted numbers are the bird's centre within each cell, (140, 40) for the trail
        // and (30, 30) for the bird, so both meet at (150, 150). The trail goes first to lie
        // behind the bird.
        k.cell("IMA_EFFECTS", 3, 0, 150 - 140, 150 - 40);
        k.cell("IMA_HERO", 4, 3, 150 - 30, 150 - 30);
        k.cell("IMA_EFFECTS", 5, 1, 120 - 140, 220 - 40);
        k.cell("IMA_HERO", 2, 5, 120 - 30, 220 - 30);
        k.cell("IMA_HERO", 6, 1, 40, 60);
        k.cell("IMA_ShowScore", 4, 0, 330, 120);
        k.cell("IMA_FEATHERS", 0, 0, 70, 120);
        k.cell("IMA_FEATHERS", 0, 0, 84, 131);
        k.pic("IMA_SHADOW", 0, 0);
        k.pic("IMA_Score", 15, 15);
        const int digits[4] = {0, 1, 2, 7};
        for (int i = 0; i < 4; ++i) k.cell("IMA_Level_Numbers", digits[i], 1, 100 + 25 * i, 10);
        k.cell("IMA_BTN_ICON", 0, 1, 430, 0);
        for (int i = 0; i < 3; ++i) {
            k.cell("IMA_Skill_Bar", i, i == 1 ? 1 : 0, 20 + 75 * i, 288);
            k.cell("IMA_P_Numbers01", i == 1 ? 0 : 3, 0, 20 + 75 * i + 42 - 8.5, 298);
        }
    });
}

Tile mockTutorialTile() {
    return mock("the tutorial, then the pause board and result board", [](Composer& k) {
        k.pic("IMA_LevelBg_02", 0, 0);
        for (int col = 0; col < 24; ++col) {
            k.cell("IMA_GROUND", 0, 0, col * 20, 0);
            for (int row = 14; row < 16; ++row) k.cell("IMA_GROUND", 0, 0, col * 20, row * 20);
            k.cell("IMA_GRASS", 0, col % 4, col * 20, 250);
        }
        k.cell("IMA_HERO", 3, 1, 120, 180);
        k.cell("IMA_Finger_Direct", 0, 0, 100, 185);
        k.cell("IMA_BTN_ICON3", 0, 0, 330, 120);
        k.cell("IMA_Finger_Push", 4, 0, 390, 230);
        k.cell("IMA_Finger", 1, 0, 395, 235);
        k.cell("IMA_Finger_Label", 0, 0, 280, 200);
        k.pic("IMA_SHADOW", 0, 0);
        k.pic("IMA_Score", 15, 15);
        for (int i = 0; i < 4; ++i) k.cell("IMA_Level_Numbers", 0, 1, 100 + 25 * i, 10);
        // pause board, shown
        k.pic("IMA_PauseBoard_Bg", 380, 25);
        const int rows[3] = {2, 0, 3};
        for (int i = 0; i < 3; ++i) k.cell("IMA_BTN_ICON", 0, rows[i], 402, 25 + 5 + 52 * i);
        k.cell("IMA_BTN_ICON2", 0, 0, 402, 25 + 161);
        k.cell("IMA_BTN_ICON2", 2, 1, 402, 25 + 213);
        // result board
        const double bx = 140, by = 67;
        k.pic("IMA_GameEnd_Bg", bx, by);
        k.cell("IMA_LevelBoard_Title", 0, 1, bx + 20, by + 30);
        k.pic("IMA_Score", bx + 12, by + 90);
        const int d[4] = {0, 8, 4, 0};
        for (int i = 0; i < 4; ++i) k.cell("IMA_Level_Numbers", d[i], 1, bx + 85 + 25 * i, by + 85);
        for (int i = 0; i < 3; ++i)
            k.cell("IMA_Level_Star", i < 2 ? 1 : 0, 1, bx + 40 + 40 * i, by + 130);
        k.pic("IMA_NewBest", bx + 140, by + 63);
        k.cell("IMA_BTN_ICON", 0, 3, bx + 35, by + 180);
        k.cell("IMA_BTN_ICON", 1, 0, bx + 110, by + 180);
        k.pic("IMA_Icon_Label", 70 - 40, 285 + 5);
        k.cell("IMA_Level_Numbers", 1, 0, 70, 285);
        k.cell("IMA_Level_Numbers", 2, 0, 95, 285);
    });
}

Tile mockTitleTile() {
    return mock("the title screen", [](Composer& k) {
        k.pic("GameIntro_Bg", 0, 0);
        k.pic("Logo", 0, 10);
        k.cell("IMA_PlayBtn", 0, 3, 380, 195);
        k.cell("IMA_PlayBtn", 1, 0, 300, 195);
        k.cell("IMA_PlayBtn", 0, 1, 20, 195);
        k.cell("IMA_PlayBtn", 0, 2, 140, 195);
        k.cell("IMA_HERO", 2, 1, 210, 120);
    });
}

Tile mockSelectTile() {
    return mock("the level select", [](Composer& k) {
        k.pic("SelectMode_Bg", 0, 0);
        // State 1 draws a bright card with a score and two stars, anything else a dim one with
        // zeros, and a negative state adds the lock. bright doubles as the column or row number 0
        // or 1 of the sheets.
        auto card = [&](double x, int level, int state) {
            bool bright = state == 1;
            k.cell("Level_Mask", bright, 0, x, 0);
            k.cell("Level_Label", bright, level, x + 43, 64);
            k.cell("IMA_Level_Title", level, 0, x + 17, 2);
            for (int i = 0; i < 3; ++i)
                k.cell("IMA_Level_Star", bright && i < 2, bright, x + 52 + 40 * i, 190);
            const int d[4] = {0, bright ? 9 : 0, bright ? 1 : 0, bright ? 5 : 0};
            for (int i = 0; i < 4; ++i)
                k.cell("IMA_Level_Numbers", d[i], bright, x + 45 + 30 * i, 230);
            if (state < 0) k.cell("IMA_Level_lock", 0, 0, x + 67, 66);
        };
        card(132, 0, 1);
        card(402, 1, -1);
        k.pic("SelectMode_Bg_Mask", 0, 0);
        k.cell("IMA_BTN_ICON", 0, 0, 0, 270);
    });
}

Tile mockShopTile() {
    return mock("the coin shop over the title, and the update question", [](Composer& k) {
        k.pic("GameIntro_Bg", 0, 0);
        // Dims the title picture before the shop is painted over it. Drawing straight on k.cr uses
        // the same 480 by 320 units as the cells.
        cairo_rectangle(k.cr, 0, 0, 480, 320);
        color(k.cr, 0x000000, 0.8);
        cairo_fill(k.cr);
        const double bx = 40, by = 0;
        k.pic("IMA_P_ShopBoard", bx, by);
        for (int i = 0; i < 3; ++i) {
            double rx = bx + 15, ry = by + 60 + 72 * i;
            k.pic("IMA_PI_Board", rx, ry);
            k.cell("IMA_PI_Icon", i, 0, rx + 7, ry + 2);
            k.cell("IMA_PI_BtnsDir01", 0, 0, rx + 76, ry + 12);
            k.cell("IMA_PI_BtnsDir01", 0, 1, rx + 168, ry + 12);
            k.cell("IMA_P_Numbers02", i + 1, 0, rx + 142 - 12.5, ry + 19.5);
        }
        k.pic("IMA_P_menyPanel", bx + 258, by + 140);
        k.cell("IMA_P_Numbers01", 6, 1, bx + 258 + 50, by + 140 + 26);
        k.cell("IMA_P_Numbers01", 5, 1, bx + 258 + 61, by + 140 + 26);
        k.cell("IMA_P_Numbers02", 1, 0, bx + 258 + 45, by + 140 + 74);
        k.cell("IMA_P_Numbers02", 2, 0, bx + 258 + 64, by + 140 + 74);
        k.cell("IMA_P_Btns01", 0, 0, bx + 15, by + 272);
        k.cell("IMA_P_Btns01", 0, 1, bx + 325, by + 272);
        // the update question on top
        k.pic("IMA_Updater_Bg", 120, 60);
        k.cell("IMA_Updater_Btn01", 0, 1, 120 + 35, 60 + 150);
        k.cell("IMA_Updater_Btn01", 1, 0, 120 + 130, 60 + 150);
    });
}

Tile mockConfirmTile() {
    return mock("the shop's result board, the download progress and the other games",
                [](Composer& k) {
                    k.pic("IMA_Others", 0, 0);
                    k.pic("SelectMode_Bg_Mask", 0, 0);
                    k.cell("IMA_BTN_ICON", 0, 0, 0, 270);
                    for (int i = 0; i < 4; ++i)
                        k.cell("IMA_OtherGamesIcon", i, 0, 115 + 150 * (i % 2), 35 + 150 * (i / 2));
                    k.pic("IMA_Webside", 10, 5);
                    k.pic("IMA_PC_Board", 65, 90);
                    k.cell("IMA_PC_Label", 0, 1, 65 + 25, 90 + 22);
                    k.cell("IMA_P_Btns02", 0, 1, 65 + 135, 90 + 68);
                    k.pic("IMA_Updater_Loader_Bg", 90, 250);
                    // Shows the progress bar at 60% of a full width of 178.
                    cairo_rectangle(k.cr, 90 + 28, 250 + 18, 178 * 0.6, 14);
                    color(k.cr, 0xFFFFFF);
                    cairo_fill(k.cr);
                    k.cell("IMA_Updater_Btn01", 0, 2, 90 + 215, 250 + 12);
                });
}

Tile groundTilingTile() {
    return {"IMA_GROUND cell [0][0] tiled 12 x 5 (must join seamlessly)", 480, 200,
            [](cairo_t* cr) {
                // Repeats the one cell that earthBase has to make seamless, at double size, so a
                // broken seam shows up as a grid of lines.
                const Resource& g = *find("IMA_GROUND");
                cairo_surface_t* gs = render(g);
                cairo_save(cr);
                cairo_scale(cr, 2, 2);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 12; ++x) cellAt(cr, gs, g, 0, 0, x * 20, y * 20);
                cairo_restore(cr);
                cairo_surface_destroy(gs);
            }};
}

// Works in passes, because the height of the picture is known only after the layout: collect the
// tiles, measure their titles, place them in rows, then create the surface and draw.
bool contactSheet(const fs::path& file) {
    std::vector<Tile> tiles;
    tiles.push_back(mockRunTile());
    tiles.push_back(mockTutorialTile());
    tiles.push_back(mockTitleTile());
    tiles.push_back(mockSelectTile());
    tiles.push_back(mockShopTile());
    tiles.push_back(mockConfirmTile());
    tiles.push_back(groundTilingTile());
    for (const auto& res : catalog()) tiles.push_back(res.fps > 0 ? clipTile(res) : sheetTile(res));
    const double width = 1720, pad = 16, titleH = 20;
    struct Place {
        double x, y;
    };
    std::vector<Place> places;
    double x = pad, y = pad, rowH = 0;
    // Measuring text needs a cairo context, and the real one cannot exist yet, so a one-pixel
    // surface stands in.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(pc, 12);
    for (auto& t : tiles) {
        cairo_text_extents_t e;
        cairo_text_extents(pc, t.title.c_str(), &e);
        // A title wider than its picture widens the slot, so titles in a row do not run into each
        // other.
        t.slot = std::max(t.w, e.width + 8);
    }
    cairo_destroy(pc);
    cairo_surface_destroy(probe);
    for (const auto& t : tiles) {
        // Starts a new row when the tile would pass the right margin. Two mock-ups of 960 do not
        // fit side by side, since 992 + 960 exceeds 1704. The test x > pad lets an overwide tile
        // stay alone in its row without an empty row before it.
        if (x + t.slot > width - pad && x > pad) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        places.push_back({x, y});
        x += t.slot + pad;
        // The tallest tile, with its title line, sets the height of the row.
        rowH = std::max(rowH, t.h + titleH);
    }
    double height = y + rowH + pad;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    cairo_t* cr = cairo_create(s);
    color(cr, 0xF7F9FC);
    cairo_paint(cr);
    for (size_t i = 0; i < tiles.size(); ++i) {
        TextStyle st;
        st.size = 12;
        st.fill = pal::ink;
        textLeft(cr, tiles[i].title, places[i].x, places[i].y + 8, st);
        cairo_save(cr);
        // Moves the origin below the title line, since draw functions work from (0, 0). The
        // restore keeps their clips and scales away from the next tile.
        cairo_translate(cr, places[i].x, places[i].y + titleH);
        tiles[i].draw(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    bool ok = writePng(s, file);
    cairo_surface_destroy(s);
    return ok;
}

int usage() {
    std::fprintf(stderr,
                 "usage: artgen OUTDIR | artgen --contact-sheet FILE | artgen --list |\n"
                 "       artgen --icon SIZE FILE | artgen --icon-maskable SIZE FILE |\n"
                 "       artgen --icon-svg FILE\n");
    return 2;
}

// An icon's side in pixels: a whole number from 16 to 4096.
int iconSize(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos)
        return 0;
    int n = std::stoi(text);
    return n >= 16 && n <= 4096 ? n : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string a = argv[1];
    if (a == "--icon" || a == "--icon-maskable") {
        if (argc != 4) return usage();
        int size = iconSize(argv[2]);
        if (!size) {
            std::fprintf(stderr, "artgen: %s needs a size from 16 to 4096 pixels, not %s\n",
                         a.c_str(), argv[2]);
            return 2;
        }
        auto form = a == "--icon" ? IconForm::Tile : IconForm::Maskable;
        return writeIconPng(size, form, argv[3]) ? 0 : 1;
    }
    if (a == "--icon-svg") {
        if (argc != 3) return usage();
        return writeIconSvg(argv[2]) ? 0 : 1;
    }
    if (argc != 2 && argc != 3) return usage();
    if (a == "--list" && argc == 2) {
        for (const auto& r : catalog())
            std::printf("%s %dx%d cells %dx%d size %dx%d%s\n", r.name.c_str(), r.cols, r.rows, r.cw,
                        r.ch, r.width(), r.height(), r.fps > 0 ? " clip" : "");
        return 0;
    }
    if (a == "--contact-sheet") {
        if (argc != 3) return usage();
        return contactSheet(argv[2]) ? 0 : 1;
    }
    if (argc != 2 || a.rfind("--", 0) == 0) return usage();
    return writeAll(a) ? 0 : 1;
}
