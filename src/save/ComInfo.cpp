#include "save/ComInfo.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "save/DataCookie.hpp"
#include "save/FullscreenChoice.hpp"
#include "shell/Version.hpp"

using json = nlohmann::json;

// In the order of the other games tiles' pictures (tools/artgen), each named after its game.
const std::array<std::string, 4> ComInfo::OtherGameLinks = {
    "https://games.korim.example/android/pebblepop.apk",
    "https://games.korim.example/android/cometkite.apk",
    "https://games.korim.example/android/mossminer.apk",
    "https://games.korim.example/android/tidyturtle.apk",
};
const std::array<int, 3> ComInfo::GoodsPriceArray = {10, 15, 20};
const std::string ComInfo::xmlUrl = "https://games.korim.example/plumeroc/update-descriptor.xml";
const std::string ComInfo::tempApkPath = "TidewellClient/TidewellMobile.apk";
const std::string ComInfo::currentVersion = game::kVersion;

std::vector<std::array<int, 3>> ComInfo::LevelState = ComInfo::defaultLevelState();
GoodsRecord ComInfo::GoodsState = ComInfo::defaultGoodsState();
std::unique_ptr<DataCookie> ComInfo::cookie_;
bool ComInfo::unsavedSaid_ = false;
StoredExtras ComInfo::extras_;

namespace {

std::optional<int> intIn(const json& j, long long lo, long long hi) {
    if (!j.is_number_integer()) return std::nullopt;
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) return std::nullopt;
        return static_cast<int>(u);
    }
    auto v = j.get<long long>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// A stored piece as the diagnostic shows it: short, and printable whatever bytes it held.
std::string shown(const json& j) {
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// The pieces of a list past index `from`, as JSON text joined by commas (empty when none).
std::string piecesFrom(const json& list, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (!out.empty()) out += ',';
        out += list[i].dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return out;
}

// A list's text with kept pieces (a newer version's records) appended before its end.
std::string withExtra(std::string list, const std::string& extra) {
    if (extra.empty()) return list;
    list.pop_back();  // the closing bracket
    return list + (list.size() > 1 ? "," : "") + extra + "]";
}

}  // namespace

// The stored form is JSON text of the nested integer lists: [[0,0,0],[-1,0,0],[-1,0,0]] and
// [0,[1,1,1]]. A newer version's store may hold more (level records past the third, item counts
// past the third, fields past the item counts): those are kept as they were and written back.
std::string ComInfo::toText(const std::vector<std::array<int, 3>>& levels,
                            const std::string& extraLevels) {
    json j = json::array();
    for (const auto& r : levels) j.push_back(json::array({r[0], r[1], r[2]}));
    return withExtra(j.dump(), extraLevels);
}

std::string ComInfo::toText(const GoodsRecord& g, const StoredExtras& extra) {
    json items = json::array({g.items[0], g.items[1], g.items[2]});
    std::string text = json::array({g.coins, nullptr}).dump();  // "[coins,null]"
    text.resize(text.size() - 5);
    return withExtra(text + withExtra(items.dump(), extra.items) + "]", extra.goods);
}

// Each field is read on its own: a bad one gets its default and the others keep their values.
// Returns "" when every known field was good, or what was wrong first; `out` holds the best
// reading either way, and `extra` what lies past the known fields.
std::string ComInfo::readLevelState(const std::string& text, std::vector<std::array<int, 3>>& out,
                                    StoredExtras* extra) {
    out = defaultLevelState();
    if (extra) extra->levels.clear();
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return "not readable as a list";
    if (!j.is_array()) return "not a list";
    std::string why;
    if (j.size() < 3) why = "holds " + std::to_string(j.size()) + " level records, not 3";
    for (std::size_t i = 0; i < std::min<std::size_t>(j.size(), 3); ++i) {
        const json& r = j[i];
        std::string which = "level record " + std::to_string(i);
        std::string bad;
        if (!r.is_array() || r.size() != 3) {
            bad = which + " is not a list of three integers";
        } else {
            auto state = intIn(r[0], -1, 1);
            auto stars = intIn(r[1], 0, 3);
            auto score = intIn(r[2], 0, INT_MAX);
            if (!state)
                bad = which + " has state " + shown(r[0]) + " (not -1, 0 or 1)";
            else if (!stars)
                bad = which + " has stars " + shown(r[1]) + " (not 0 to 3)";
            else if (!score)
                bad = which + " has score " + shown(r[2]) + " (not a whole number 0 or more)";
            else
                out[i] = {*state, *stars, *score};
        }
        if (why.empty()) why = bad;
    }
    if (extra) extra->levels = piecesFrom(j, 3);
    return why;
}

