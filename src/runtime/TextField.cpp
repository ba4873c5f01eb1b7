#include "runtime/TextField.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "runtime/AssetFile.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Resources.hpp"
#include "runtime/Runtime.hpp"

namespace rt {

namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";

// The assets folder of the running game, or the default one where text is drawn without it.
std::filesystem::path fontFolder() {
    if (Runtime::exists()) return Runtime::get().resources().assetsDir();
    return Resources::defaultAssetsDir();
}

constexpr double kGutter = 2;    // space between the field's edge and its text
constexpr double kTabStop = 36;  // tab stops every this many pixels

// A stretch of text in one style, with entities already decoded. It may hold tabs but no line
// breaks, as parse splits at those.
struct Run {
    std::string text;
    uint32_t rgb;
    int size;
};
using Line = std::vector<Run>;

// Fonts by pixel size, opened once and closed when the program ends.
struct FontCache {
    std::map<int, TTF_Font*> fonts;
    // Set at the first failure and not cleared again, so a missing font is reported once and not
    // on every redraw.
    bool failed = false;
    // Fonts have to be closed while the font engine is still running, hence before TTF_Quit.
    ~FontCache() {
        for (auto& [size, f] : fonts) TTF_CloseFont(f);
        if (!fonts.empty()) TTF_Quit();
    }
};

TTF_Font* font(int size) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    bool& failed = cache.failed;
    size = std::clamp(size, 1, 200);
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    if (failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "TextField: cannot start the font engine: %s\n", TTF_GetError());
        failed = true;
        return nullptr;
    }
    // The font ships with the assets, so it is there wherever they are (an APK, the page).
    std::string path = (fontFolder() / kFontFile).string();
    std::string why;
    RWopsPtr in = asset::open(path, &why);
    TTF_Font* f = in ? TTF_OpenFontRW(in.release(), 1, size) : nullptr;
    if (!f) {
        std::fprintf(stderr, "TextField: cannot open font %s: %s\n", path.c_str(),
                     in || why.empty() ? TTF_GetError() : why.c_str());
        failed = true;
        return nullptr;
    }
    fonts[size] = f;
    return f;
}

// Makes a single pass and does not rescan its output, so "&amp;lt;" becomes "&lt;" and not "<".
// Unknown entities stay as written.
std::string decodeEntities(const std::string& s) {
    static const std::pair<const char*, const char*> ents[] = {{"&lt;", "<"},   {"&gt;", ">"},
                                                               {"&amp;", "&"},  {"&quot;", "\""},
                                                               {"&apos;", "'"}, {"&nbsp;", " "}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&')
            for (auto& [e, r] : ents) {
                size_t n = std::strlen(e);
                if (s.compare(i, n, e) == 0) {
                    out += r;
                    i += n;
                    done = true;
                    break;
                }
            }
        if (!done) out += s[i++];
    }
    return out;
}

// The value of attribute name in a tag body (quoted with ' or "), or "".
std::string attribute(const std::string& tag, const std::string& name) {
    // Occurrences of the name without a following '=' or without a closing quote are skipped and
    // the search goes on. An unquoted value ends at a space, '/' or '>'. An empty value looks the
    // same to the caller as a missing one.
    size_t p = 0;
    while ((p = tag.find(name, p)) != std::string::npos) {
        size_t q = p + name.size();
        while (q < tag.size() && tag[q] == ' ') ++q;
        if (q < tag.size() && tag[q] == '=') {
            ++q;
            while (q < tag.size() && tag[q] == ' ') ++q;
            if (q < tag.size() && (tag[q] == '\'' || tag[q] == '"')) {
                char quote = tag[q];
                size_t e = tag.find(quote, q + 1);
                if (e != std::string::npos) return tag.substr(q + 1, e - q - 1);
            } else {
                size_t e = tag.find_first_of(" />", q);
                return tag.substr(q, e == std::string::npos ? std::string::npos : e - q);
            }
        }
        p = q;
    }
    return "";
}

