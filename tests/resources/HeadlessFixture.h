// Test fixture: a headless engine run over the resource fixtures, with a fresh data folder and a running scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Log.h"
#include "sprig/Node.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-res-XXXXXX").string();
        dataDir_ = ::mkdtemp(pattern.data());
        sprig::headless::Options options;
        options.dataDir = dataDir_;
        options.assetsDir = RESOURCES_FIXTURES;
        sprig::headless::start(options);
        scene_ = sprig::Scene::create();
        sprig::Director::getInstance().runWithScene(scene_);
        frames(1);
        sprig::takeLogLines();
    }
    void TearDown() override {
        sprig::headless::stop();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Game time on the fixed 1/60 s clock.
    static void frames(long long n) { sprig::headless::runFrames(n); }
    static void seconds(double s) { sprig::headless::runFrames(static_cast<long long>(s * 60.0 + 0.5)); }
    static bool logged(const std::string& part) {
        for (const std::string& line : sprig::takeLogLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    bool inScene(const sprig::Node* node) const {
        for (const sprig::Node* child : scene_->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }

    std::string dataDir_;
    sprig::Scene* scene_ = nullptr;
};
