// The adapter the editor-window tests open their menus and windows for: the effect tests' test
// adapter that records the menu commands it receives, and an editor shell double that keeps the
// channel-mode caption.
#pragma once

#include "effect/tests/test_effect.h"

#include <vector>

class TwRecordingAdapter : public TwTestAdapter {
public:
    using TwTestAdapter::TwTestAdapter;
    void ExecuteMenuCommand(int command) override { commands.push_back(command); }

    std::vector<int> commands;
};

class TwCaptionShell : public TwAdapterEditorShell {
public:
    bool GetChannelModeCaption(TwString& text) override {
        text = caption;
        return true;
    }
    void SetChannelModeCaption(const TwString& text) override {
        caption = text;
        ++captionChanges;
    }
    void RefreshMultiParameterEditor() override { ++multiParameterRefreshes; }

    TwString caption = "L+R";
    int captionChanges = 0;
    int multiParameterRefreshes = 0;
};
