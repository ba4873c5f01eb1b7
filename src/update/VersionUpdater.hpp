#pragma once
// The update dialog layer, topmost on the root: runs the update check and, when a newer
// version is offered, asks the player over whatever scene shows, then shows the download's
// progress. Without a newer version, or when anything fails, the player sees nothing.

#include <memory>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"
#include "update/LoaderBoard.hpp"
#include "update/LoaderConfirm.hpp"
#include "update/VersionUpdate.hpp"

class VersionUpdater : public rt::Container {
  public:
    enum class State { Waiting, Asking, Downloading, Finished };

    VersionUpdater();
    ~VersionUpdater() override;

    std::shared_ptr<VersionUpdate> version;
    rt::BitmapPtr bg;
    std::shared_ptr<LoaderConfirm> loaderConfirm;
    std::shared_ptr<LoaderBoard> loaderBoard;

    void init();
    void outit();
    void getNewVersion();
    void cancelNewVersion();

    State state() const { return state_; }
    static const char* stateName(State s);
    // The ratio the progress bar shows (0 before any report).
    double percent() const { return loaderBoard ? loaderBoard->Per() : lastPercent_; }

    // The progress text of a ratio: its shortest decimal form cut to four characters.
    static std::string progressText(double ratio);

  private:
    void onRefreshed(VersionUpdateEvents& e);
    void onProgress(VersionUpdateEvents& e);
    void onReady(VersionUpdateEvents& e);
    void onError(VersionUpdateEvents& e);
    void onCanceled(VersionUpdateEvents& e);

    State state_ = State::Waiting;
    double lastPercent_ = 0;
    // Last, so they end first: nothing is reported to a layer that is going.
    std::vector<rt::ScopedConnection> listeners_;
};