std::string ComInfo::readGoodsState(const std::string& text, GoodsRecord& out,
                                    StoredExtras* extra) {
    out = defaultGoodsState();
    if (extra) extra->items.clear(), extra->goods.clear();
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return "not readable as a list";
    if (!j.is_array() || j.size() < 2) return "not a list of the coin balance and the item counts";
    std::string why;
    if (auto coins = intIn(j[0], 0, INT_MAX))
        out.coins = *coins;
    else
        why = "has coin balance " + shown(j[0]) + " (not a whole number 0 or more)";
    const json& items = j[1];
    if (!items.is_array()) {
        // Not the shape of a goods record at all: nothing past it is kept either.
        return "not a list of the coin balance and the item counts";
    } else {
        if (items.size() < 3 && why.empty()) why = "does not hold three item counts";
        for (std::size_t i = 0; i < std::min<std::size_t>(items.size(), 3); ++i) {
            if (auto n = intIn(items[i], 0, INT_MAX))
                out.items[i] = *n;
            else if (why.empty())
                why = "has item count " + shown(items[i]) + " (not a whole number 0 or more)";
        }
        if (extra) extra->items = piecesFrom(items, 3);
    }
    if (extra) extra->goods = piecesFrom(j, 2);
    return why;
}

namespace {

long long unixTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A stored value the game cannot use is copied under "<key>.broken-<unix time>" before the
// default takes its place, so nothing the player had is destroyed.
void replaceBroken(DataCookie& cookie, const std::string& key, const std::string& why,
                   const std::string& fresh) {
    auto& data = cookie.getData();
    std::string backup = key + ".broken-" + std::to_string(unixTime());
    for (int n = 2; data.count(backup); ++n)
        backup = key + ".broken-" + std::to_string(unixTime()) + "-" + std::to_string(n);
    data[backup] = data[key];
    // The copy goes to disk first, on its own; only then does the default replace the value.
    bool kept = cookie.flushKey(backup);
    if (kept) {
        data[key] = fresh;
        cookie.flushKey(key);
    } else {
        data.erase(backup);  // the old value stays where it is until the next save
    }
    std::cerr << "ComInfo: saved \"" << key << "\" is unusable (" << why << "); "
              << (kept ? "kept it as \"" + backup + "\"" : std::string("could not copy it aside"))
              << " and started from the default\n";
}

}  // namespace

