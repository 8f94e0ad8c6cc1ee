// The golden pictures of the editor windows: a window shown at its minimal size under the
// project's default style at 100 %, its pixels compared with tests/data/<name>.png. Run with
// TW_WRITE_GOLDEN=1 to write the pictures after a deliberate change of the drawing; look at them
// before committing.
#pragma once

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "streams/std_file_stream.h"
#include "styles/demo/style_demo_render.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

inline void ExpectGoldenWindow(TwControl& window, const char* name) {
    window.ShowWindow();
    window.UpdateLayout();
    const TwPoint minimal = window.GetMinimalSize();
    window.Resize(std::max(minimal.x, 1), std::max(minimal.y, 1));
    TwBitmap shot;
    ASSERT_NE(window.GetNativeWindow(), nullptr);
    ASSERT_TRUE(window.GetNativeWindow()->CopyWindowBitmap(shot));
    shot.SetAlpha(255);
    const std::string path = std::string(TW_TEST_DATA_DIR "/") + name + ".png";
    if (const char* write = std::getenv("TW_WRITE_GOLDEN"); write != nullptr && *write == '1') {
        TwStdFileStream file(TwString::FromChars(path.c_str()),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        shot.SavePNG(file);
        return;
    }
    TwBitmap golden;
    try {
        golden.LoadPNGFile(TwString::FromChars(path.c_str()));
    } catch (const TwException&) {
        FAIL() << "missing " << path;
    }
    golden.SetAlpha(255);
    ASSERT_EQ(golden.GetWidth(), shot.GetWidth()) << name;
    ASSERT_EQ(golden.GetHeight(), shot.GetHeight()) << name;
    EXPECT_EQ(TwStyleDemoHash(shot), TwStyleDemoHash(golden)) << name;
}
