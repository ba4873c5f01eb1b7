#pragma once
// The system's certificate authorities as one PEM bundle, for a system that keeps them one file
// each in a folder that TLS cannot search as it stands. Android names those files by OpenSSL's
// old subject hash, which OpenSSL 3's folder lookup does not find, so the download code hands
// libcurl the whole set in memory instead.

#include <filesystem>
#include <string>
#include <vector>

namespace rt {

// Every regular file of the first folder in the list that holds any, joined with a line break
// between them; empty when none does.
std::string caBundleFrom(const std::vector<std::filesystem::path>& folders);

// Android's authorities (the updatable module's first, from Android 14, then the system's);
// empty on other systems, which give TLS a folder it can search.
std::string systemCaBundle();

}  // namespace rt
