// The style configuration windows of the base and the textured style.
#include "styles/configuration/style_configuration.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/editors/color_buttons.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/list_box.h"
#include "controls/presets/preset_bar.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/text/string_list.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/file_choosers.h"
#include "layout/dialogs/message_dialog.h"
#include "presets/preset_window.h"
#include "streams/directory.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "styles/base/base_style.h"
#include "styles/definition/definition_values.h"
#include "styles/textured/textured_style.h"
#include "windows/bitmap.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/detail/atomic_file.h"

namespace {

// The file dialog "BaseStyleLoadDialog" for "twrf" definitions.
bool ChooseDefinitionFile(TwControl& owner, bool saving, TwString& path) {
    return TwChooseFileWithDialog(owner, "BaseStyleLoadDialog", saving,
                                  saving ? "Save style definition" : "Load style definition",
                                  "Style definition files", "twrf", path);
}

// The preset bar in the host's caption: the word shown, the "Presets" button opens the window.
void MakePresetBar(TwPresetManagerT<TwBaseStyleConfiguration>& manager, TwControl& host) {
    CreatePresetBar(manager, &host, true, false);
}

// The file dialog and the preset bar are the defaults; tests install others.
TwBaseStyleConfiguration::DefinitionFileChooser definitionFileChooser = &ChooseDefinitionFile;
// Read each time a window builds its colour controls, so a replacement affects only windows built
// later. Null leaves the preset bar out.
TwBaseStyleConfiguration::PresetBarMaker presetBarMaker = &MakePresetBar;

constexpr int GridColumns = 4;
// Each main colour's square in a preset's preview (design units).
constexpr std::int32_t PresetSquareDesignSize = 24;
// The main-colour buttons are at least this high (design units).
constexpr std::int32_t ColorButtonMinimalHeight = 32;
// The pack list shows at least this many rows and is at least this wide (design units).
constexpr std::int32_t StyleListRows = 8;
constexpr std::int32_t StyleListMinimalWidth = 300;

// Indexed by main colour: the text at position i labels the button that edits main colour i.
const char* const MainColorLabels[TwBaseStyleConfiguration::MainColorCount] = {
    "General control background", "Control title background", "Background of editors",
    "Highlight of selectors"};

// Index 2 gives "maincolor2". The same key names the colour in the pack's root item and in older
// presets, so changing it would cut off both.
TwString MainColorKey(int index) {
    TwString key = TwString::FromChars("maincolor");
    key.Append(Int32ToString(index));
    return key;
}

// Eight hexadecimal digits red, green, blue, alpha: the colour text of style definitions.
TwString ColorToHexText(TwColor colour) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::uint8_t channels[] = {colour.red, colour.green, colour.blue, colour.alpha};
    // Zero-filled, so the ninth character ends the text. Red 255, green 128, blue 0, alpha 255
    // gives "FF8000FF".
    char text[9] = {};
    for (int index = 0; index < 4; ++index) {
        text[index * 2] = Digits[channels[index] >> 4];
        text[index * 2 + 1] = Digits[channels[index] & 0x0F];
    }
    return TwString::FromChars(text);
}

TwContentRef TranslatedText(const char* text) {
    return TwContentRef::FromText(TranslateText(TwString(text)), 0);
}

// The error box of the definition buttons: the fixed first line, then the reason.
void ShowDefinitionError(TwControl& owner, const char* what, const TwException& failure) {
    TwString message = TranslateText(TwString(what));
    // A failure without a message shows the first line alone, with no empty line after it.
    if (!failure.GetMessage().IsEmpty()) {
        message.Append(TwString::FromChars("\n"));
        message.Append(failure.GetMessage());
    }
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(message, 0), &owner);
}

} // namespace

// A null style stands for the default style of the window system. Only top windows whose own style
// is this one have their minimal size invalidated; without a window system or any style nothing
// happens.
void RefreshWindowsUsingStyle(TwWindows* windows, TwStyle* style) {
    if (windows == nullptr) {
        return;
    }
    if (style == nullptr) {
        style = windows->GetDefaultStyle();
        if (style == nullptr) {
            return;
        }
    }
    for (TwControl* window : windows->GetTopWindows()) {
        if (window->GetStyle() == style) {
            window->InvalidateMinimalSize();
        }
    }
}

// ---- the base window ----

