#pragma once
// The application icon, drawn from the game's bird (Icons.cpp).

#include <cairo.h>

#include <string>

namespace art {

enum class IconForm {
    Tile,      // a rounded tile with a transparent margin (desktop menus, the page's tab)
    Maskable,  // full bleed, the bird inside the central safe circle (launchers crop it)
};

// Draws the icon into (0, 0)-(size, size) of the current user space.
void drawIcon(cairo_t* cr, double size, IconForm form);

// Writes the icon; false (with a line on stderr) when the file cannot be written.
bool writeIconPng(int size, IconForm form, const std::string& file);
bool writeIconSvg(const std::string& file);

}  // namespace art
