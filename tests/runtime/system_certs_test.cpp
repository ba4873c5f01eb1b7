// The authorities handed to TLS in memory where the system's folder cannot be searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/SystemCerts.hpp"

namespace fs = std::filesystem;

TEST(SystemCerts, TheFirstFolderHoldingAnyGivesEveryFileJoined) {
    fs::path root = fs::temp_directory_path() / ("plumeroc-certs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "empty");
    fs::create_directories(root / "system" / "sub");
    std::ofstream(root / "system" / "b.0") << "-----BEGIN CERTIFICATE-----\nBBB\n"
                                              "-----END CERTIFICATE-----";  // no final newline
    std::ofstream(root / "system" / "a.0") << "-----BEGIN CERTIFICATE-----\nAAA\n"
                                              "-----END CERTIFICATE-----\ntext after it\n";
    std::string bundle =
        rt::caBundleFrom({root / "missing", root / "empty", root / "system", root / "later"});
    EXPECT_EQ(bundle,
              "-----BEGIN CERTIFICATE-----\nAAA\n-----END CERTIFICATE-----\ntext after it\n"
              "-----BEGIN CERTIFICATE-----\nBBB\n-----END CERTIFICATE-----\n");
    EXPECT_EQ(rt::caBundleFrom({root / "missing", root / "empty"}), "");
    fs::remove_all(root);
}
