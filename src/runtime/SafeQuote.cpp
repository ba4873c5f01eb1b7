#include "runtime/SafeQuote.hpp"

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {

// The length of the well-formed UTF-8 character at text[i], or 0 when the byte there does not
// start one (a stray continuation byte, a bad sequence, an overlong or surrogate form).
std::size_t charLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (n == 0 || c > 0xf4 || i + n > text.size()) return 0;
    unsigned cp = c & (0x3f >> (n - 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

void escape(std::string& out, unsigned char c) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}

}  // namespace

std::string safeQuote(std::string_view text, std::size_t maxBytes) {
    return safeQuote(text, maxBytes, text.size());
}

std::string safeQuote(std::string_view text, std::size_t maxBytes, std::size_t wholeLength) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = charLength(text, i);
        if (i + std::max<std::size_t>(n, 1) > maxBytes) break;  // a character is never cut
        if (n == 0) {
            escape(out, static_cast<unsigned char>(text[i++]));
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        // C0 controls, DEL, and the C1 controls (U+0080..U+009F, written c2 80..c2 9f).
        bool control = (n == 1 && (c < 0x20 || c == 0x7f)) ||
                       (n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0);
        if (control) {
            for (std::size_t k = 0; k < n; ++k)
                escape(out, static_cast<unsigned char>(text[i + k]));
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    if (i < text.size() || wholeLength > text.size())
        out += "... (" + std::to_string(wholeLength) + " bytes)";
    return out;
}

}  // namespace rt
