// The multiparameters in the plug-in editor: the row of the four multiparameter buttons (each
// with its value slider or switch and its learn-menu button) and the knob panel of the editor's
// simple page, with the handlers both share. GUI thread.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/event/event.h"

class TwBitmap;
class TwButton;
class TwControl;
class TwRotator;
class TwTracker;

// Names of the row's container and its controls ("multiparam0" .. "multiparam3").
inline constexpr const char* TwMultiParametersName = "MultiParameters";
inline constexpr const char* TwMultiParameterButtonPrefix = "multiparam";

// One build of the multiparameter controls of an editor; the controls belong to the editor's
// tree, this object connects their handlers and is deleted before they are.
class TwMultiParameterPanel : public TwEventTarget {
public:
    static constexpr int Count = TwAudioEffectPluginToAudioPluginAdapter::MultiParameterCount;

    // root: the control the multiparameter editor and menus open over (the editor window).
    TwMultiParameterPanel(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl& root);
    ~TwMultiParameterPanel() override;
    TwMultiParameterPanel(const TwMultiParameterPanel&) = delete;
    TwMultiParameterPanel& operator=(const TwMultiParameterPanel&) = delete;

    // Builds the row of the four buttons into the parent (the "MultiParameters" container) and
    // refreshes them. Nothing in builds without multiparameters.
    void CreateMultiParameterPanel(TwControl& parent);
    // Rebuilds the simple page's knob panel into "Editors": a knob per visible multiparameter in
    // "Normal" mode, a button per one in "Switch" or "Trigger" mode, grouped by group name
    // under captioned panels, ceil(sqrt(n)) per row. imageBackground and image (either may be
    // null) show the background bitmap (null or empty: imageBackground hidden); activePresets
    // (may be null) gets its minimal size again.
    void BuildMultiParameterPanel(TwControl& editors, TwControl* imageBackground, TwControl* image,
                                  TwControl* activePresets, TwBitmap* background);

    // Captions ("REC" while learning, the name, or "Multiparameter " and the number), which of
    // slider and switch shows, and then the controls of every multiparameter.
    void UpdateMultiParameterButtons();
    // The switch buttons lit for a switch heading up, the sliders and knobs showing the value.
    void UpdateMultiParameterControls(int index);
    // The update timer's tick: refreshes what the host, a glide, a load or learning changed
    // since the last tick, and the open multiparameter editor's values when the host moved
    // them.
    void FollowChanges();

    // ---- what the handlers do (also the tests' entries) ----

    // The button: ends learning, or runs the multiparameter editor over the root.
    void ClickButton(int index);
    // The pencil button or a right click: the learn menu (or the end of learning).
    void ShowLearnMenuFor(int index, TwControl& anchor);
    // The switch: presses it and sends the value to the host.
    void PressSwitch(int index);
    // The slider or knob moved: applies the value (with re-sending) and refreshes.
    void ApplyValue(int index);

    TwButton* GetButton(int index) const noexcept {
        return Valid(index) ? buttons[index] : nullptr;
    }
    TwTracker* GetTracker(int index) const noexcept {
        return Valid(index) ? trackers[index] : nullptr;
    }
    TwButton* GetSwitch(int index) const noexcept {
        return Valid(index) ? switches[index] : nullptr;
    }
    TwButton* GetMenuButton(int index) const noexcept {
        return Valid(index) ? menuButtons[index] : nullptr;
    }
    TwRotator* GetKnob(int index) const noexcept { return Valid(index) ? knobs[index] : nullptr; }
    TwButton* GetKnobButton(int index) const noexcept {
        return Valid(index) ? knobButtons[index] : nullptr;
    }

private:
    // What the row showed at the last refresh, compared at each tick.
    struct Shown {
        TwString name;
        int mode = -1;
        bool learning = false;
        bool switchedOn = false;
        double value = -1.0;
        // What the open multiparameter editor shows of the host's parameters.
        double switchTime = -1.0;
        double firstValue = -1.0;
        double firstMaxValue = -1.0;
        double firstRange = -1.0;
    };

    static bool Valid(int index) noexcept { return index >= 0 && index < Count; }
    // The index of a control of the row or the knob panel; -1 for another.
    int IndexOf(const void* control) const noexcept;
    Shown Observe(int index) const;

    void OnButton(const TwOnClickParams& params);
    void OnButtonRightClick(const TwOnClickParams& params);
    void OnMenuButton(const TwOnClickParams& params);
    void OnValue(const TwOnNotifyParams& params);
    void OnSwitch(const TwOnClickParams& params);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwControl& root;
    TwButton* buttons[Count] = {};
    TwButton* menuButtons[Count] = {};
    TwTracker* trackers[Count] = {};
    TwButton* switches[Count] = {};
    TwRotator* knobs[Count] = {};
    TwButton* knobButtons[Count] = {};
    Shown shown[Count];
    bool rowBuilt = false;
};
