#include "world/Map_Math.hpp"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

std::vector<int32_t> Map_Math::GridInfoArray;

namespace {

// A token is a decimal integer with an optional leading minus sign, nothing else.
bool readInt(std::string_view tok, int32_t& v) {
    v = 0;
    if (tok.empty()) return false;
    const char* end = tok.data() + tok.size();
    auto [p, ec] = std::from_chars(tok.data(), end, v);
    return ec == std::errc() && p == end;
}

// The first problem met, kept for the one diagnostic line.
struct Problem {
    std::string text;
    void note(std::string s) {
        if (text.empty()) text = std::move(s);
    }
};

std::string shown(std::string_view tok) {
    constexpr std::size_t kMax = 24;
    std::string s(tok.substr(0, kMax));
    if (tok.size() > kMax) s += "...";
    return "\"" + s + "\"";
}

}  // namespace

LevelGrid Map_Math::parse(const std::string& text) {
    // Cut at every comma, keeping each token's place in the text for the diagnostic.
    std::vector<std::string_view> tokens;
    std::vector<std::size_t> offsets;
    std::string_view all(text);
    std::size_t start = 0;
    while (true) {
        std::size_t comma = all.find(',', start);
        std::size_t stop = comma == std::string_view::npos ? all.size() : comma;
        tokens.push_back(all.substr(start, stop - start));
        offsets.push_back(start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }

    Problem problem;
    // Only the first problem is reported; a long broken string must not build a message per cell.
    auto badToken = [&](std::size_t i, const char* what) {
        if (!problem.text.empty()) return;
        if (i < tokens.size())
            problem.note("token " + std::to_string(i + 1) + " at character " +
                         std::to_string(offsets[i]) + " " + shown(tokens[i]) + " " + what);
        else
            problem.note(std::string("the string ends before token ") + std::to_string(i + 1) +
                         ": " + what);
    };

    int32_t wv = 0, hv = 0;
    const bool w = readInt(tokens[0], wv);
    const bool h = tokens.size() > 1 && readInt(tokens[1], hv);
    if (!w) badToken(0, "is not a column count");
    if (!h) badToken(1, "is not a row count");
    const std::size_t triples = tokens.size() > 2 ? (tokens.size() - 2) / 3 : 0;
    // An unreadable size is guessed from what follows, so that the rest can still be placed.
    int64_t rows = h ? hv : 16;
    int64_t cols = w ? wv : (rows > 0 ? static_cast<int64_t>(triples) / rows : 0);
    int64_t keptCols = std::clamp<int64_t>(cols, 1, MaxColumns);
    int64_t keptRows = std::clamp<int64_t>(rows, 1, MaxRows);
    if (w && keptCols != cols)
        problem.note("column count " + std::to_string(cols) + " is outside 1.." +
                     std::to_string(MaxColumns) + "; kept " + std::to_string(keptCols));
    if (h && keptRows != rows)
        problem.note("row count " + std::to_string(rows) + " is outside 1.." +
                     std::to_string(MaxRows) + "; kept " + std::to_string(keptRows));

    const std::size_t C = static_cast<std::size_t>(keptCols),
                      R = static_cast<std::size_t>(keptRows);
    LevelGrid grid(C, std::vector<GridInfo>(R));
    // Cells are numbered H x c + r with the declared H, even when fewer rows are kept.
    const int32_t declaredRows = h ? hv : 0;
    const std::size_t stride = declaredRows >= 1 ? static_cast<std::size_t>(declaredRows) : R;
    std::size_t emptied = 0;
    for (std::size_t c = 0; c < C; ++c)
        for (std::size_t r = 0; r < R; ++r) {
            std::size_t t = 2 + 3 * (c * stride + r);
            int32_t v[3] = {0, 0, 0};
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                if (t + i >= tokens.size()) {
                    badToken(t + i, "it holds too few cells");
                    ok = false;
                    break;
                }
                if (!readInt(tokens[t + i], v[i])) {
                    badToken(t + i, "is not an integer");
                    ok = false;
                }
            }
            if (ok)
                grid[c][r] = GridInfo{v[0], v[1], v[2]};
            else
                ++emptied;
        }
    if (!problem.text.empty())
        std::cerr << "Map_Math: malformed level string: " << problem.text << "; " << emptied
                  << " of " << C * R << " cells left empty\n";
    return grid;
}

void Map_Math::StringToMap(const std::string& text, rt::EventDispatcher& target) {
    MapMathEvents e(MapMathEvents::INFO_ARRAY_COMPLETE);
    e.mapInfoArray = parse(text);
    target.dispatch(e);
}

void Map_Math::deliverString(std::string text, rt::EventDispatcher& target) {
    MapMathEvents e(MapMathEvents::INFO_STRING_COMPLETE);
    e.mapInfoString = std::move(text);
    target.dispatch(e);
}