TwBaseStyleConfiguration::DefinitionFileChooser
TwBaseStyleConfiguration::SetDefinitionFileChooser(DefinitionFileChooser chooser) noexcept {
    // The previous chooser is returned so that a caller can put it back. With null installed, the
    // load and save buttons do nothing.
    const DefinitionFileChooser previous = definitionFileChooser;
    definitionFileChooser = chooser;
    return previous;
}

TwBaseStyleConfiguration::PresetBarMaker
TwBaseStyleConfiguration::SetPresetBarMaker(PresetBarMaker maker) noexcept {
    const PresetBarMaker previous = presetBarMaker;
    presetBarMaker = maker;
    return previous;
}

TwBaseStyleConfiguration::TwBaseStyleConfiguration(TwControl* owner, TwBaseStyle& style,
                                                   bool withoutControls)
    : TwControl(nullptr, "TwBaseStyleConfiguration"), style(style) {
    InitWindow(owner, TranslateText(TwString("Style configuration")), WindowFlags, {0, 0}, {1, 1},
               0);
    GetFlags().SetAutoSaveState(true);
    GetFlags().SetSaveSubControlState(false);
    // Both snapshots are taken before any control exists that could change the style.
    // RestoreSavedState reads them, so they must stay as they are for the life of the window.
    style.StoreSettings(savedSettings);
    style.SaveResources(savedPack);
    presetManager.name = "twbasestyleconfiguration";
    // The manager works on this window's preset methods. It has to be set up before
    // BuildColorControls, which hands it to the preset bar.
    presetManager.object = this;
    presetManager.OnPresetLoaded.AddHandler(this, &TwBaseStyleConfiguration::OnPresetLoaded);
    // The textured window asks for this, as it places the colour controls and the OK and Cancel
    // buttons in layouts of its own. The snapshots and the preset manager are ready by then.
    if (withoutControls) {
        return;
    }
    BuildColorControls(*this);
    auto* row = new TwLayoutHorizontal(this); // owned by the layout stack it joins
    row->AddControl(new TwButton(this, "loaddef", TranslatedText("Load definition"), this,
                                 &TwBaseStyleConfiguration::OnLoadDefinition));
    // The last child is the button just created, so its help must be set before another child
    // control is made.
    GetChildren().back()->SetHelp(TranslateText(
        TwString("<name>Load definition button</name> loads style resource from a file.")));
    row->AddControl(new TwButton(this, "savedef", TranslatedText("Save definition"), this,
                                 &TwBaseStyleConfiguration::OnSaveDefinition));
    GetChildren().back()->SetHelp(TranslateText(
        TwString("<name>Save definition button</name> saves current style resource into a file.")));
    BuildOkCancel(*row);
}

TwBaseStyleConfiguration::~TwBaseStyleConfiguration() = default;

TwColorSelectButton* TwBaseStyleConfiguration::GetMainColorButton(int index) const noexcept {
    // An index outside 0 to MainColorCount - 1 gives null instead of reading past the array.
    return index >= 0 && index < MainColorCount ? colorButtons[static_cast<std::size_t>(index)]
                                                : nullptr;
}

void TwBaseStyleConfiguration::BuildColorControls(TwControl& host) {
    if (presetBarMaker != nullptr) {
        presetBarMaker(presetManager, host);
    }
    new TwLayoutGrid(&host, GridColumns, 0); // owned by the layout stack it joins
    for (int index = 0; index < MainColorCount; ++index) {
        TwString name = TwString::FromChars("maincoloreditor");
        name.Append(Int32ToString(index));
        // The button works directly on the style's own colour cell, so OnMainColorChanged finds
        // the new colour already in the style when the notification arrives.
        auto* button = new TwColorSelectButton(
            &host, name, TwStateRef<TwColor>::Cell(style.GetMainColorCell(index)));
        AddWithLabel(host, TranslatedText(MainColorLabels[index]), button);
        // The number is filled in after translation, so a translated text may put it anywhere.
        // Index 2 gives "Main color 2" in English.
        TwString caption = TranslateText(TwString("Main color {0}"));
        caption.ReplaceNoCase(TwString("{0}"), Int32ToString(index));
        button->SetCaption(caption, TwCaptionType::Normal);
        button->SetHelp(TranslateText(TwString(
            "<name>Color button</name> shows a color editor to configure particular color.")));
        button->SetMinClientSize({button->GetMinClientSize().x, ColorButtonMinimalHeight});
        // The colour belongs to the style, so the button must not bring back a colour of its own
        // from a saved window state.
        button->GetFlags().SetEnableSaveState(false);
        button->GetNotifyEvent().AddHandler(this, &TwBaseStyleConfiguration::OnMainColorChanged);
        colorButtons[static_cast<std::size_t>(index)] = button;
    }
}

