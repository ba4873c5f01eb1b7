// The save layer's readers of stored values on any text: what they read is within the records'
// bounds whether they accept the text or mend it, and writing it back (with what a newer version
// kept past the known fields) reads the same again, accepted.
#include <cstdint>
#include <string>

#include "save/ComInfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::array<int, 3>> levels;
    StoredExtras extra;
    bool accepted = ComInfo::readLevelState(text, levels, &extra).empty();
    if (levels.size() != 3) __builtin_trap();
    for (const auto& r : levels)
        if (r[0] < -1 || r[0] > 1 || r[1] < 0 || r[1] > 3 || r[2] < 0) __builtin_trap();
    if (accepted) {
        std::vector<std::array<int, 3>> again;
        StoredExtras extraAgain;
        if (!ComInfo::readLevelState(ComInfo::toText(levels, extra.levels), again, &extraAgain)
                 .empty() ||
            again != levels || extraAgain.levels != extra.levels)
            __builtin_trap();
    }

    GoodsRecord goods;
    accepted = ComInfo::readGoodsState(text, goods, &extra).empty();
    if (goods.coins < 0) __builtin_trap();
    for (int n : goods.items)
        if (n < 0) __builtin_trap();
    if (accepted) {
        GoodsRecord again;
        StoredExtras extraAgain;
        if (!ComInfo::readGoodsState(ComInfo::toText(goods, extra), again, &extraAgain).empty() ||
            !(again == goods) || extraAgain.items != extra.items || extraAgain.goods != extra.goods)
            __builtin_trap();
    }
    return 0;
}
