// A headless GUI for the top-window tests: a temporary home (so state files land in a fresh
// data folder), a module, and the process's TwWindows over the off-screen window system.
#pragma once

#include "controls/core/control.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class TopWindowFixture : public testing::Test {
protected:
    TopWindowFixture() {
        module.SetName("TwTopWindowTest");
        auto system = std::make_unique<TwWindowSystemOffscreen>();
        offscreen = system.get();
        windows = std::make_unique<TwWindows>(&module, std::move(system));
        TwSetWindows(windows.get());
    }
    ~TopWindowFixture() override {
        TwSetWindows(nullptr);
        windows.reset();
    }

    // The state file of a window of this name.
    std::filesystem::path StateFile(const char* windowName) const {
        return std::filesystem::path(Utf8(module.GetDataPath())) /
               (std::string(windowName) + ".winstate");
    }

    TemporaryHome home;
    TwModule module;
    TwWindowSystemOffscreen* offscreen = nullptr;
    std::unique_ptr<TwWindows> windows;
};
