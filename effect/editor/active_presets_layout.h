// The active-presets layout of the editor: with a non-empty active preset list the editor has two
// pages, the compact "ActivePresets" page (the "Edit" button and the selector of the prepared
// presets at the left, the picture, the multiparameter controls and the input/output meters)
// and the full "ActivePresetsEditor" page with the effect's own controls; the plug-in's "Edit"
// flag picks the page. GUI thread.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/event/event.h"

#include <cstdint>
#include <memory>

class TwButton;
class TwCaptionButton;
class TwColorBox;
class TwContainer;
class TwControl;
class TwPeakMeter;
class TwSelector;
class TwStatic;

// Names of the layout's controls.
inline constexpr const char* TwActivePresetsPageName = "ActivePresets";
inline constexpr const char* TwActivePresetsEditorPageName = "ActivePresetsEditor";
inline constexpr const char* TwEditCaptionButtonName = "EditButton";
inline constexpr const char* TwEditButtonName = "Edit";
inline constexpr const char* TwActivePresetSelectorName = "Selector";
inline constexpr const char* TwActivePresetsEditorsName = "Editors";
inline constexpr const char* TwActivePresetsImageBoxName = "ImageBg";
inline constexpr const char* TwActivePresetsImageName = "Image";
inline constexpr const char* TwActivePresetsMetersName = "Meters";

// The compact page's parts that the multiparameter panel fills: it places its controls into
// "Editors" and sets the picture and the box's visibility and colour.
struct TwActivePresetsParts {
    TwControl* page = nullptr;
    TwContainer* editors = nullptr;
    TwColorBox* imageBox = nullptr;
    TwStatic* image = nullptr;
};
// Builds the multiparameter controls of the compact page into parts.editors, whose previous
// children are already deleted. The multiparameter panel's library installs it; without one
// "Editors" stays empty.
using TwActivePresetsPanelBuilder = void (*)(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                             const TwActivePresetsParts& parts);
// Answers the builder it replaces (tests put it back).
TwActivePresetsPanelBuilder TwSetActivePresetsPanelBuilder(TwActivePresetsPanelBuilder builder);

// One build of the layout in the editor's root control; the controls belong to the root's tree,
// this object connects their handlers, owns the meter set and is deleted before the controls.
class TwActivePresetsLayout : public TwEventTarget {
public:
    TwActivePresetsLayout(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl& root);
    // Detaches the meters from the plug-in's meter group (under its processing lock).
    ~TwActivePresetsLayout() override;
    TwActivePresetsLayout(const TwActivePresetsLayout&) = delete;
    TwActivePresetsLayout& operator=(const TwActivePresetsLayout&) = delete;

    // Builds both pages, the "EditButton" caption button and the meters, shows the page the
    // "Edit" flag picks and answers the full editor page, into which the editor puts the
    // effect's controls. An empty active preset list builds nothing and answers null.
    TwControl* Build();
    // Shows "ActivePresetsEditor" exactly when the "Edit" flag is set and "ActivePresets" when
    // it is not, lays the root out, and with the flag clear builds the multiparameter controls
    // of "Editors" again. Nothing before Build or when it built nothing.
    void ShowPanel();
    // After the plug-in's state or an active preset was loaded: the buttons take the plug-in's
    // flag, ShowPanel, and the selector shows the current active preset.
    void Refresh();

    // ---- the handlers (also the entries of tests) ----
    // Either "Edit" control toggled the flag: the plug-in takes it and the pages switch.
    void OnEditButton(const TwOnClickParams& params);
    void OnEditCaptionButton(const TwOnItemParams<TwCaptionButton*>& params);
    // A prepared preset was chosen: it loads, which leaves edit mode.
    void OnSelectorChanged(const TwOnNotifyParams& params);

    bool IsBuilt() const noexcept { return simplePage != nullptr; }
    // The flag the two "Edit" controls show (1: the full editor page).
    std::uint8_t GetEditFlag() const noexcept { return editFlag; }
    TwControl* GetSimplePage() const noexcept { return simplePage; }
    TwControl* GetEditorPage() const noexcept { return editorPage; }
    TwCaptionButton* GetEditCaptionButton() const noexcept { return editCaptionButton; }
    TwButton* GetEditButton() const noexcept { return editButton; }
    TwSelector* GetSelector() const noexcept { return selector; }
    TwControl* GetMetersPanel() const noexcept { return metersPanel; }
    const TwActivePresetsParts& GetParts() const noexcept { return parts; }

private:
    void BuildSelectorStrip();
    void BuildMeters();
    void BuildImageAndEditors();
    void EditFlagChanged();
    // "Editors" emptied and filled again by the installed multiparameter panel builder.
    void RebuildEditors();

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwControl& root;
    // The byte both "Edit" controls are bound to; the plug-in's flag follows it.
    std::uint8_t editFlag = 0;
    // The selector's cell: the plug-in's current active preset as it was last shown.
    std::int32_t selectedPreset = 0;
    TwControl* simplePage = nullptr;
    TwControl* editorPage = nullptr;
    TwCaptionButton* editCaptionButton = nullptr;
    TwButton* editButton = nullptr;
    TwSelector* selector = nullptr;
    TwControl* metersPanel = nullptr;
    TwActivePresetsParts parts;
    std::unique_ptr<TwPeakMeter> meters;
};
