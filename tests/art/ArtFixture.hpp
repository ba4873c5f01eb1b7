#pragma once
// A runtime on virtual time that reads the art the build drew; the frame tables a test fills
// are emptied after it, as the root's teardown would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "art/UI_map.hpp"
#include "runtime/Picture.hpp"
#include "runtime/Runtime.hpp"
#include "support/HeadlessRoot.hpp"

class ArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "plumeroc-art-test";
        std::filesystem::create_directories(dir_);
        runtime_ =
            std::make_unique<rt::Runtime>(testRuntimeConfig(dir_ / "data", dir_ / "documents"));
    }
    void TearDown() override {
        UI_map::unload();  // the tests slice without a root, so they end what the root would
        runtime_.reset();
    }

    rt::Runtime& runtime() { return *runtime_; }

    // A table whose cells are distinct pictures, so a test can tell by identity which one a
    // sprite shows.
    static FrameTable makeTable(int cols, int rows, int w = 10, int h = 10) {
        FrameTable t;
        for (int c = 0; c < cols; ++c) {
            FrameColumn col;
            for (int r = 0; r < rows; ++r) col.push_back(rt::Picture::create(w, h));
            t.push_back(std::move(col));
        }
        return t;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<rt::Runtime> runtime_;
};