// Takes "#" or "0x" followed by hex digits only; on false, out is left unchanged. Digits above the
// low 24 bits are dropped, so "#80ff0000" gives 0xFF0000.
bool parseColor(const std::string& v, uint32_t& out) {
    std::string hex;
    if (!v.empty() && v[0] == '#')
        hex = v.substr(1);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        hex = v.substr(2);
    else
        return false;
    char* end = nullptr;
    unsigned long c = std::strtoul(hex.c_str(), &end, 16);
    if (hex.empty() || *end) return false;
    out = static_cast<uint32_t>(c) & 0xFFFFFFu;
    return true;
}

std::vector<Line> parse(const std::string& markup, uint32_t rgb0, int size0) {
    // There is at least one line even for empty markup, so lines.back() is valid throughout.
    std::vector<Line> lines(1);
    struct Style {
        uint32_t rgb;
        int size;
    };
    // The bottom entry is the field's default style. It stays in place when there are more closing
    // font tags than opening ones.
    std::vector<Style> stack{{rgb0, size0}};
    std::string text;
    // Ends the current run in the style now in force, so it must be called before the style or the
    // line changes. Entities are decoded only here, after tags are split off, so "&lt;" cannot
    // open a tag.
    auto flush = [&] {
        if (!text.empty())
            lines.back().push_back({decodeEntities(text), stack.back().rgb, stack.back().size});
        text.clear();
    };
    for (size_t i = 0; i < markup.size(); ++i) {
        char ch = markup[i];
        if (ch == '<') {
            size_t e = markup.find('>', i);
            if (e == std::string::npos) {  // not a tag: show it
                text += ch;
                continue;
            }
            std::string tag = markup.substr(i + 1, e - i - 1);
            i = e;
            std::string lower;
            for (char c : tag)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // "br/" and "br /" both give "br". A closing tag gives an empty name here because it
            // starts with '/', so its name is built separately below.
            std::string name = lower.substr(0, lower.find_first_of(" /\t"));
            if (lower.rfind("/", 0) == 0)
                name = "/" + lower.substr(1, lower.find_first_of(" \t", 1) - 1);
            flush();
            if (name == "br") {
                lines.emplace_back();
            } else if (name == "font") {
                Style s = stack.back();
                uint32_t c;
                if (parseColor(attribute(lower, "color"), c)) s.rgb = c;
                std::string sz = attribute(lower, "size");
                if (!sz.empty()) {
                    // Zero, negative and non-numeric sizes are ignored and the enclosing size
                    // stays.
                    int v = std::atoi(sz.c_str());
                    if (v > 0) s.size = v;
                }
                // Pushed even when no attribute was usable, so that the matching closing tag
                // removes this entry and not the one outside it.
                stack.push_back(s);
            } else if (name == "/font") {
                if (stack.size() > 1) stack.pop_back();
            }
            // Tags with other names are dropped, while the text between them is kept.
            continue;
        }
        if (ch == '\n' || ch == '\r') {
            flush();
            // A "\r\n" pair counts as one line break.
            if (ch == '\r' && i + 1 < markup.size() && markup[i + 1] == '\n') ++i;
            lines.emplace_back();
            continue;
        }
        text += ch;
    }
    flush();
    return lines;
}

