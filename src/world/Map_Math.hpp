#pragma once
// Level strings <-> grids. A level string is "W,H," followed by W x H triples ID,FX,FY in
// column-major order (all rows of column 0 from the top, then column 1, ...).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Event.hpp"
#include "world/GridInfo.hpp"
#include "world/MapMathEvents.hpp"

class Map_Math {
  public:
    // Bounds a parsed grid is kept within, whatever the string declares.
    static constexpr int MaxColumns = 10000;
    static constexpr int MaxRows = 64;

    // The flat list of integers the writer fills; left behind after each call.
    static std::vector<int32_t> GridInfoArray;

    // Parses a level string and, before returning, dispatches "InfoArrayComplete" carrying the
    // grid to the target. A malformed string still gives a grid of the declared size (within the
    // bounds above) with unreadable cells left empty, and one line on stderr names the first bad
    // token.
    static void StringToMap(const std::string& text, rt::EventDispatcher& target);

    // The parse itself, for callers that want the grid without an event.
    static LevelGrid parse(const std::string& text);

    // Writes a grid of placed map tiles (columns of tiles, or of pointers to tiles, each with
    // ValueID() and FeatureID().x/.y) as a level string and, before returning, dispatches
    // "InfoBaseComplete" carrying it to the target. A missing tile writes "-1,0,0".
    template <class TileGrid>
    static void MapToString(const TileGrid& tiles, rt::EventDispatcher& target);

  private:
    static void deliverString(std::string text, rt::EventDispatcher& target);

    template <class Tile>
    static void appendTile(const Tile& tile) {
        if constexpr (requires { tile->ValueID(); }) {
            if (!tile) {
                GridInfoArray.insert(GridInfoArray.end(), {-1, 0, 0});
                return;
            }
            appendTile(*tile);
        } else {
            const auto& f = tile.FeatureID();
            GridInfoArray.push_back(static_cast<int32_t>(tile.ValueID()));
            GridInfoArray.push_back(static_cast<int32_t>(f.x));
            GridInfoArray.push_back(static_cast<int32_t>(f.y));
        }
    }
};

template <class TileGrid>
void Map_Math::MapToString(const TileGrid& tiles, rt::EventDispatcher& target) {
    GridInfoArray.clear();
    std::string text = std::to_string(tiles.size()) + "," +
                       std::to_string(tiles.size() ? tiles.begin()->size() : 0) + ",";
    for (const auto& column : tiles)
        for (const auto& tile : column) appendTile(tile);
    for (std::size_t i = 0; i < GridInfoArray.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(GridInfoArray[i]);
    }
    deliverString(std::move(text), target);
}
