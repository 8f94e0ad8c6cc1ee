// The active-presets layout: the two pages, the "Edit" switch, the selector of the prepared
// presets and the meters row.
#include "effect/editor/active_presets_layout.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/selector.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "graphs/axis_renderers.h"
#include "graphs/meters/peak_meter.h"
#include "layout/occupy_border_layout.h"
#include "layout/switch_layout.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<TwActivePresetsPanelBuilder> panelBuilder{nullptr};

constexpr std::int32_t IconBeforeText = 1;
constexpr int PageMargin = 10;
constexpr int MetersBottomMargin = 4;
constexpr std::int32_t SelectorMinimalWidth = 100;
constexpr std::int32_t SpacerSize = 8;
constexpr double GainReductionMinimumDb = -20.0;
constexpr double GainReductionMaximumDb = 0.0;
constexpr double AutomaticStep = 0.0;

const char* const MetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround "
    "channels. The meter always shows actual channels being processed, thus in M/S mode, it "
    "shows mono and stereo channels. Each of the meters contains a box with maximum value. Click "
    "on the box to reset the value. <p><value>In</value> shows an input peak meter. "
    "<p><value>Out</value> shows an output peak meter. It is recommended to keep the output "
    "below 0dB.";

TwContentRef EditContent() {
    return TwContentRef::FromTextWithIcon(TranslateText(TwString("Edit")), TwStdIcon::Process,
                                          IconBeforeText);
}

// A page: a container without the panel look.
TwContainer* AddPage(TwControl& parent, const char* name) {
    return new TwContainer(&parent, TwString(name));
}

} // namespace

TwActivePresetsPanelBuilder TwSetActivePresetsPanelBuilder(TwActivePresetsPanelBuilder builder) {
    return panelBuilder.exchange(builder);
}

TwActivePresetsLayout::TwActivePresetsLayout(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                             TwControl& root)
    : plugin(plugin), root(root) {}

TwActivePresetsLayout::~TwActivePresetsLayout() {
    DisconnectEvents();
    if (meters) {
        // The audio thread feeds the meters through the group: they leave it under its lock.
        TwLocker locker(plugin.ProcessingLock());
        meters->Detach();
    }
}

TwControl* TwActivePresetsLayout::Build() {
    if (simplePage != nullptr) {
        return editorPage;
    }
    const TwList<TwActivePreset>& presets = plugin.GetActivePresets();
    if (presets.Count() == 0) {
        return nullptr;
    }
    editFlag = plugin.IsActivePresetEdited() ? 1 : 0;
    selectedPreset = plugin.GetCurrentActivePreset();

    auto* pages = new TwLayoutSwitch(&root); // pushes itself
    simplePage = AddPage(root, TwActivePresetsPageName);
    pages->AddControl(simplePage);
    editorPage = AddPage(root, TwActivePresetsEditorPageName);
    pages->AddControl(editorPage);

    auto caption = std::make_unique<TwCaptionButton>(TwString(TwEditCaptionButtonName),
                                                     EditContent(), true, &editFlag);
    caption->flags |= TwCaptionButton::GapBefore;
    caption->clickEvent.AddHandler(this, &TwActivePresetsLayout::OnEditCaptionButton);
    editCaptionButton = caption.get();
    root.AddCaptionButton(std::move(caption));

    // The layouts' order gives the geometry: the selector strip at the left edge, a margin
    // around the rest, the meters at the right, the picture at the left of what remains and the
    // multiparameter controls in the middle.
    BuildSelectorStrip();
    new TwLayoutOccupyBorder(simplePage, PageMargin, PageMargin, PageMargin, PageMargin);
    BuildMeters();
    BuildImageAndEditors();

    // The page the flag picks; the editor lays the root out once its build is complete.
    const bool edit = editFlag != 0;
    editorPage->SetVisible(edit);
    simplePage->SetVisible(!edit);
    if (!edit) {
        RebuildEditors();
    }
    return editorPage;
}

void TwActivePresetsLayout::BuildSelectorStrip() {
    TwControl& page = *simplePage;
    auto* strip = new TwLayoutLeft(&page);
    editButton = new TwButton(&page, TwString(TwEditButtonName), EditContent());
    editButton->SetLayoutRatio({editButton->GetLayoutRatio().x, 0});
    editButton->SetClassFlags(editButton->GetClassFlags() | TwButton::SwitchableFlag);
    editButton->SetSwitchedRef(TwStateRef<std::uint8_t>::Cell(&editFlag));
    editButton->clickEvent.AddHandler(this, &TwActivePresetsLayout::OnEditButton);
    strip->AddControl(editButton);

    selector = new TwSelector(&page, TwString(TwActivePresetSelectorName));
    selector->SetVertical(true);
    selector->SetBackground(true);
    selector->SetFont(TwStdFont::Bold);
    selector->SetLayoutRatio({0, selector->GetLayoutRatio().y});
    selector->SetMinClientSize({SelectorMinimalWidth, selector->GetMinClientSize().y});
    const TwList<TwActivePreset>& presets = plugin.GetActivePresets();
    for (int index = 0; index < presets.Count(); ++index) {
        TwContentRef item = TwContentRef::FromText(TwString(), TwTextAlignMiddleLine);
        item.MakeUnique().SetSTMLText(TwString("<center>").Concat(presets[index].name));
        selector->AddItem(item);
    }
    selector->SetSelectedRef(TwStateRef<std::int32_t>::Cell(&selectedPreset), false);
    selector->GetNotifyEvent().AddHandler(this, &TwActivePresetsLayout::OnSelectorChanged);
    strip->AddControl(selector);
}

