// The update descriptor reader and the version comparison on any bytes. The first byte picks
// the current version among a few; the rest is the descriptor.
#include <cstdint>
#include <string>
#include <vector>

#include "update/VersionUpdate.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* kCurrent[] = {"1.0.1", "", "0", "1..1", "2.0.0.0"};
    std::string current = size ? kCurrent[data[0] % 5] : "1.0.1";
    std::vector<uint8_t> body(data + (size ? 1 : 0), data + size);
    pugi::xml_document doc;
    VersionUpdate::Offer offer = VersionUpdate::readDescriptor(body, current, doc);
    // An address is only ever taken from a newer offer.
    if (!offer.newer && !offer.url.empty()) __builtin_trap();

    // The comparison on the raw text split in two: never newer than itself, and never both ways.
    std::string text(body.begin(), body.end());
    std::string a = text.substr(0, text.size() / 2), b = text.substr(text.size() / 2);
    if (VersionUpdate::isNewerVersion(a, a)) __builtin_trap();
    if (VersionUpdate::isNewerVersion(a, b) && VersionUpdate::isNewerVersion(b, a))
        __builtin_trap();
    return 0;
}
