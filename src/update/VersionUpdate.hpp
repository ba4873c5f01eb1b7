#pragma once
// The update checker and downloader: fetches the update descriptor, compares its version with
// ours, streams the offered package into a file and hands that file to the installer bridge.
// Everything it reports arrives as VersionUpdateEvents on this object.
//
// The package ends up being run, and the descriptor decides which package that is, so both are
// fetched only over https with a verified certificate (redirects included). The package comes
// within a size cap and a stall limit; it is written to a temporary file as it arrives (never
// held whole in memory) and moved into place only once complete (a partial package never sits
// at tempApkPath).

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/Event.hpp"
#include "runtime/Http.hpp"
#include "update/UpdateApk.hpp"
#include "update/VersionUpdateEvents.hpp"

namespace rt {
class AtomicFile;
}

class VersionUpdate : public rt::EventDispatcher {
  public:
    // Limits of the package download.
    static constexpr uint64_t kMaxPackageBytes = 200ull * 1024 * 1024;
    static constexpr double kStallTimeoutMs = 30000;
    // The descriptor is a few hundred bytes: a server that has not sent it whole by then never
    // will. The package must come at a crawl at least, averaged over the stall limit.
    static constexpr double kDescriptorDeadlineMs = 5000;
    static constexpr double kPackageMinBytesPerSecond = 1024;
    // A descriptor is a few lines; anything far bigger is not one.
    static constexpr uint64_t kMaxDescriptorBytes = 1024 * 1024;

    // Copies the settings and makes the installer bridge (logging the outcome).
    VersionUpdate();
    ~VersionUpdate() override;

    std::string pointJoin = ".";
    std::string xmlUrl;
    std::string currentVersion;
    std::string tempApkPath;
    std::shared_ptr<rt::Download> xmlLoader;
    pugi::xml_document xmlInfo;
    bool hasNewVersion = false;
    std::string apkUrl;
    std::shared_ptr<rt::Download> streamLoader;
    std::shared_ptr<UpdateApk> updateApk;

    void checkVersion();
    void loadApk();
    void startUpdate();
    void cancelUpdate();

    // Whether the offered version is newer than the current one. Components are read as the
    // numbers after an implicit leading "0"; a different number of components is never newer;
    // the first component that differs decides.
    static bool isNewerVersion(const std::string& offered, const std::string& current);

    // What a descriptor's text offers against the current version: parsed into doc (left empty
    // when the text is not well-formed XML, with notXml saying why), whether it is newer, and
    // the package address when it is.
    struct Offer {
        bool newer = false;
        std::string url;
        std::string notXml;
    };
    static Offer readDescriptor(const std::vector<uint8_t>& body, const std::string& current,
                                pugi::xml_document& doc);

    // The address the descriptor is fetched from instead of the compiled-in one (the
    // executable's --update-url); empty: the setting.
    static std::string xmlUrlOverride;
    // Where a run on virtual time looks without an override (a port nothing listens on; https,
    // so the check fails as an unreachable server rather than a refused address).
    static constexpr const char* kOfflineXmlUrl = "https://127.0.0.1:9/update-descriptor.xml";

    // Every debug line the checker and its dialogs wrote since the checker was made, kept
    // whether or not an overlay shows them (the driver's state reports them).
    static std::vector<std::string> debugLines;
    static void debugInfo(const std::string& line);
    static void singleDebugInfo(const std::string& line);

  private:
    void cleanUp();
    void release(std::shared_ptr<rt::Download>& d);
    void xmlComplete(const std::vector<uint8_t>& body);
    void xmlFailed(const std::string& errorState, const std::string& message);
    void streamComplete(const std::vector<uint8_t>& body);
    // Writes a piece of the package as it arrives; false (after reporting) when it cannot.
    bool writePackage(const uint8_t* data, size_t n);
    void streamFailed(const std::string& errorState, const std::string& message);
    void dispatchError(const std::string& errorState);
    pugi::xml_node apkNode() const;

    // Which transfer the callbacks belong to: a callback of a forgotten one is ignored.
    uint64_t xmlGen_ = 0, streamGen_ = 0, nextGen_ = 0;
    // The package being written (a temporary file until the download completes).
    std::unique_ptr<rt::AtomicFile> package_;
};