void TwBaseStyleConfiguration::BuildOkCancel(TwLayout& layout) {
    auto* ok = new TwButton(this, "ok", TwButton::OkKind);
    // Ok is the one result for which ShowConfiguration keeps the changes.
    ok->SetModalValue(TwModalValue::Ok);
    ok->SetLayoutRatio({ok->GetLayoutRatio().x, 0});
    ok->SetHelp(TranslateText(
        TwString("<name><img icon=ok> button</name> accepts the settings and closes the window.")));
    layout.AddControl(ok);
    auto* cancel = new TwButton(this, "cancel", TwButton::CancelKind);
    // The run ends in OnCancel, after the settings are back.
    cancel->SetModalValue(TwModalValue::NoResult);
    cancel->clickEvent.AddHandler(this, &TwBaseStyleConfiguration::OnCancel);
    cancel->SetLayoutRatio({cancel->GetLayoutRatio().x, 0});
    cancel->SetHelp(
        TranslateText(TwString("<name><img icon=cancel> button</name> cancels any changes.")));
    layout.AddControl(cancel);
}

void TwBaseStyleConfiguration::RebuildStyle() {
    // Common last step of each change: callers first put the new colours, pack or settings into
    // the style, then build it again from them. When Initialize throws, `changed` keeps its value
    // and no window is refreshed.
    style.Initialize(style.GetOwner());
    changed = true;
    RefreshWindowsUsingStyle(style.GetOwner(), &style);
}

void TwBaseStyleConfiguration::OnMainColorChanged(const TwOnNotifyParams& /*params*/) {
    TwXMLItem& root = style.GetResources().GetDirectory();
    // All four colours are written, whichever button sent the notification. They go into the
    // resource directory because the rebuild starts from there, and a definition saved later then
    // holds them too.
    for (int index = 0; index < MainColorCount; ++index) {
        root.SetAttribute(MainColorKey(index), ColorToHexText(style.GetMainColor(index)));
    }
    RebuildStyle();
    Invalidate();
}

void TwBaseStyleConfiguration::RestoreSavedState() {
    // Writing or an earlier restore leaves the stream at its end, so it is rewound before each
    // read.
    savedPack.Seek(0, TwStream::FromStart);
    style.LoadResources(savedPack);
    // The qualified call runs the base version even for a textured style, so no override can load
    // a pack by name over the one just restored.
    style.TwBaseStyle::LoadSettings(savedSettings);
}

void TwBaseStyleConfiguration::Revert() {
    RestoreSavedState();
    RebuildStyle();
    // Set last, once the old state is really built again. It keeps ShowConfiguration from
    // reverting a second time after Cancel.
    reverted = true;
}

void TwBaseStyleConfiguration::OnCancel(const TwOnClickParams& /*params*/) {
    // The Cancel button carries NoResult, so its click does not end the modal run by itself. The
    // old style is therefore back before the run ends and the caller goes on.
    Revert();
    EndModal(TwModalValue::Cancel);
}

void TwBaseStyleConfiguration::OnPresetLoaded(const TwOnNotifyParams& /*params*/) {
    // Passes the manager's event on as this window's own notification. The colours are already in
    // place through LoadPreset, so nothing is applied here.
    PostNotify();
}

TwString TwBaseStyleConfiguration::PresetColorText(const TwXMLItem& preset, int index) const {
    TwString key = TwString::FromChars("value");
    key.Append(Int32ToString(index));
    // Three sources in order: the key "value0" and so on, then the older "maincolor0" and so on,
    // then the style's present colour. A preset that lacks a colour thus leaves that colour of the
    // style as it is.
    if (const TwAttribute* stored = preset.FindAttribute(key)) {
        return stored->value;
    }
    // Presets written before hold the style's settings under their own names.
    if (const TwAttribute* older = preset.FindAttribute(MainColorKey(index))) {
        return older->value;
    }
    return ColorToHexText(style.GetMainColor(index));
}

