// The save layer's readers of stored values on any text: a value they accept is within the
// records' bounds, and writing it back reads the same again.
#include <cstdint>
#include <string>

#include "save/ComInfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::array<int, 3>> levels;
    if (ComInfo::readLevelState(text, levels).empty()) {
        if (levels.size() != 3) __builtin_trap();
        for (const auto& r : levels)
            if (r[0] < -1 || r[0] > 1 || r[1] < 0 || r[1] > 3 || r[2] < 0) __builtin_trap();
        std::vector<std::array<int, 3>> again;
        if (!ComInfo::readLevelState(ComInfo::toText(levels), again).empty() || again != levels)
            __builtin_trap();
    }

    GoodsRecord goods;
    if (ComInfo::readGoodsState(text, goods).empty()) {
        if (goods.coins < 0) __builtin_trap();
        for (int n : goods.items)
            if (n < 0) __builtin_trap();
        GoodsRecord again;
        if (!ComInfo::readGoodsState(ComInfo::toText(goods), again).empty() || !(again == goods))
            __builtin_trap();
    }
    return 0;
}
