// The process's GUI object over the off-screen window system with the effect editor shell
// installed, for the headless tests, the golden renders and the benchmarks; everything it
// replaces comes back when it goes. GUI thread; one at a time.
#pragma once

#include "controls/core/top_window.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/effect_editor.h"
#include "effect/editor/plugin_parameters.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "plugin/editor_hosting.h"
#include "styles/textured/default_style.h"
#include "windows/bitmap.h"
#include "windows/module.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <memory>

class TwHeadlessEditorGui {
public:
    TwHeadlessEditorGui()
        : previousWindows(TwGetWindows()),
          windows(
              std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemOffscreen>())),
          previousAccess(TwGetEditorWindowSystemAccess()),
          previousBuilder(TwSetAdapterEditorBuilder(TwGetEffectEditorBuilder())) {
        TwSetWindows(windows.get());
        TwInstallDefaultStyle(*windows);
        TwEditorWindowSystemAccess access;
        access.createWindowSystem = [] { return static_cast<TwEventProcessor*>(TwGetWindows()); };
        TwSetEditorWindowSystemAccess(access);
    }
    ~TwHeadlessEditorGui() {
        TwSetAdapterEditorBuilder(previousBuilder);
        TwSetEditorWindowSystemAccess(previousAccess);
        TwSetWindows(previousWindows);
    }
    TwHeadlessEditorGui(const TwHeadlessEditorGui&) = delete;
    TwHeadlessEditorGui& operator=(const TwHeadlessEditorGui&) = delete;

    TwWindows& GetWindows() noexcept { return *windows; }

    // Opens the plug-in's editor at its stored size and shows it; null when it cannot be made.
    static TwEffectEditorRoot* Open(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
        if (!plugin.CreateEditor()) {
            return nullptr;
        }
        plugin.ApplyEditorSize();
        auto* root = dynamic_cast<TwEffectEditorRoot*>(plugin.GetEditor()->GetRoot());
        if (root != nullptr) {
            plugin.GetEditor()->ShowWindow();
        }
        return root;
    }
    // Clicks the "enable" button of the parameter panel's section captioned `caption` and runs
    // what the click posted; false when no such section has one.
    bool ClickSectionEnable(TwEffectEditorRoot& root, const TwString& caption) {
        TwPluginParameters* panel = root.GetParameterPanel();
        if (panel == nullptr) {
            return false;
        }
        for (TwControl* section : panel->GetSectionPanels()) {
            if (section->GetCaption() == caption) {
                if (TwCaptionButton* enable = TwFindCaptionButton(*section, "enable")) {
                    TwClickCaptionButton(*enable);
                    windows->ExecutePendingEvents();
                    root.Relayout();
                    return true;
                }
            }
        }
        return false;
    }
    // The editor's pixels as painted; false when it has no native window.
    static bool Capture(TwEffectEditorRoot& root, TwBitmap& pixels) {
        TwNativeWindow* native = root.GetWindow() ? root.GetWindow()->GetNativeWindow() : nullptr;
        return native != nullptr && native->CopyWindowBitmap(pixels);
    }

private:
    TwWindows* previousWindows;
    std::unique_ptr<TwWindows> windows;
    TwEditorWindowSystemAccess previousAccess;
    TwAdapterEditorBuilder previousBuilder;
};
