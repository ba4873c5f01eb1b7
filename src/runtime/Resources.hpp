#pragma once
// Art, clips and sounds by name, from the assets folder the build produces. A missing resource
// is reported once by name on stderr, at the moment it is first needed, and a stand-in is given
// (a small magenta-checked picture, an empty clip, a silent sound); the game goes on.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "runtime/Clip.hpp"
#include "runtime/Picture.hpp"

namespace rt {

class Resources {
  public:
    explicit Resources(std::filesystem::path assetsDir);
    const std::filesystem::path& assetsDir() const { return dir_; }

    // A new picture holding the art resource NAME (NAME.png). Each call returns a fresh copy, so
    // the caller may dispose it freely.
    std::shared_ptr<Picture> picture(const std::string& name);
    // The same, decoded afresh and not kept: for art used once (a sheet sliced into cells, a
    // clip's strip), which would otherwise stay in memory twice for the whole run.
    std::shared_ptr<Picture> decode(const std::string& name);
    bool hasPicture(const std::string& name) const;
    // A clip from NAME.png (a horizontal frame strip) and NAME.clip ("frames N\nfps F\n").
    std::shared_ptr<Clip> clip(const std::string& name);
    // With the real clock (a window), a clip's strip is decoded on a thread of its own: the clip
    // lays out and plays at once and shows its frames once they are there, so a large strip
    // does not hold up the frame that first shows it. Off (the default), clips are whole when
    // made, as tests and the headless driver need.
    void setDecodeClipsAhead(bool on) { decodeAhead_ = on; }
    // Names reported missing so far.
    const std::set<std::string>& missing() const { return missing_; }

    // The default assets folder, as rt::findAssetsFolder finds it (AssetsFolder.hpp).
    static std::filesystem::path defaultAssetsDir();

  private:
    void reportMissing(const std::string& name);
    std::filesystem::path dir_;
    std::unordered_map<std::string, std::shared_ptr<Picture>> cache_;  // decoded once
    std::set<std::string> missing_;
    bool decodeAhead_ = false;
};

}  // namespace rt
