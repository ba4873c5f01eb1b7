#include "runtime/PngRows.hpp"

#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef PLUMEROC_PNG_ROWS
#include <SDL.h>
#include <png.h>

#include <csetjmp>

#include "runtime/AssetFile.hpp"
#endif

namespace rt {

#ifdef PLUMEROC_PNG_ROWS

namespace {

constexpr png_uint_32 kMaxWidth = 1u << 16;  // a row of at most 256 KB

struct ErrorText {
    char text[160] = "";
};

void onError(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(e->text, sizeof e->text, "%s", message ? message : "unknown error");
    // libpng requires that an error handler does not return, so control leaves by the jump and
    // setjmp yields 1.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // a warning still gives the picture

// libpng reads through the asset's stream, so a strip inside an APK streams as a file does.
void readFromStream(png_structp png, png_bytep out, size_t length) {
    auto* rw = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(rw, out, 1, length) != length) png_error(png, "the file is cut short");
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

PngRows readPngRows(const std::string& path,
                    const std::function<void(const uint32_t* row, int width)>& row) {
    std::string why;
    RWopsPtr file = asset::open(path, &why);
    if (!file) {
        std::fprintf(stderr, "loadPng: cannot read %s: %s\n", path.c_str(), why.c_str());
        return PngRows::Failed;
    }
    ErrorText error;
    Reader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.info) {
        std::fprintf(stderr, "loadPng: cannot read %s: out of memory\n", path.c_str());
        return PngRows::Failed;
    }
    // Everything that lives across the jump is made before it, so nothing is left half made.
    std::vector<uint32_t> pixels;
    volatile PngRows result = PngRows::Failed;
    if (setjmp(png_jmpbuf(r.png)) == 0) {
        png_set_read_fn(r.png, file.get(), readFromStream);
        png_read_info(r.png, r.info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR(r.png, r.info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        if (interlace != PNG_INTERLACE_NONE || w == 0 || w > kMaxWidth) {
            result = PngRows::Unsupported;
        } else {
            // Any colour type to 8-bit red, green, blue and alpha; then in the byte order of an
            // ARGB word on this machine.
            png_set_expand(r.png);
            png_set_strip_16(r.png);
            png_set_gray_to_rgb(r.png);
            png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
            if constexpr (std::endian::native == std::endian::little)
                png_set_bgr(r.png);
            else
                png_set_swap_alpha(r.png);
            png_read_update_info(r.png, r.info);
            if (png_get_rowbytes(r.png, r.info) != size_t(w) * 4) {
                result = PngRows::Unsupported;
            } else {
                pixels.resize(w);
                for (png_uint_32 y = 0; y < h; ++y) {
                    png_read_row(r.png, reinterpret_cast<png_bytep>(pixels.data()), nullptr);
                    row(pixels.data(), int(w));
                }
                png_read_end(r.png, nullptr);
                result = PngRows::Read;
            }
        }
    } else {
        std::fprintf(stderr, "loadPng: cannot read %s: %s\n", path.c_str(), error.text);
    }
    return result;
}

#else

PngRows readPngRows(const std::string&, const std::function<void(const uint32_t*, int)>&) {
    return PngRows::Unsupported;  // this build decodes pictures whole
}

#endif

}  // namespace rt
