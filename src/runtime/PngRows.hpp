#pragma once
// Reading a PNG file a row at a time, for pictures too long to be worth holding whole (a clip's
// strip is consumed row by row into its packed frames).

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

enum class PngRows {
    Read,         // every row was given
    Unsupported,  // not read (interlaced, or no row reader in this build): decode it whole
    Failed,       // missing or broken (one line on stderr); rows may have been given before
};

// Gives row(pixels, width) for rows 0 .. height - 1 of the PNG at path, in order, each in the
// pictures' own format (straight-alpha ARGB words), whatever the file's colour type.
PngRows readPngRows(const std::string& path,
                    const std::function<void(const uint32_t* row, int width)>& row);

}  // namespace rt
