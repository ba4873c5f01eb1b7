#pragma once
// A runtime on virtual time with fresh documents, the art the build drew, an installer
// extension that records the paths it is handed, and helpers that wait for the loopback
// downloads in real time while the virtual clock stands still (as the driver's settle does).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "art/UI_map.hpp"
#include "runtime/Extensions.hpp"
#include "runtime/Runtime.hpp"
#include "shell/Debug.hpp"
#include "support/HeadlessRoot.hpp"
#include "update/UpdateApk.hpp"
#include "update/UpdateServer.hpp"
#include "update/VersionUpdate.hpp"

class UpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::temp.clear();
        dir_ = std::filesystem::temp_directory_path() /
               ("plumeroc-update-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        runtime_ =
            std::make_unique<rt::Runtime>(testRuntimeConfig(dir_ / "data", dir_ / "documents"));
        if (auto* c = TestCerts::get()) runtime_->http().setDefaultCaFile(c->caFile.string());
        handedOver_ = std::make_shared<std::vector<std::string>>();
        auto log = handedOver_;
        rt::Extensions::registerExtension(
            UpdateApk::ExtensionId,
            {{UpdateApk::FunctionName, [log](const std::string& p) { log->push_back(p); }}});
        UpdateApk::resetContext();
        VersionUpdate::xmlUrlOverride = UpdateServer::refusedUrl("/update-descriptor.xml");
    }

    void TearDown() override {
        rt::Extensions::unregisterExtension(UpdateApk::ExtensionId);
        UpdateApk::resetContext();
        VersionUpdate::xmlUrlOverride.clear();
        UI_map::unload();  // the dialogs sliced their tables here without a root
        runtime_.reset();
        std::error_code e;
        std::filesystem::remove_all(dir_, e);
    }

    rt::Runtime& runtime() { return *runtime_; }
    std::filesystem::path documents() const { return dir_ / "documents"; }
    std::filesystem::path packagePath() const {
        return documents() / "TidewellClient" / "TidewellMobile.apk";
    }
    const std::vector<std::string>& handedOver() const { return *handedOver_; }

    // Until no download runs (at most 10 s of real time), then what fell due now.
    void settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runtime_->http().active() > 0 && std::chrono::steady_clock::now() < until) {
            runtime_->loop().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runtime_->loop().advance(0);
    }
    // Polls until the condition holds (at most 10 s of real time).
    template <class F>
    bool waitFor(F cond) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < until) {
            runtime_->loop().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }

    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // A package of n distinct-ish bytes.
    static std::string package(size_t n) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = char('A' + (i * 7 + i / 251) % 26);
        return s;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<rt::Runtime> runtime_;
    std::shared_ptr<std::vector<std::string>> handedOver_;
};
