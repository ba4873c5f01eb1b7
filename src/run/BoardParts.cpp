#include "run/BoardParts.hpp"

#include "runtime/Runtime.hpp"
#include "sound/SOUND.hpp"

namespace board_parts {

rt::BitmapPtr picture(const std::string& resource, const std::string& name, double x, double y) {
    auto b = rt::make<rt::Bitmap>(rt::Runtime::get().resources().picture(resource));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

void release(rt::BitmapPtr& bitmap) {
    if (!bitmap) return;
    if (bitmap->parent()) bitmap->parent()->removeChild(*bitmap);
    if (bitmap->picture()) bitmap->picture()->dispose();
    bitmap.reset();
}

BtnSpritePtr button(const FrameTable& table, int row, std::vector<int> columns,
                    const std::string& name, double x, double y) {
    std::vector<rt::PicturePtr> frames;
    for (int c : columns)
        if (c >= 0 && size_t(c) < table.size() && row >= 0 && size_t(row) < table[c].size())
            frames.push_back(table[c][row]);
    auto b = rt::make<BtnSprite>(std::move(frames));
    b->setName(name);
    b->setX(x);
    b->setY(y);
    return b;
}

void playSound(const char* name) {
    if (SOUND::_root) SOUND::_root->PlaySound(name);
}

}  // namespace board_parts
