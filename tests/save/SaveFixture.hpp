#pragma once
// A fresh data folder per test, and direct access to the store beneath ComInfo.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/Store.hpp"
#include "save/ComInfo.hpp"

// A file's bytes (empty when there is none).
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

class SaveFixture : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "plumeroc-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ComInfo::close();
        ComInfo::resetDefaults();
    }
    void TearDown() override {
        ComInfo::close();
        ComInfo::resetDefaults();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A second connection to the same store, as another launch would see it.
    std::unique_ptr<rt::KeyValueStore> raw() {
        return rt::KeyValueStore::open(dir, ComInfo::StoreName);
    }
    void plant(const std::string& key, const std::string& value) {
        auto s = raw();
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_TRUE(s->set(key, value));
    }
    std::filesystem::path storeFile() const { return dir / (ComInfo::StoreName + ".sqlite"); }

    std::filesystem::path dir;
};
