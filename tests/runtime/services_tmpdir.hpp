/*
 * Owns a uniquely named directory and deletes the whole tree in its destructor.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct ServicesTmpDir {
    std::filesystem::path path;
    ServicesTmpDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "plumeroc-services-XXXXXX").string();
        // mkdtemp() writes over the six X in place, so it needs a writable buffer.
        path = ::mkdtemp(tmpl.data());
    }
    ~ServicesTmpDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
