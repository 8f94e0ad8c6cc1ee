// The two windows in which the user configures a style (main colours; for the textured style also
// the style pack and the size factors), and the relayout of the windows that use a style.
#pragma once

#include "controls/core/control.h"
#include "controls/lists/list_box.h"
#include "presets/preset_manager.h"
#include "streams/memory_stream.h"
#include "xml/values/value_percent.h"
#include "xml/xml_item.h"

#include <array>
#include <memory>

class TwBaseStyle;
class TwButton;
class TwColorSelectButton;
class TwPanel;
class TwTexturedStyle;
class TwTracker;
class TwWindows;

// Every top window of the GUI object whose effective style (its own, else the default style) is
// the style gets InvalidateMinimalSize, so it measures and lays itself out again. A null style
// stands for the GUI object's default style; nothing happens when that is null too, or without a
// GUI object.
void RefreshWindowsUsingStyle(TwWindows* windows, TwStyle* style);

// The modal window of a TwBaseStyle: a button per main colour, "Load definition", "Save
// definition", OK and Cancel. Every change is applied at once (the definition is written, the
// style rebuilt with TwStyle::Initialize and the windows using it laid out again); Cancel puts
// back the settings the style had when the window was made. Failures of the style's own
// LoadSettings and Initialize pass to the code that fired the event. GUI thread.
class TwBaseStyleConfiguration : public TwControl {
public:
    // Lets the user pick the file of a style definition: saving or opening, owned by the
    // window; true and the path when the user chose one. The file dialog "BaseStyleLoadDialog"
    // with the "twrf" filter unless another is installed; with null the definition buttons do
    // nothing.
    using DefinitionFileChooser = bool (*)(TwControl& owner, bool saving, TwString& path);
    static DefinitionFileChooser SetDefinitionFileChooser(DefinitionFileChooser chooser) noexcept;

    // Puts the preset manager's bar (its caption buttons) on the host control: the window of the
    // base style, the "colors" panel of the textured one: the preset bar in window mode unless
    // another is installed; with null the caption row stays free. Returns the hook it replaces.
    using PresetBarMaker = void (*)(TwPresetManagerT<TwBaseStyleConfiguration>& manager,
                                    TwControl& host);
    static PresetBarMaker SetPresetBarMaker(PresetBarMaker maker) noexcept;

    static constexpr int MainColorCount = 4;
    // The window flags of InitWindow: an application window.
    static constexpr std::uint32_t WindowFlags = 1;

    // The window owned by the owner's window (null: none), the style's settings of this moment
    // kept for Cancel. withoutControls makes the window alone (the textured window builds its
    // own controls).
    TwBaseStyleConfiguration(TwControl* owner, TwBaseStyle& style, bool withoutControls);
    ~TwBaseStyleConfiguration() override;

    // Writes the style's four main colours as "maincolor0" .. "maincolor3" (eight hexadecimal
    // digits red, green, blue, alpha) onto the definition root, rebuilds the style and lays out
    // the windows using it.
    void OnMainColorChanged(const TwOnNotifyParams& params);
    // Revert, then the run ends with 2.
    void OnCancel(const TwOnClickParams& params);
    // Puts back the pack and settings of the window's start and rebuilds the style. The styles
    // also call it when the run ended otherwise than with OK after a change (the window
    // manager's close, Escape), so only OK keeps what was tried.
    void Revert();
    bool IsReverted() const noexcept { return reverted; }
    // Reads a pack from the chosen file into the style and rebuilds it; a pack that cannot be
    // read shows "Error loading specified style definition." and leaves the style as it was.
    void OnLoadDefinition(const TwOnClickParams& params);
    // Writes the style's pack to the chosen file, replacing it whole or not at all; a failure
    // shows the same error box.
    void OnSaveDefinition(const TwOnClickParams& params);

    // Loads the pack file into the style and rebuilds it (OnLoadDefinition after the choice).
    // Throws the reader's TwException with the style unchanged.
    void LoadDefinitionFile(const TwString& path);
    // Writes the pack to the file atomically (OnSaveDefinition after the choice); throws.
    void SaveDefinitionFile(const TwString& path);