bool TwBaseStyleConfiguration::GetPresetContent(TwXMLItem& preset, TwContentRef& content,
                                                TwControl* /*window*/) {
    const std::int32_t width = ScaleX(PresetSquareDesignSize);
    const std::int32_t height = ScaleY(PresetSquareDesignSize);
    auto preview = std::make_shared<TwBitmap>(TwSize{width * MainColorCount, height}, false);
    for (int index = 0; index < MainColorCount; ++index) {
        // Right and bottom edges are inclusive, hence the - 1: with squares 24 wide, square 1
        // covers columns 24 to 47 and square 2 starts at 48.
        preview->FillRect(TwRect{index * width, 0, index * width + width - 1, height - 1},
                          TwColorFromHexText(PresetColorText(preset, index)));
    }
    content = TwContentRef::FromBitmap(preview.get(), 0);
    // The content was made from a plain pointer, so the shared pointer is stored along with it.
    // Otherwise the bitmap would be deleted when this function returns, while the preview still
    // refers to it.
    content.MakeUnique().keptBitmap = std::move(preview);
    return true;
}

bool TwBaseStyleConfiguration::StorePreset(TwXMLItem& preset, int /*presetCount*/,
                                           TwControl* /*parent*/, bool /*replacing*/) {
    for (int index = 0; index < MainColorCount; ++index) {
        TwString key = TwString::FromChars("value");
        key.Append(Int32ToString(index));
        // These are the keys PresetColorText looks for first, so storing over an older preset
        // makes the new values win even if its old attributes remain.
        preset.SetAttribute(key, ColorToHexText(style.GetMainColor(index)));
    }
    return true;
}

bool TwBaseStyleConfiguration::LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
    // The four colours only: a preset never switches the pack, and the size factors that older
    // presets hold stay with the window's size controls.
    TwXMLItem& root = style.GetResources().GetDirectory();
    for (int index = 0; index < MainColorCount; ++index) {
        // The text goes through a colour and back, so the pack receives eight upper-case digits
        // however the preset spelled it. Colours the preset lacks are written back as the style
        // has them now.
        root.SetAttribute(MainColorKey(index),
                          ColorToHexText(TwColorFromHexText(PresetColorText(preset, index))));
    }
    RebuildStyle();
    return true;
}

void TwBaseStyleConfiguration::LoadDefinitionFile(const TwString& path) {
    TwMemoryStream previous;
    // This copy is the pack as it is just before the load, not the one from when the window
    // opened. A failed load therefore keeps the changes made in the window so far.
    style.SaveResources(previous);
    {
        // The inner block closes the file before the rebuild starts, so it is not held open while
        // the style is built.
        TwStdFileStream file(path, TwStdFileStream::Mode::Read);
        style.LoadResources(file);
    }
    try {
        RebuildStyle();
    } catch (const TwException&) {
        // A pack that reads but does not build: the previous pack is built again.
        previous.Seek(0, TwStream::FromStart);
        style.LoadResources(previous);
        // Initialize is called directly and not through RebuildStyle, so a load that was rolled
        // back does not mark the style as changed. The exception then goes on to the caller, which
        // shows the reason.
        style.Initialize(style.GetOwner());
        RefreshWindowsUsingStyle(style.GetOwner(), &style);
        throw;
    }
}

void TwBaseStyleConfiguration::SaveDefinitionFile(const TwString& path) {
    // Written in memory first, so a pack that cannot be written leaves the file untouched.
    TwMemoryStream pack;
    style.SaveResources(pack);
    TwReplaceFileAtomically(path, [&pack](TwStream& file) {
        // Writing left the stream at its end, so it is rewound before the bytes are copied.
        pack.Seek(0, TwStream::FromStart);
        const std::int64_t size = pack.GetSize();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // An empty pack skips the copy, since the data pointer of an empty vector may be null.
        if (size > 0) {
            pack.Read(bytes.data(), static_cast<std::int32_t>(size));
            file.Write(bytes.data(), static_cast<std::int32_t>(size));
        }
    });
}

void TwBaseStyleConfiguration::OnLoadDefinition(const TwOnClickParams& /*params*/) {
    TwString path;
    // Nothing is loaded when no chooser is installed or when it returns false; neither case shows
    // an error.
    if (definitionFileChooser == nullptr || !definitionFileChooser(*this, false, path)) {
        return;
    }
    try {
        // Failures of reading and of building both arrive here as TwException and end in the error
        // box, so the window stays open.
        LoadDefinitionFile(path);
    } catch (const TwException& failure) {
        ShowDefinitionError(*this, "Error loading specified style definition.", failure);
    }
}

