#pragma once
// The one event type of the update checker. It neither bubbles nor can be cancelled; each
// field is set only by the events that carry it.

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "runtime/Event.hpp"

class VersionUpdateEvents : public rt::Event {
  public:
    // Event names.
    static const std::string VersionRefreshed;    // "versionRefreshed"
    static const std::string StreamUrl_Progress;  // "StreamUrlDownloading"
    static const std::string StreamUrl_Ready;     // "urlStreamForReady"
    static const std::string VersionError;        // "versionError"
    static const std::string VersionCanceled;     // "versionCanceled"

    // Values of errorState (never event names).
    static const std::string XML_Error;                // "XMLDownloadError"
    static const std::string XML_SecurityError;        // "XMLDownloadSecurityError"
    static const std::string StreamUrl_Error;          // "StreamUrlDownloadError"
    static const std::string StreamUrl_SecurityError;  // "StreamUrlDownloadSecurityError"

    explicit VersionUpdateEvents(const std::string& type) : rt::Event(type, false) {}

    bool hasNewVersion = false;
    // A copy of the descriptor's apk element (an empty node when there was none); the copy
    // lives as long as the event.
    pugi::xml_node infoXml;
    double bytesLoaded = 0;
    double bytesTotal = 0;
    std::string errorState;

    // Copies an element into this event's own document and points infoXml at the copy.
    void setInfoXml(const pugi::xml_node& apk);

  private:
    std::shared_ptr<pugi::xml_document> infoDoc_;
};