    // Set whenever the window rebuilt the style; the result of TwStyle::ShowConfiguration.
    bool HasChanged() const noexcept { return changed; }
    TwBaseStyle& GetConfiguredStyle() const noexcept { return style; }
    const TwXMLItem& GetSavedSettings() const noexcept { return savedSettings; }
    TwPresetManagerT<TwBaseStyleConfiguration>& GetPresetManager() noexcept {
        return presetManager;
    }
    // The button of main colour i (0 .. 3); null before the controls are made.
    TwColorSelectButton* GetMainColorButton(int index) const noexcept;

    // The preset operations of the window's preset manager: a preset holds the four main
    // colours as "value0" .. "value3" (presets written before hold them as "maincolor0" ..
    // "maincolor3", which are read too); its row shows four 24 x 24 squares of them, scaled by
    // the window's style. Loading applies the colours only, never the pack or size factors.
    bool GetPresetContent(TwXMLItem& preset, TwContentRef& content, TwControl* window);
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

protected:
    // The colour text of main colour index in the preset: "value" + index, else the older
    // "maincolor" + index, else the style's current colour.
    TwString PresetColorText(const TwXMLItem& preset, int index) const;

    // Rebuilds the style with its owner, sets changed and relayouts the windows using it.
    void RebuildStyle();
    // The preset bar, the 4-column grid of main-colour buttons on the host.
    void BuildColorControls(TwControl& host);
    // An OK (modal value 1) and a Cancel button (OnCancel) added to the layout.
    void BuildOkCancel(TwLayout& layout);
    // Puts back the pack and the settings the style had when the window was made (Cancel).
    virtual void RestoreSavedState();

private:
    void OnPresetLoaded(const TwOnNotifyParams& params);

    TwBaseStyle& style;
    bool changed = false;
    bool reverted = false;
    TwPresetManagerT<TwBaseStyleConfiguration> presetManager;
    TwXMLItem savedSettings;
    // The style's pack when the window was made, in the resource-pack format.
    TwMemoryStream savedPack;
    std::array<TwColorSelectButton*, MainColorCount> colorButtons{}; // children
};

// The modal window of a TwTexturedStyle: a warning, the list of the packs in the style folder,
// two size trackers (80 % to 200 %, step 10 %) and the main-colour buttons. A pick in the list or
// a tracker move applies the whole choice at once. GUI thread.
class TwTexturedStyleConfiguration : public TwBaseStyleConfiguration {
public:
    // Factors of the size trackers.
    static constexpr double MinimumSize = 0.8;
    static constexpr double MaximumSize = 2.0;
    static constexpr double SizeStep = 0.1;

    // The base window with no owner and no controls, then this window's controls; the packs
    // are the "twrf" files of the style folder, the style's current one made current.
    TwTexturedStyleConfiguration(TwControl* owner, TwTexturedStyle& style);
    ~TwTexturedStyleConfiguration() override;

    // Writes the chosen pack (when the list has a current item) and both factors into a copy of
    // the style's settings, loads them (the pack too when one is chosen, else only the base
    // settings), rebuilds the style and relayouts the windows using it.
    void OnApply(const TwOnNotifyParams& params);
    // Handler of the pack list's selection: the picked pack is chosen from now on, then OnApply.
    void OnStyleSelected(const TwOnNotifyParams& params);
    // The list's current pack once it named the style's pack at the start or the user picked
    // one; null otherwise (the list keeps a current row whenever it has rows).
    const TwStringListBoxItem* GetChosenPack() const;

    TwStringListBox& GetStyleList() const noexcept { return *styleList; }
    const TwString& GetStyleFolderPath() const noexcept { return styleFolder; }
    TwValueStepPercents& GetHorizontalSize() noexcept { return horizontalSize; }
    TwValueStepPercents& GetVerticalSize() noexcept { return verticalSize; }
    TwTracker& GetHorizontalTracker() const noexcept { return *horizontalTracker; }
    TwTracker& GetVerticalTracker() const noexcept { return *verticalTracker; }

protected:
    // The base part's, then the current style name of the saved settings.
    void RestoreSavedState() override;

private:
    TwTexturedStyle& GetTexturedStyle() const noexcept;

    TwStringListBox* styleList = nullptr; // child
    TwString styleFolder;
    bool packChosen = false;
    TwValueStepPercents horizontalSize;
    TwValueStepPercents verticalSize;
    TwTracker* horizontalTracker = nullptr; // child
    TwTracker* verticalTracker = nullptr;   // child
};