void TwBaseStyleConfiguration::OnSaveDefinition(const TwOnClickParams& /*params*/) {
    TwString path;
    if (definitionFileChooser == nullptr || !definitionFileChooser(*this, true, path)) {
        return;
    }
    try {
        // The chooser was called with saving set to true. Errors from writing the pack in memory
        // and from replacing the file are both reported below.
        SaveDefinitionFile(path);
    } catch (const TwException& failure) {
        ShowDefinitionError(*this, "Error saving specified style definition.", failure);
    }
}

// ---- the textured window ----

TwTexturedStyleConfiguration::TwTexturedStyleConfiguration(TwControl* owner, TwTexturedStyle& style)
    : TwBaseStyleConfiguration(owner, style, true),
      horizontalSize(TwValueStorage<double>(1.0), SizeStep, MinimumSize, MaximumSize),
      verticalSize(TwValueStorage<double>(1.0), SizeStep, MinimumSize, MaximumSize) {
    horizontalSize.defaultValue = 1.0;
    verticalSize.defaultValue = 1.0;
    // Created ahead of the column but filled last: BuildOkCancel adds its two buttons at the end
    // of this constructor.
    auto* bottom = new TwLayoutBottom(this); // owned by the layout stack it joins
    auto* column = new TwLayoutVertical(this);
    style.GetStyleFolder(styleFolder);
    TwStringList listed;
    ListDirectoryFiles(false, true, TwString(), styleFolder, false, listed, nullptr, nullptr);
    // Sorted before the loop, as the list box takes the names in this order and `current` is
    // counted along with them.
    listed.Sort();

    auto* warning = new TwStaticMultiLine(
        this, "warning",
        TranslateText(TwString(
            "When you select different style, size of most control will change. However some of "
            "the properties cannot be adjusted correctly, so the style will be fully updated "
            "after you restart the application.")),
        TwTextAlignMiddle);
    warning->SetLayoutRatio({warning->GetLayoutRatio().x, 0});
    // Plastic: the text wraps to the width the other controls give the window.
    warning->GetFlags().SetPlastic(true);
    column->AddControl(warning);

    styleList = new TwStringListBox(this, "styles");
    styleList->SetCaption(TranslateText(TwString("Available styles")), TwCaptionType::Normal);
    styleList->SetMinVisibleRows(StyleListRows);
    styleList->SetMinClientSize({StyleListMinimalWidth, styleList->GetMinClientSize().y});
    std::int32_t current = -1;
    for (int index = 0; index < listed.Count(); ++index) {
        if (TwString::Compare(GetFileExtension(listed[index]),
                              TwString(TwTexturedStyle::PackExtension)) != 0) {
            continue;
        }
        const TwString name = GetFileNameWithoutExtension(listed[index]);
        if (TwString::Compare(name, style.GetCurrentStyleName()) == 0) {
            // The item count before adding is the index the new item will get. It differs from
            // `index` once a file is skipped: with one foreign file followed by packs A and B, B
            // has index 2 in the listing but 1 in the list box.
            current = static_cast<std::int32_t>(styleList->GetItemCount());
        }
        styleList->AddItem(new TwStringListBoxItem(name)); // owned by the list
    }
    // False when the style's present pack is not among the listed files. OnApply then changes
    // sizes only, until the user picks a pack.
    packChosen = current >= 0;
    // Done before the handler is added below, so showing the present pack cannot trigger OnApply
    // and a rebuild.
    styleList->SetCurrentItem(current, false);
    column->AddControl(styleList);
    styleList->SelectEvent.AddHandler(this, &TwTexturedStyleConfiguration::OnStyleSelected);

    auto* size = new TwPanel(this, "size");
    size->SetCaption(TranslateText(TwString("Size")), TwCaptionType::Normal);
    size->SetLayoutRatio({size->GetLayoutRatio().x, 0});
    column->AddControl(size);
    // The user's factors, without the display's scale.
    horizontalSize.SetValue(style.GetResizeFactorX() / style.GetContentScale());
    // With a resize factor of 3 and a content scale of 2 the tracker shows 1.5. Both values are
    // set before the trackers get their handlers, so filling them in applies nothing.
    verticalSize.SetValue(style.GetResizeFactorY() / style.GetContentScale());
    horizontalTracker = new TwTracker(size, "resizex", &horizontalSize);
    AddWithLabel(*size, TwContentRef::FromText(TwString("X"), 0), horizontalTracker);
    horizontalTracker->GetNotifyEvent().AddHandler(this, &TwTexturedStyleConfiguration::OnApply);
    verticalTracker = new TwTracker(size, "resizey", &verticalSize);
    AddWithLabel(*size, TwContentRef::FromText(TwString("Y"), 0), verticalTracker);
    verticalTracker->GetNotifyEvent().AddHandler(this, &TwTexturedStyleConfiguration::OnApply);

    auto* colors = new TwPanel(this, "colors");
    colors->SetCaption(TranslateText(TwString("Color settings")), TwCaptionType::Normal);
    colors->SetLayoutRatio({colors->GetLayoutRatio().x, 0});
    column->AddControl(colors);
    // The base window's preset bar and colour buttons are placed in this panel; their events still
    // go to the base handlers.
    BuildColorControls(*colors);

    BuildOkCancel(*bottom);
}

