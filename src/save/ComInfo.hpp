#pragma once
// The game's compiled-in settings and the player's saved progress. Progress lives in the two
// static lists below, which every part of the game reads; it changes through the progress
// operations (addCoins, spendCoins, setItemCount, recordLevelEnd, recordBestScore), each of
// which saves what it changed at once.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/GameConstants.hpp"

class DataCookie;

// The goods state: the coin balance and the item counts (item 0 starts the crash skill, item 1
// the hide skill, item 2 the box sweep).
struct GoodsRecord {
    int coins = 0;
    std::array<int, 3> items{1, 1, 1};
    friend bool operator==(const GoodsRecord&, const GoodsRecord&) = default;
};

// What a newer version's store holds past the fields this one knows, as JSON text of the pieces
// joined by commas: level records past the third, item counts past the third, goods fields past
// the item counts. Kept as they were read and written back with the known fields.
struct StoredExtras {
    std::string levels, items, goods;
    friend bool operator==(const StoredExtras&, const StoredExtras&) = default;
};

class ComInfo {
  public:
    // Opens the store in the runtime's data folder and loads (or initialises) both lists. The
    // root does this once, first; doing it again re-opens the store and reloads.
    ComInfo();

    // Settings.
    static constexpr int SceneWidth = rt::kStageWidth;
    static constexpr int SceneHeight = rt::kStageHeight;
    static constexpr int GridWidth = game::kGridWidth;
    static constexpr int GridHeight = game::kGridHeight;
    static constexpr int GridRadious = game::kGridRadious;
    static const std::array<std::string, 4> OtherGameLinks;
    static const std::array<int, 3> GoodsPriceArray;
    static const std::string xmlUrl;
    static const std::string tempApkPath;
    static const std::string currentVersion;

    // Level state: one record per level 0..2, {state, best stars, best score}; state -1 locked,
    // 0 open, 1 cleared; stars 0..3; score 0 or more.
    static constexpr int STATE = 0, STARS = 1, SCORE = 2;
    static std::vector<std::array<int, 3>> LevelState;
    static GoodsRecord GoodsState;

    // Where the progress is kept.
    static inline const std::string StoreName = "korim.q4.Plumeroc";
    static inline const std::string LevelStateKey = "levelState";
    static inline const std::string GoodsStateKey = "GoodsState";
    // "off" turns the ghosts off; anything else (or none) leaves them on.
    static inline const std::string GhostsKey = "ghosts";
    // A level's ghost: the path of its best run (bytes the level run reads and writes).
    static std::string ghostKey(int level) { return "ghost" + std::to_string(level); }

    static bool ghostsOn();
    static bool setGhostsOn(bool on);
    // The stored ghost of a level, if any.
    static std::optional<std::string> storedGhost(int level);
    // Moves an unusable ghost aside under "<key>.broken-<unix time>", with one line on stderr.
    static void setGhostAside(int level, const std::string& why);
    // While true (a replay plays) nothing is written: saves report success and leave the store.
    static inline bool HoldSaves = false;

    // Write the whole list under its key and flush at once. False when it did not reach the
    // disk, also when the store is in memory only (the in-memory list keeps its new value).
    static bool updateCookie();
    static bool updateGoodsCookie();
    // The one report of saving: says on stderr that a save of `who` did not reach the disk, once
    // until a save works again (with the reason), and then once that progress is being saved
    // again; the game goes on with its progress in memory meanwhile. A second copy of the game
    // said so when it opened and says nothing more. Returns `saved`.
    static bool reportSave(bool saved, const char* who);
    // True when another running copy of the game holds the store (this one plays in memory).
    static bool anotherCopyRunning();
    // The progress operations. Each changes the list in memory, saves the one key it changed in
    // one transaction, and returns whether that reached the disk (false also for a store in
    // memory only; the change stays in memory either way). Reporting is the caller's, through
    // reportSave.
    //
    // The coin balance as the game shows and spends it: never below 0.
    static int balance();
    // Adds n coins to the balance (a stored negative balance counts as 0), capped at INT_MAX.
    static bool addCoins(int n);
    // A purchase: takes cost from the balance and adds counts[i] of each item (each capped at
    // INT_MAX, a stored negative count counting as 0). A cost above the balance buys nothing,
    // saves nothing and returns false; the caller checks first.
    static bool spendCoins(int cost, const std::array<int, 3>& counts);
    // Sets item's count (0..2), at least 0.
    static bool setItemCount(int item, int n);
    // A level run's end. Won: the level is cleared, keeps its best stars and best score, and the
    // next level opens if it is locked (a replay keeps its stars and score). Lost: only the best
    // score. A level without a record keeps nothing, but the list is still saved.
    // With a ghost (the run's path, a new best), it is saved with the list in one transaction.
    static bool recordLevelEnd(int level, bool won, int stars, int score,
                               const std::string* ghost = nullptr);
    // Only the best score of a level (the adventure's), if the level has a record.
    static bool recordBestScore(int level, int score);

    // The defaults: level 0 open, the others locked, no stars, no score; 0 coins, one of each
    // item.
    static std::vector<std::array<int, 3>> defaultLevelState();
    static GoodsRecord defaultGoodsState();
    // Puts both lists back to the defaults in memory (the store is not touched). For tests.
    static void resetDefaults();

    // The stored form of each list (JSON text of the nested integers, with what a newer version
    // keeps past the known fields), and its readers. Each field is read on its own: out holds
    // every good field and the default for a bad one; the reader returns "" when all were good,
    // or says what was wrong first. extra receives what lies past the known fields.
    static std::string toText(const std::vector<std::array<int, 3>>& levels,
                              const std::string& extraLevels = {});
    static std::string toText(const GoodsRecord& goods, const StoredExtras& extra = {});
    static std::string readLevelState(const std::string& text, std::vector<std::array<int, 3>>& out,
                                      StoredExtras* extra = nullptr);
    static std::string readGoodsState(const std::string& text, GoodsRecord& out,
                                      StoredExtras* extra = nullptr);

    // What construction does, on a given folder (tests and tools; the root uses the runtime's).
    static void load(const std::filesystem::path& dataDir);
    // The open store, opened on first use if no ComInfo was made yet.
    static DataCookie& cookie();
    // Closes the store (tests that reopen it from scratch).
    static void close();

  private:
    static bool saveKey(const std::string& key, const std::string& text);
    static void loadFrom(std::unique_ptr<DataCookie> cookie);
    static std::unique_ptr<DataCookie> cookie_;
    static bool unsavedSaid_;
    static StoredExtras extras_;  // what the store holds past the known fields
};
