#include "update/VersionUpdater.hpp"

#include <charconv>
#include <cmath>

#include "art/UI_map.hpp"
#include "runtime/Picture.hpp"
#include "runtime/StageSize.hpp"
#include "shell/Debug.hpp"
#include "update/DialogParts.hpp"

VersionUpdater::VersionUpdater() { setName("VersionUpdater"); }

// The checker closes its downloads when it goes; its listeners have ended by then.
VersionUpdater::~VersionUpdater() = default;

const char* VersionUpdater::stateName(State s) {
    switch (s) {
        case State::Waiting:
            return "waiting";
        case State::Asking:
            return "asking";
        case State::Downloading:
            return "downloading";
        case State::Finished:
            return "finished";
    }
    return "waiting";
}

// Cuts, never rounds: 0.4567 gives "0.45" and 1 gives "1". Very small values use an exponent, so
// 1e-7 does not shrink to "0.00".
std::string VersionUpdater::progressText(double ratio) {
    char buf[64];
    std::to_chars_result r;
    // The shortest form that reads back as the same number: plain decimals down to a millionth,
    // exponent notation ("1e-7") below that.
    double a = std::fabs(ratio);
    if (!std::isfinite(ratio)) return std::isnan(ratio) ? "NaN" : (ratio > 0 ? "Infi" : "-Inf");
    if (a != 0 && (a < 1e-6 || a >= 1e21)) {
        r = std::to_chars(buf, buf + sizeof buf, ratio, std::chars_format::scientific);
        std::string s(buf, r.ptr);
        // std::to_chars writes at least two exponent digits ("1e-07"). The sign is kept and the
        // leading zeros are dropped up to the last digit, which gives "1e-7".
        auto e = s.find('e');
        std::string mant = s.substr(0, e), ex = s.substr(e + 1);
        char sign = ex[0] == '-' ? '-' : '+';
        size_t i = (ex[0] == '-' || ex[0] == '+') ? 1 : 0;
        while (i + 1 < ex.size() && ex[i] == '0') ++i;
        s = mant + "e" + sign + ex.substr(i);
        return s.substr(0, 4);
    }
    r = std::to_chars(buf, buf + sizeof buf, ratio, std::chars_format::fixed);
    return std::string(buf, r.ptr).substr(0, 4);
}

void VersionUpdater::init() {
    // The last progress text logged; a new layer starts without one, so its first report logs.
    Debug::temp.clear();
    version = std::make_shared<VersionUpdate>();
    using E = VersionUpdateEvents;
    // The handlers hold a bare this, so each connection is stored for the destructor to remove.
    auto bind = [this](const std::string& type, void (VersionUpdater::*fn)(E&)) {
        listeners_.push_back(
            version->on<E>(type, std::function<void(E&)>([this, fn](E& e) { (this->*fn)(e); })));
    };
    bind(E::VersionRefreshed, &VersionUpdater::onRefreshed);
    bind(E::StreamUrl_Progress, &VersionUpdater::onProgress);
    bind(E::StreamUrl_Ready, &VersionUpdater::onReady);
    bind(E::VersionError, &VersionUpdater::onError);
    bind(E::VersionCanceled, &VersionUpdater::onCanceled);
    UI_map::initUpdaterMap();
    state_ = State::Waiting;
    // Comes last, so the listeners, the map and the state are in place for whatever the check
    // reports.
    version->checkVersion();
}

// Can run more than once: each part is tested before it is taken down. The board's ratio is saved
// first, so percent() still answers afterwards, and the local pointers keep the child alive
// through removeChild().
void VersionUpdater::outit() {
    if (loaderBoard) {
        lastPercent_ = loaderBoard->Per();
        auto b = loaderBoard;
        loaderBoard.reset();
        removeChild(*b);
    }
    if (loaderConfirm) {
        auto c = loaderConfirm;
        loaderConfirm.reset();
        removeChild(*c);
    }
    if (bg) {
        removeChild(*bg);
        update_dialog::release(bg);
    }
    UI_map::deleteUpdaterMap();
    state_ = State::Finished;
}

void VersionUpdater::onRefreshed(VersionUpdateEvents& e) {
    if (e.hasNewVersion) {
        VersionUpdate::debugInfo("<font color='#0099ff'>-has a new version.\n\t-get it?...</font>");
        // A repeated offer reuses the shade and question already up instead of stacking a second
        // pair. The shade is added first so that it lies under the question.
        if (!bg) {
            bg = rt::make<rt::Bitmap>(
                rt::Picture::create(rt::kStageWidth, rt::kStageHeight, true, 0x33000000));
            bg->setName("bg");
            addChild(bg);
        }
        if (!loaderConfirm) {
            loaderConfirm = rt::make<LoaderConfirm>(this);
            addChild(loaderConfirm);
        }
        state_ = State::Asking;
    } else {
        outit();
        VersionUpdate::debugInfo("<font color='#cccccc'>-don't have a new version.</font>");
    }
}

void VersionUpdater::getNewVersion() {
    if (loaderConfirm) {
        auto c = loaderConfirm;
        loaderConfirm.reset();
        removeChild(*c);
    }
    // A board left from an earlier download is taken off before the new one replaces it, or it
    // would stay on screen with nothing pointing to it.
    if (loaderBoard) removeChild(*loaderBoard);
    loaderBoard = rt::make<LoaderBoard>(this);
    addChild(loaderBoard);
    lastPercent_ = 0;
    state_ = State::Downloading;
    if (version) version->loadApk();
}

void VersionUpdater::onProgress(VersionUpdateEvents& e) {
    // A server that gives no size (or a lying one) never moves the bar past its track: an unknown
    // total shows as 0 until the download completes.
    double ratio = e.bytesTotal > 0 ? e.bytesLoaded / e.bytesTotal : 0.0;
    if (!std::isfinite(ratio) || ratio < 0) ratio = 0;
    if (ratio > 1) ratio = 1;
    std::string text = progressText(ratio);
    // Logs only when the cut text changes: 0.451 and 0.458 both read "0.45", so the second report
    // moves the bar but adds no line.
    if (text != Debug::temp) {
        VersionUpdate::singleDebugInfo("<font color='#00ff00'>-streamDownloading:\t" + text +
                                       "</font>");
        Debug::temp = text;
    }
    lastPercent_ = ratio;
    if (loaderBoard) loaderBoard->setPer(ratio);
}

void VersionUpdater::onError(VersionUpdateEvents& e) {
    VersionUpdate::debugInfo("<font color='#ff0000'>-versionError:\t" + e.errorState + "</font>");
    outit();
}

void VersionUpdater::onReady(VersionUpdateEvents& e) {
    VersionUpdate::debugInfo(std::string("<font color='#0000ff'>-streamReady:\t") +
                             e.infoXml.attribute("version").value() + "</font>");
    VersionUpdate::debugInfo("<font color='#0000ff' size='12'>-apk startUpdate...</font>");
    // The dialog is gone before the installer bridge takes over. outit() leaves version set, so
    // the call below still has its checker.
    outit();
    if (version) version->startUpdate();
}

void VersionUpdater::cancelNewVersion() {
    if (version) version->cancelUpdate();
    outit();
}

void VersionUpdater::onCanceled(VersionUpdateEvents&) {
    VersionUpdate::debugInfo("<font color='#ff0000' size='12'>-apk versionCanceled...</font>");
}