TwTexturedStyleConfiguration::~TwTexturedStyleConfiguration() = default;

TwTexturedStyle& TwTexturedStyleConfiguration::GetTexturedStyle() const noexcept {
    // The cast holds because the constructor accepts only a TwTexturedStyle and passes that same
    // object to the base.
    return static_cast<TwTexturedStyle&>(GetConfiguredStyle());
}

void TwTexturedStyleConfiguration::RestoreSavedState() {
    TwBaseStyleConfiguration::RestoreSavedState();
    // The base step brings back the pack's contents and the base settings but not the pack's name.
    // Without this line the style would keep the name of the pack tried last.
    GetTexturedStyle().SetCurrentStyleName(GetSavedSettings().GetAttribute(TwString("Style")));
}

const TwStringListBoxItem* TwTexturedStyleConfiguration::GetChosenPack() const {
    // The list's current item counts only once packChosen is set, that is when it matches the
    // style's pack or the user selected it.
    return packChosen ? styleList->GetCurrentItem() : nullptr;
}

void TwTexturedStyleConfiguration::OnStyleSelected(const TwOnNotifyParams& params) {
    // Must come before OnApply, which asks GetChosenPack and would otherwise keep the old pack.
    packChosen = true;
    OnApply(params);
}

void TwTexturedStyleConfiguration::OnApply(const TwOnNotifyParams& /*params*/) {
    TwTexturedStyle& style = GetTexturedStyle();
    TwXMLItem settings;
    // Starting from the style's present settings keeps each attribute this window does not edit;
    // only the pack name and the two sizes are replaced.
    style.StoreSettings(settings);
    const TwStringListBoxItem* chosen = GetChosenPack();
    if (chosen != nullptr) {
        settings.SetAttribute(TwString("Style"), chosen->text);
    }
    settings.SetAttributeDouble(TwString("ResizeX"), horizontalSize.GetValue());
    settings.SetAttributeDouble(TwString("ResizeY"), verticalSize.GetValue());
    // With a chosen pack the textured version loads the settings, pack name included. Without one
    // only the base version runs, so a size change leaves the present pack in place.
    if (chosen != nullptr) {
        style.LoadSettings(settings);
    } else {
        style.TwBaseStyle::LoadSettings(settings);
    }
    RebuildStyle();
}

// ---- how the styles open their windows ----

bool TwBaseStyle::ShowConfiguration(TwControl* owner) {
    TwBaseStyleConfiguration window(owner, *this, false);
    // OK keeps the changes and Cancel has already reverted them. This covers a window closed in
    // some other way, where OnCancel did not run; an untouched style is not rebuilt.
    if (window.ShowModal(TwControl::KeepCurrentOwner()) != TwModalValue::Ok &&
        window.HasChanged() && !window.IsReverted()) {
        window.Revert();
    }
    // Revert rebuilds the style too and leaves `changed` set, so the result is true even when the
    // old look is back.
    return window.HasChanged();
}

bool TwTexturedStyle::ShowConfiguration(TwControl* owner) {
    TwTexturedStyleConfiguration window(owner, *this);
    // Same rule as for the base window: a result other than Ok undoes the changes, including a
    // switched pack and its name, unless Cancel has already done so.
    if (window.ShowModal(owner) != TwModalValue::Ok && window.HasChanged() &&
        !window.IsReverted()) {
        window.Revert();
    }
    return window.HasChanged();
}
