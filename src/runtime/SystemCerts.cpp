#include "runtime/SystemCerts.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

std::string caBundleFrom(const std::vector<fs::path>& folders) {
    for (const auto& dir : folders) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        std::string bundle;
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (pem.empty()) continue;
            bundle += pem;
            if (bundle.back() != '\n') bundle += '\n';
        }
        if (!bundle.empty()) return bundle;
    }
    return {};
}

std::string systemCaBundle() {
#ifdef __ANDROID__
    return caBundleFrom({"/apex/com.android.conscrypt/cacerts", "/system/etc/security/cacerts"});
#else
    return {};
#endif
}

}  // namespace rt
