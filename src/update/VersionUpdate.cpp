#include "update/VersionUpdate.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "runtime/Files.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SafeQuote.hpp"
#include "save/ComInfo.hpp"
#include "shell/Debug.hpp"

std::string VersionUpdate::xmlUrlOverride;
std::vector<std::string> VersionUpdate::debugLines;

namespace {

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool allOf(const std::string& s, size_t from, size_t to, int (*isClass)(int)) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (!isClass(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// "0x" and hex digits, or digits with an optional exponent: the forms a component is read in.
// A plain scan, so a component of any length is read in constant stack.
bool isNumberText(const std::string& t) {
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        return allOf(t, 2, t.size(), std::isxdigit);
    size_t e = t.find_first_of("eE");
    if (e == std::string::npos) return allOf(t, 0, t.size(), std::isdigit);
    size_t exp = e + 1;
    if (exp < t.size() && (t[exp] == '+' || t[exp] == '-')) ++exp;
    return allOf(t, 0, e, std::isdigit) && allOf(t, exp, t.size(), std::isdigit);
}

// A component's text read as a number the way the descriptor's versions have always been read:
// the whole text or nothing (0), then cut to a 32-bit integer.
int32_t componentValue(const std::string& raw) {
    std::string t = trimmed(raw);
    if (!isNumberText(t)) return 0;
    double v = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

std::vector<int32_t> components(const std::string& text) {
    std::vector<std::string> parts{"0"};
    for (char c : text) {
        if (c == '.')
            parts.emplace_back("0");
        else
            parts.back() += c;
    }
    std::vector<int32_t> out;
    out.reserve(parts.size());
    for (auto& p : parts) out.push_back(componentValue(p));
    return out;
}

void trace(const std::string& line) {
    if (rt::Runtime::exists()) rt::Runtime::get().trace(line);
}

}  // namespace

bool VersionUpdate::isNewerVersion(const std::string& offered, const std::string& current) {
    auto a = components(offered);
    auto b = components(current);
    if (a.size() != b.size()) return false;
    // The first component that differs decides (1.2.0 is not newer than 1.3.9).
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] > b[i];
    return false;
}

void VersionUpdate::debugInfo(const std::string& line) {
    debugLines.push_back(line);
    Debug::setDebugInfo(line);
}

void VersionUpdate::singleDebugInfo(const std::string& line) {
    debugLines.push_back(line);
    Debug::setSingleDebugInfo(line);
}

VersionUpdate::VersionUpdate() {
    debugLines.clear();
    xmlUrl = xmlUrlOverride.empty() ? std::string(ComInfo::xmlUrl) : xmlUrlOverride;
    // Offline runs (the headless driver, the tests) never reach the network unless told where
    // to look: their check asks a closed loopback port and quietly finds nothing (a refused
    // connection, not a refused rule).
    if (xmlUrlOverride.empty() && rt::Runtime::exists() && rt::Runtime::get().config().offline)
        xmlUrl = kOfflineXmlUrl;
    tempApkPath = ComInfo::tempApkPath;
    currentVersion = ComInfo::currentVersion;
    // The bridge class is always built in; whether an installer stands behind it is the
    // extension registry's business (the desktop has none, so its context does not open and
    // the hand-over does nothing).
    try {
        updateApk = std::make_shared<UpdateApk>();
        debugInfo("<font color='#cccccc'>--UpdateApk success.--</font>");
    } catch (...) {
        updateApk.reset();
        debugInfo("<font color='#ff0000'>--Error -no 'UpdateApk' class.--</font>");
    }
}

VersionUpdate::~VersionUpdate() {
    xmlGen_ = streamGen_ = 0;
    if (xmlLoader) xmlLoader->close();
    if (streamLoader) streamLoader->close();
}

void VersionUpdate::release(std::shared_ptr<rt::Download>& d) {
    if (!d) return;
    d->close();
    // A transfer may be forgotten from inside one of its own callbacks; let it go only after
    // the current event has been delivered.
    if (rt::Runtime::exists()) rt::Runtime::get().loop().callLater(0, [keep = std::move(d)] {});
    d.reset();
}

void VersionUpdate::cleanUp() {
    xmlGen_ = 0;
    release(xmlLoader);
    streamGen_ = 0;
    release(streamLoader);
    package_.reset();  // an unfinished package leaves no file behind
}

pugi::xml_node VersionUpdate::apkNode() const { return xmlInfo.document_element().child("apk"); }

void VersionUpdate::dispatchError(const std::string& errorState) {
    VersionUpdateEvents e(VersionUpdateEvents::VersionError);
    e.errorState = errorState;
    dispatch(e);
}

void VersionUpdate::checkVersion() {
    if (xmlLoader) cleanUp();
    uint64_t gen = ++nextGen_;
    xmlGen_ = gen;
    rt::DownloadCallbacks cb;
    cb.onComplete = [this, gen](const std::vector<uint8_t>& body) {
        if (gen == xmlGen_) xmlComplete(body);
    };
    cb.onIoError = [this, gen](const std::string& m) {
        if (gen == xmlGen_) xmlFailed(VersionUpdateEvents::XML_Error, m);
    };
    cb.onSecurityError = [this, gen](const std::string& m) {
        if (gen == xmlGen_) xmlFailed(VersionUpdateEvents::XML_SecurityError, m);
    };
    // The descriptor names the package the installer is handed, so it is fetched only over
    // https with a verified certificate, redirects included.
    rt::DownloadOptions opt;
    opt.requireHttps = true;
    opt.maxBytes = kMaxDescriptorBytes;
    opt.stallTimeoutMs = kStallTimeoutMs;
    opt.totalTimeoutMs = kDescriptorDeadlineMs;
    auto d = rt::Runtime::get().http().loadText(xmlUrl, std::move(cb), opt);
    // A transfer that failed at once may have ended this check already.
    if (gen == xmlGen_)
        xmlLoader = std::move(d);
    else if (d)
        d->close();
}

VersionUpdate::Offer VersionUpdate::readDescriptor(const std::vector<uint8_t>& body,
                                                   const std::string& current,
                                                   pugi::xml_document& doc) {
    Offer offer;
    doc.reset();
    auto parsed = doc.load_buffer(body.data(), body.size());
    if (!parsed) {
        // Not a descriptor at all: it offers nothing.
        offer.notXml = parsed.description();
        doc.reset();
    }
    pugi::xml_node apk = doc.document_element().child("apk");
    if (isNewerVersion(apk.attribute("version").value(), current)) {
        offer.newer = true;
        offer.url = trimmed(apk.child("url").text().get());
    }
    return offer;
}

void VersionUpdate::xmlComplete(const std::vector<uint8_t>& body) {
    Offer offer = readDescriptor(body, currentVersion, xmlInfo);
    if (!offer.notXml.empty())
        trace("plumeroc: update descriptor from " + rt::safeQuote(xmlUrl) +
              " is not well-formed XML (" + offer.notXml + ")");
    if (offer.newer) apkUrl = offer.url;
    hasNewVersion = offer.newer;
    VersionUpdateEvents e(VersionUpdateEvents::VersionRefreshed);
    e.hasNewVersion = hasNewVersion;
    e.setInfoXml(apkNode());
    dispatch(e);
}

void VersionUpdate::xmlFailed(const std::string& errorState, const std::string& message) {
    // Being offline is the everyday reason a check fails: that goes only to the debug lines.
    // A refused certificate or rule is worth a line on the diagnostic output.
    if (errorState != VersionUpdateEvents::XML_Error)
        trace("plumeroc: update descriptor " + rt::safeQuote(xmlUrl) + ": " + message);
    uint64_t gen = xmlGen_;
    dispatchError(errorState);
    // A listener that started a new check keeps it.
    if (gen == xmlGen_) cleanUp();
}

void VersionUpdate::loadApk() {
    if (streamLoader || apkUrl.empty()) return;
    uint64_t gen = ++nextGen_;
    streamGen_ = gen;
    rt::DownloadCallbacks cb;
    cb.onComplete = [this, gen](const std::vector<uint8_t>& body) {
        if (gen == streamGen_) streamComplete(body);
    };
    cb.onData = [this, gen](const uint8_t* data, size_t n) {
        if (gen == streamGen_) writePackage(data, n);
    };
    cb.onProgress = [this, gen](double loaded, double total) {
        if (gen != streamGen_) return;
        VersionUpdateEvents e(VersionUpdateEvents::StreamUrl_Progress);
        e.bytesLoaded = loaded;
        e.bytesTotal = total;
        dispatch(e);
    };
    cb.onIoError = [this, gen](const std::string& m) {
        if (gen == streamGen_) streamFailed(VersionUpdateEvents::StreamUrl_Error, m);
    };
    cb.onSecurityError = [this, gen](const std::string& m) {
        if (gen == streamGen_) streamFailed(VersionUpdateEvents::StreamUrl_SecurityError, m);
    };
    rt::DownloadOptions opt;
    opt.requireHttps = true;
    opt.maxBytes = kMaxPackageBytes;
    opt.stallTimeoutMs = kStallTimeoutMs;
    opt.minBytesPerSecond = kPackageMinBytesPerSecond;
    opt.lowSpeedWindowMs = kStallTimeoutMs;
    auto d = rt::Runtime::get().http().stream(apkUrl, std::move(cb), opt);
    if (gen == streamGen_)
        streamLoader = std::move(d);
    else if (d)
        d->close();
}

bool VersionUpdate::writePackage(const uint8_t* data, size_t n) {
    auto target = rt::Runtime::get().files().resolve(tempApkPath);
    if (!package_ && !target.empty()) package_ = std::make_unique<rt::AtomicFile>(target);
    if (package_ && package_->ok() && (n == 0 || package_->write(data, n))) return true;
    std::string error = package_ ? package_->error() : std::string();
    streamFailed(VersionUpdateEvents::StreamUrl_Error,
                 "cannot write " + (target.empty() ? tempApkPath : target.string()) +
                     (error.empty() ? "" : ": " + error));
    return false;
}

void VersionUpdate::streamComplete(const std::vector<uint8_t>& body) {
    // The bytes went to the temporary file as they came; what is left (none, or an empty
    // package) completes it, and only then does it take the package's name.
    if (!writePackage(body.data(), body.size())) return;
    if (!package_->commit()) {
        streamFailed(VersionUpdateEvents::StreamUrl_Error, package_->error());
        return;
    }
    package_.reset();
    uint64_t gen = streamGen_;
    VersionUpdateEvents e(VersionUpdateEvents::StreamUrl_Ready);
    e.hasNewVersion = hasNewVersion;
    e.setInfoXml(apkNode());
    dispatch(e);
    if (gen == streamGen_) cleanUp();
}

void VersionUpdate::streamFailed(const std::string& errorState, const std::string& message) {
    trace("plumeroc: update package " + rt::safeQuote(apkUrl) + ": " + message);
    uint64_t gen = streamGen_;
    dispatchError(errorState);
    if (gen == streamGen_) cleanUp();
}

void VersionUpdate::startUpdate() {
    auto& files = rt::Runtime::get().files();
    auto target = files.resolve(tempApkPath);
    if (target.empty()) return;
    if (updateApk) updateApk->update(rt::Files::nativePath(target));
}

void VersionUpdate::cancelUpdate() {
    cleanUp();
    VersionUpdateEvents e(VersionUpdateEvents::VersionCanceled);
    dispatch(e);
}
