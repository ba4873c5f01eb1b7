#pragma once
// Emscripten 3.1.6's libc++ has <charconv> for integers only. The browser build includes this
// ahead of every source so the floating-point forms the game uses exist there too, with the
// standard's results (shortest text that reads back to the same value; no leading blanks or
// plus sign accepted). Newer toolchains need none of it.

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double v, chars_format fmt) {
    char buf[400];
    int n = 0;
    const char* pattern = fmt == chars_format::scientific ? "%.*e" : "%.*f";
    int most = fmt == chars_format::scientific ? 17 : 340;
    for (int p = 0; p <= most; ++p) {
        n = std::snprintf(buf, sizeof buf, pattern, p, v);
        if (!std::isfinite(v) || std::strtod(buf, nullptr) == v) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, size_t(n));
    return {first + n, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    std::string text(first, last);
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.resize(1);  // hexadecimal only with chars_format::hex
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc()};
}

}  // namespace std
#endif
