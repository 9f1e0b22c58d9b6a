// Test fixture: the shared in-process engine over the resource fixtures, with a fresh data folder and a running scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "InProcess.h"
#include "sprig/Director.h"
#include "sprig/Headless.h"
#include "sprig/Log.h"
#include "sprig/Node.h"

// Gives each test its own in-process engine with a running scene, one frame already played, and
// removes the engine's data folder afterwards. Derived fixtures call this SetUp before their own
// set-up and this TearDown after their own, so the engine outlives what they build on it.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::test::InProcessOptions options;
        options.assets = RESOURCES_FIXTURES;
        engine_ = std::make_unique<kelvo::test::InProcess>(options);
        // Copied because TearDown needs the path after the engine is gone.
        dataDir_ = engine_->dataDir();
        scene_ = sprig::Scene::create();
        engine_->run(scene_);
        frames(1);
        kelvo::test::InProcess::takeLog();
    }
    void TearDown() override {
        // The engine goes before its folder, so the files are not removed under a running engine.
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Game time on the fixed 1/60 s clock.
    static void frames(long long n) { sprig::headless::runFrames(n); }
    // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20.
    static void seconds(double s) { sprig::headless::runFrames(static_cast<long long>(s * 60.0 + 0.5)); }
    static bool logged(const std::string& part) { return kelvo::test::InProcess::logged(part); }

    std::unique_ptr<kelvo::test::InProcess> engine_;
    bool inScene(const sprig::Node* node) const {
        // Looks at the scene's direct children only; a node deeper in the tree gives false.
        for (const sprig::Node* child : scene_->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }

    std::string dataDir_;
    sprig::Scene* scene_ = nullptr;
};
