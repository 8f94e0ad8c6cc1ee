// The generators' modulator panel in the plug-in's editor: for each modulator a button
// "lfo<n>" with its caption and a check box "enable<n>" that switches it on and off; the button
// shows or hides the modulator's editor "ModulatorEditor<n>" below the buttons, with the
// modulator's shape editor and its parameters.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"

#include <cstdint>

class TwButton;
class TwCheckBox;
class TwControl;
class TwGeneratorAudioEffectPlugin;

// GUI thread; lives as long as the editor's contents (the generator build owns it).
class TwModulatorPanel : public TwEventTarget {
public:
    static constexpr int Count = 2;

    // Builds the panel at the top of `parent` (the editor's contents container).
    TwModulatorPanel(TwGeneratorAudioEffectPlugin& plugin, TwControl& parent);
    ~TwModulatorPanel() override;
    TwModulatorPanel(const TwModulatorPanel&) = delete;
    TwModulatorPanel& operator=(const TwModulatorPanel&) = delete;

    void SetCaption(int index, const TwString& caption, bool highlighted);
    // Shows or hides a modulator's editor (the other one closes).
    void ToggleEditor(int index);
    TwButton* GetButton(int index) const noexcept { return buttons[index]; }
    TwCheckBox* GetSwitch(int index) const noexcept { return switches[index]; }
    TwControl* GetEditor(int index) const noexcept { return editors[index]; }
    bool IsEditorOpen(int index) const noexcept { return open[index]; }
    // A modulator button's click: ends the modulator's learning, else toggles its editor.
    void Click(int index);

    void OnFirstButtonClick(const TwOnClickParams& params);
    void OnSecondButtonClick(const TwOnClickParams& params);
    void OnSwitchChanged(const TwOnNotifyParams& params);

private:
    int IndexOf(const TwObject* sender) const noexcept;
    void BuildEditor(int index);

    TwGeneratorAudioEffectPlugin& plugin;
    TwControl& parent;
    TwControl* editorPlace = nullptr;
    TwButton* buttons[Count] = {};
    TwCheckBox* switches[Count] = {};
    TwControl* editors[Count] = {};
    std::int32_t switchStates[Count] = {};
    bool open[Count] = {};
};