void TwActivePresetsLayout::BuildMeters() {
    TwControl& page = *simplePage;
    auto* panel = new TwControl(&page, TwString(TwActivePresetsMetersName));
    panel->SetHelp(TwString(MetersHelp));
    panel->SetControlType(TwControlType::NoBackground);
    panel->SetLayoutRatio({0, panel->GetLayoutRatio().y});
    new TwLayoutOccupyBorder(panel, 0, 0, 0, MetersBottomMargin);
    (new TwLayoutRight(&page))->AddControl(panel);
    auto* row = new TwLayoutHorizontal(panel);

    meters = std::make_unique<TwPeakMeter>(plugin.GetMeterGroup());
    const bool gainReduction = plugin.ReportsGainReduction();
    if (gainReduction) {
        row->AddControl(CreateAxisdBLogarithmic(panel, false, false, GainReductionMinimumDb,
                                                GainReductionMaximumDb, AutomaticStep));
        row->AddControl(meters->CreateGainReductionMeterLogarithmic(
            panel, TwAdapterMeterGroup::GainReductionMeter, TwString("R"), GainReductionMinimumDb,
            TwStdColor::Shape));
        row->AddControl(new TwSpacer(panel, TwString("Spacer"), SpacerSize, SpacerSize));
    }
    row->AddControl(CreateAxisdB(panel, false, false));
    row->AddControl(
        meters->CreatePeakMeter(panel, TwAdapterMeterGroup::InputMeter, TwString("In")));
    row->AddControl(new TwStatic(panel, TwString("spacer"),
                                 TwContentRef::FromText(TwString(), TwTextAlignMiddleLine)));
    row->AddControl(
        meters->CreatePeakMeter(panel, TwAdapterMeterGroup::OutputMeter, TwString("Out")));
    if (!gainReduction) {
        row->AddControl(CreateAxisdB(panel, true, false));
    }
    metersPanel = panel;

    TwLocker locker(plugin.ProcessingLock());
    meters->SetChannelCount(std::max(1, plugin.GetOutputChannelsProcessed()));
    meters->SetPanel(panel);
}

void TwActivePresetsLayout::BuildImageAndEditors() {
    TwControl& page = *simplePage;
    // Hidden until the multiparameter panel gives it a picture.
    auto* box = new TwColorBox(&page, TwString(TwActivePresetsImageBoxName));
    box->SetVisible(false);
    (new TwLayoutLeft(&page))->AddControl(box);
    auto* image = new TwStatic(box, TwString(TwActivePresetsImageName),
                               TwContentRef::FromText(TwString(), TwTextAlignMiddleLine));
    box->SetClientControl(image);

    auto* editors = new TwContainer(&page, TwString(TwActivePresetsEditorsName));
    page.SetClientControl(editors);
    parts = TwActivePresetsParts{&page, editors, box, image};
}

void TwActivePresetsLayout::ShowPanel() {
    if (simplePage == nullptr) {
        return;
    }
    const bool edit = plugin.IsActivePresetEdited();
    editFlag = edit ? 1 : 0;
    editorPage->SetVisible(edit);
    simplePage->SetVisible(!edit);
    root.UpdateLayout();
    if (!edit) {
        // The multiparameters may have been renamed or reassigned while the full page showed.
        RebuildEditors();
        root.UpdateLayout();
    }
    root.Invalidate();
}

void TwActivePresetsLayout::RebuildEditors() {
    parts.editors->DeleteChildren();
    parts.editors->ClearLayouts();
    if (const TwActivePresetsPanelBuilder builder = panelBuilder.load()) {
        builder(plugin, parts);
    }
}

void TwActivePresetsLayout::Refresh() {
    if (simplePage == nullptr) {
        return;
    }
    ShowPanel();
    selectedPreset = plugin.GetCurrentActivePreset();
    selector->SetSelectedRef(TwStateRef<std::int32_t>::Cell(&selectedPreset), false);
    selector->Invalidate();
}

void TwActivePresetsLayout::EditFlagChanged() {
    plugin.SetActivePresetEdited(editFlag != 0);
    ShowPanel();
}

void TwActivePresetsLayout::OnEditButton(const TwOnClickParams& params) {
    (void)params;
    EditFlagChanged();
}

void TwActivePresetsLayout::OnEditCaptionButton(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    EditFlagChanged();
}

void TwActivePresetsLayout::OnSelectorChanged(const TwOnNotifyParams& params) {
    (void)params;
    if (selector == nullptr) {
        return;
    }
    plugin.SetCurrentActivePreset(selector->GetSelected());
    // The entry becomes the live settings and the compact page shows; the host hears the new
    // values as after any preset it did not load itself.
    plugin.LoadActivePreset();
    plugin.SendAllParameters();
    Refresh();
}