std::vector<std::array<int, 3>> ComInfo::defaultLevelState() {
    return {{0, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
}

GoodsRecord ComInfo::defaultGoodsState() { return GoodsRecord{}; }

void ComInfo::resetDefaults() {
    LevelState = defaultLevelState();
    GoodsState = defaultGoodsState();
}

ComInfo::ComInfo() {
    cookie_.reset();  // let go of the old handle before opening the store again
    loadFrom(std::make_unique<DataCookie>(StoreName));
}

void ComInfo::load(const std::filesystem::path& dataDir) {
    cookie_.reset();
    loadFrom(std::make_unique<DataCookie>(dataDir, StoreName));
}

void ComInfo::close() { cookie_.reset(); }

DataCookie& ComInfo::cookie() {
    if (!cookie_) {
        cookie_ = std::make_unique<DataCookie>(StoreName);
        unsavedSaid_ = false;
    }
    return *cookie_;
}

void ComInfo::loadFrom(std::unique_ptr<DataCookie> c) {
    cookie_ = std::move(c);
    unsavedSaid_ = false;  // a new game (or a store opened again) says it again
    auto& data = cookie_->getData();
    // The two keys are independent: a broken or missing one never costs the other its value.
    // A bad field gets its default and the good ones stay; the value as it was is copied aside
    // once, and the mended one (with anything past the known fields) takes its place.
    extras_ = {};
    auto levels = data.find(LevelStateKey);
    if (levels == data.end()) {
        LevelState = defaultLevelState();
        data[LevelStateKey] = toText(LevelState);
        cookie_->flush();
    } else {
        std::string why = readLevelState(levels->second, LevelState, &extras_);
        if (!why.empty())
            replaceBroken(*cookie_, LevelStateKey, why, toText(LevelState, extras_.levels));
    }
    auto goods = data.find(GoodsStateKey);
    if (goods == data.end()) {
        GoodsState = defaultGoodsState();
        data[GoodsStateKey] = toText(GoodsState);
        cookie_->flush();
    } else {
        std::string why = readGoodsState(goods->second, GoodsState, &extras_);
        if (!why.empty()) replaceBroken(*cookie_, GoodsStateKey, why, toText(GoodsState, extras_));
    }
    FullscreenChoice::attach(*cookie_);
}

bool ComInfo::updateCookie() {
    if (HoldSaves) return true;
    DataCookie& c = cookie();
    c.getData()[LevelStateKey] = toText(LevelState, extras_.levels);
    return c.flush() && c.persistent();
}

bool ComInfo::updateGoodsCookie() {
    if (HoldSaves) return true;
    DataCookie& c = cookie();
    c.getData()[GoodsStateKey] = toText(GoodsState, extras_);
    return c.flush() && c.persistent();
}

bool ComInfo::ghostsOn() {
    auto& data = cookie().getData();
    auto it = data.find(GhostsKey);
    return it == data.end() || it->second != "off";
}

bool ComInfo::setGhostsOn(bool on) {
    DataCookie& c = cookie();
    c.getData()[GhostsKey] = on ? "on" : "off";
    return c.flushKey(GhostsKey) && c.persistent();
}

std::optional<std::string> ComInfo::storedGhost(int level) {
    auto& data = cookie().getData();
    auto it = data.find(ghostKey(level));
    if (it == data.end()) return std::nullopt;
    return it->second;
}

void ComInfo::setGhostAside(int level, const std::string& why) {
    DataCookie& c = cookie();
    auto& data = c.getData();
    const std::string key = ghostKey(level);
    if (!data.count(key)) return;
    std::string backup = key + ".broken-" + std::to_string(unixTime());
    for (int n = 2; data.count(backup); ++n)
        backup = key + ".broken-" + std::to_string(unixTime()) + "-" + std::to_string(n);
    bool kept = false;
    if (!HoldSaves) {
        data[backup] = data[key];
        kept = c.flushKey(backup);
        if (kept) {
            data.erase(key);
            c.flushKey(key);
        } else {
            data.erase(backup);
        }
    }
    std::cerr << "ComInfo: saved \"" << key << "\" is unusable (" << why << "); "
              << (kept ? "kept it as \"" + backup + "\"" : std::string("left it in place"))
              << " and the level plays without a ghost\n";
}

bool ComInfo::saveKey(const std::string& key, const std::string& text) {
    if (HoldSaves) return true;
    DataCookie& c = cookie();
    c.getData()[key] = text;
    return c.flushKey(key) && c.persistent();
}

namespace {
// a + b for b >= 0, a negative a counting as 0, capped at INT_MAX.
int cappedAdd(int a, int b) {
    a = std::max(a, 0);
    return a > INT_MAX - b ? INT_MAX : a + b;
}
}  // namespace

int ComInfo::balance() { return std::max(GoodsState.coins, 0); }

bool ComInfo::addCoins(int n) {
    GoodsState.coins = cappedAdd(GoodsState.coins, std::max(n, 0));
    return saveKey(GoodsStateKey, toText(GoodsState, extras_));
}

bool ComInfo::spendCoins(int cost, const std::array<int, 3>& counts) {
    if (cost < 0 || cost > balance()) return false;
    GoodsState.coins = balance() - cost;
    for (size_t i = 0; i < counts.size(); ++i)
        GoodsState.items[i] = cappedAdd(GoodsState.items[i], std::max(counts[i], 0));
    return saveKey(GoodsStateKey, toText(GoodsState, extras_));
}

bool ComInfo::setItemCount(int item, int n) {
    if (item >= 0 && size_t(item) < GoodsState.items.size())
        GoodsState.items[size_t(item)] = std::max(n, 0);
    return saveKey(GoodsStateKey, toText(GoodsState, extras_));
}

bool ComInfo::recordLevelEnd(int level, bool won, int stars, int score, const std::string* ghost) {
    auto& levels = LevelState;
    if (size_t(level) < levels.size()) {
        auto& rec = levels[size_t(level)];
        if (won) {
            rec[STATE] = 1;
            rec[STARS] = std::max(rec[STARS], stars);
        }
        rec[SCORE] = std::max(rec[SCORE], score);
    }
    // The next level opens only if it is locked: its stars and best score survive a replay.
    if (won && size_t(level) + 1 < levels.size() && levels[size_t(level) + 1][STATE] == -1)
        levels[size_t(level) + 1] = {0, 0, 0};
    if (!ghost) return saveKey(LevelStateKey, toText(LevelState, extras_.levels));
    // The record and the run's path: both or neither reach the file.
    if (HoldSaves) return true;
    DataCookie& c = cookie();
    c.getData()[LevelStateKey] = toText(LevelState, extras_.levels);
    c.getData()[ghostKey(level)] = *ghost;
    return c.flushTogether({LevelStateKey, ghostKey(level)}) && c.persistent();
}

bool ComInfo::recordBestScore(int level, int score) {
    if (level >= 0 && size_t(level) < LevelState.size()) {
        auto& best = LevelState[size_t(level)][SCORE];
        best = std::max(best, score);
    }
    return saveKey(LevelStateKey, toText(LevelState, extras_.levels));
}

bool ComInfo::anotherCopyRunning() { return cookie_ && cookie_->heldByAnotherCopy(); }

bool ComInfo::reportSave(bool saved, const char* who) {
    if (saved) {
        if (unsavedSaid_) std::cerr << who << ": progress is being saved again\n";
        unsavedSaid_ = false;
        return saved;
    }
    if (unsavedSaid_) return saved;
    unsavedSaid_ = true;
    // A second copy of the game said so once when it opened; its saves are meant to go nowhere.
    if (anotherCopyRunning()) return saved;
    std::cerr << who << ": progress could not be saved (" << cookie().lastError()
              << "); it lasts until the game closes unless a later save works\n";
    return saved;
}