// Lays the lines out; draw is called for every piece of text with its top-left corner.
template <class Draw>
void layout(const std::vector<Line>& lines, int size0, double& width, double& height, Draw draw) {
    double y = kGutter, maxX = 0;
    for (auto& line : lines) {
        double x = kGutter, lineH = 0;
        for (auto& run : line) {
            TTF_Font* f = font(run.size);
            // The tallest font in the line sets its height. Pieces are all placed at the line's
            // top, so mixed sizes align there and not on a baseline.
            if (f) lineH = std::max(lineH, double(TTF_FontLineSkip(f)));
            size_t start = 0;
            // The "<=" admits a run that ends in a tab: the last pass finds an empty piece and
            // leaves the loop.
            while (start <= run.text.size()) {
                size_t tab = run.text.find('\t', start);
                std::string piece = run.text.substr(
                    start, tab == std::string::npos ? std::string::npos : tab - start);
                if (!piece.empty() && f) {
                    int w = 0, h = 0;
                    TTF_SizeUTF8(f, piece.c_str(), &w, &h);
                    draw(piece, run, f, x, y);
                    x += w;
                }
                if (tab == std::string::npos) break;
                // Moves to the next stop strictly to the right, counted from the gutter: x = 12
                // goes to 38, and x = 38, already on a stop, goes to 74.
                x = kGutter + (std::floor((x - kGutter) / kTabStop) + 1) * kTabStop;
                start = tab + 1;
            }
        }
        // A line without text still takes the height of the default font, so consecutive breaks
        // leave visible gaps.
        if (lineH == 0)
            if (TTF_Font* f = font(size0)) lineH = TTF_FontLineSkip(f);
        maxX = std::max(maxX, x - kGutter);
        y += lineH;
    }
    width = maxX;
    height = y - kGutter;
}

}  // namespace

TextField::TextField() { setMouseEnabled(true); }

void TextField::setHtmlText(const std::string& markup) {
    if (markup == html_) return;
    html_ = markup;
    dirty_ = true;
    noteDisplayChange();
}

std::string TextField::text() const {
    std::string out;
    auto lines = parse(html_, defaultColor_, defaultSize_);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        for (auto& r : lines[i]) out += r.text;
    }
    return out;
}

void TextField::setFieldSize(double w, double h) {
    w = w > 0 ? std::min(w, 8192.0) : 0.0;  // also turns an undefined size into 0
    h = h > 0 ? std::min(h, 8192.0) : 0.0;
    if (w == fieldWidth_ && h == fieldHeight_) return;
    fieldWidth_ = w;
    fieldHeight_ = h;
    dirty_ = true;
    noteDisplayChange();
}

double TextField::textWidth() const {
    rebuild();
    return textW_;
}

double TextField::textHeight() const {
    rebuild();
    return textH_;
}

std::shared_ptr<Picture> TextField::raster() const {
    rebuild();
    return raster_;
}

void TextField::rebuild() const {
    if (!dirty_) return;
    dirty_ = false;
    QuietChanges quiet;  // the text's change was counted when it was set
    int w = static_cast<int>(std::ceil(fieldWidth_)), h = static_cast<int>(std::ceil(fieldHeight_));
    if (!raster_ || raster_->width() != w || raster_->height() != h)
        raster_ = Picture::create(w, h, true, 0);
    else
        raster_->fillRect(raster_->rect(), 0);
    auto lines = parse(html_, defaultColor_, defaultSize_);
    Picture& target = *raster_;
    layout(lines, defaultSize_, textW_, textH_,
           [&](const std::string& piece, const Run& run, TTF_Font* f, double x, double y) {
               if (x >= w || y >= h) return;
               SDL_Color col{static_cast<Uint8>(run.rgb >> 16), static_cast<Uint8>(run.rgb >> 8),
                             static_cast<Uint8>(run.rgb), 255};
               SDL_Surface* s = TTF_RenderUTF8_Blended(f, piece.c_str(), col);
               if (!s) return;
               SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                       ? s
                                       : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
               if (conv) {
                   Picture glyphs(conv->w, conv->h, true, 0);
                   if (glyphs.width() == conv->w && glyphs.height() == conv->h) {
                       SDL_LockSurface(conv);
                       uint32_t* out = glyphs.mutableData();
                       for (int yy = 0; yy < conv->h; ++yy)
                           std::memcpy(out + static_cast<size_t>(yy) * conv->w,
                                       static_cast<const uint8_t*>(conv->pixels) + yy * conv->pitch,
                                       sizeof(uint32_t) * conv->w);
                       SDL_UnlockSurface(conv);
                       target.draw(glyphs, Matrix::translation(std::floor(x), std::floor(y)), 1.0,
                                   false);
                   }
                   if (conv != s) SDL_FreeSurface(conv);
               }
               SDL_FreeSurface(s);
           });
}

}  // namespace rt
