#include "save/FullscreenChoice.hpp"

#include <string>

#include "runtime/Runtime.hpp"
#include "save/ComInfo.hpp"
#include "save/DataCookie.hpp"

void FullscreenChoice::attach(DataCookie& cookie) {
    if (!rt::Runtime::exists()) return;
    auto& rtm = rt::Runtime::get();
    rtm.setFullscreenObserver({});
    auto& data = cookie.getData();
    auto it = data.find(Key);
    rtm.setFullscreen(it != data.end() && it->second == "1");
    // Through ComInfo's cookie at change time: the store may have been opened again since.
    rtm.setFullscreenObserver([](bool on) {
        DataCookie& c = ComInfo::cookie();
        c.getData()[Key] = std::string(1, on ? '1' : '0');
        ComInfo::reportSave(c.flushKey(Key) && c.persistent(), "FullscreenChoice");
    });
}
