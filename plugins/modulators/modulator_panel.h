// The generators' modulator panel in the plug-in's editor: for each modulator a button "lfo<n>"
// with its caption, a check box "enable<n>" that switches it on and off and a "Menu" button with
// the modulator's smart-learn menu. A click on the button ends the modulator's learning, or opens
// the modal modulator editor.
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
    // The tag of a modulator button's kept smart-learn menu.
    static constexpr std::int32_t LearnMenuTag = 0x54774d4c; // "TwML"

    // Builds the panel at the top of `parent` (the editor's contents container).
    TwModulatorPanel(TwGeneratorAudioEffectPlugin& plugin, TwControl& parent);
    ~TwModulatorPanel() override;
    TwModulatorPanel(const TwModulatorPanel&) = delete;
    TwModulatorPanel& operator=(const TwModulatorPanel&) = delete;

    // The caption goes into the button's content; a highlighted one is shown in bold.
    void SetCaption(int index, const TwString& caption, bool highlighted);
    TwButton* GetButton(int index) const noexcept { return buttons[index]; }
    TwButton* GetMenuButton(int index) const noexcept { return menuButtons[index]; }
    TwCheckBox* GetSwitch(int index) const noexcept { return switches[index]; }
    // A switch whose modulator's Enabled changed since the switch last showed it (a host's
    // write, a load) shows the new value; a switch holding an unhandled click stays as it is.
    void RefreshSwitches();
    // A modulator button's click: ends the modulator's learning, else runs its modal editor.
    void Click(int index);
    // The smart-learn menu of a modulator ("Learn" 0, "Clear & Learn" 1) at its button, and the
    // choice it makes.
    void ShowLearnMenu(int index);
    void ChooseLearning(int index, int choice);

    void OnFirstButtonClick(const TwOnClickParams& params);
    void OnSecondButtonClick(const TwOnClickParams& params);
    void OnFirstMenu(const TwOnClickParams& params);
    void OnSecondMenu(const TwOnClickParams& params);
    void OnSwitchChanged(const TwOnNotifyParams& params);

private:
    int IndexOf(const TwObject* sender) const noexcept;
    // The plug-in's index of a modulator's Enabled parameter; -1 when it has none.
    int EnabledParameter(int index) const;

    TwGeneratorAudioEffectPlugin& plugin;
    TwControl& parent;
    TwButton* buttons[Count] = {};
    TwButton* menuButtons[Count] = {};
    TwCheckBox* switches[Count] = {};
    std::int32_t switchStates[Count] = {};
    // The Enabled value each switch last showed or set.
    bool shownEnabled[Count] = {};
};
