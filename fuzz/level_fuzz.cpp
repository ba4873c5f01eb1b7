// The level parser on any text, and the writer's round trip: whatever grid the parser makes,
// writing it and parsing that again gives the same grid.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/Event.hpp"
#include "world/MapMathEvents.hpp"
#include "world/Map_Math.hpp"

namespace {

// A placed tile as the writer sees one.
struct Tile {
    GridInfo cell;
    int32_t ValueID() const { return cell.ID; }
    struct Feature {
        int32_t x, y;
    };
    Feature FeatureID() const { return {cell.FX, cell.FY}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    LevelGrid grid = Map_Math::parse(text);
    if (grid.size() > size_t(Map_Math::MaxColumns)) __builtin_trap();
    for (const auto& column : grid)
        if (column.size() > size_t(Map_Math::MaxRows) || column.size() != grid[0].size())
            __builtin_trap();

    // The round trip of the largest grids (up to 640,000 cells) would cost most of a short run;
    // the parser's bounds are checked above for them, the round trip on everything smaller.
    if (grid.size() * (grid.empty() ? 0 : grid[0].size()) > 100000) return 0;

    std::vector<std::vector<Tile>> tiles;
    for (const auto& column : grid) {
        tiles.emplace_back();
        for (const auto& cell : column) tiles.back().push_back(Tile{cell});
    }
    rt::EventDispatcher target;
    std::string written;
    target.on<MapMathEvents>(
        MapMathEvents::INFO_STRING_COMPLETE,
        std::function<void(MapMathEvents&)>([&](MapMathEvents& e) { written = e.mapInfoString; }));
    Map_Math::MapToString(tiles, target);
    if (Map_Math::parse(written) != grid) __builtin_trap();
    return 0;
}
