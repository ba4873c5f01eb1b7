/*
 * Defines the strings that name the checker's events and error states, and gives an event its own
 * copy of the descriptor's element.
 */
#include "update/VersionUpdateEvents.hpp"

const std::string VersionUpdateEvents::VersionRefreshed = "versionRefreshed";
const std::string VersionUpdateEvents::StreamUrl_Progress = "StreamUrlDownloading";
const std::string VersionUpdateEvents::StreamUrl_Ready = "urlStreamForReady";
const std::string VersionUpdateEvents::VersionError = "versionError";
const std::string VersionUpdateEvents::VersionCanceled = "versionCanceled";

const std::string VersionUpdateEvents::XML_Error = "XMLDownloadError";
const std::string VersionUpdateEvents::XML_SecurityError = "XMLDownloadSecurityError";
const std::string VersionUpdateEvents::StreamUrl_Error = "StreamUrlDownloadError";
const std::string VersionUpdateEvents::StreamUrl_SecurityError = "StreamUrlDownloadSecurityError";

// A pugixml node is only a handle into its document, so the copy has to live in infoDoc_ to stay
// readable when the source document changes.
void VersionUpdateEvents::setInfoXml(const pugi::xml_node& apk) {
    infoDoc_ = std::make_shared<pugi::xml_document>();
    infoXml = apk ? infoDoc_->append_copy(apk) : pugi::xml_node();
}
