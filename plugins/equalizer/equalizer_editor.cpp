/*
 * Builds the equalizer's editor: a frequency graph with a button row on top and a collapsible list
 * with one row of controls for each band below it. The graphs, trackers and buttons share the
 * processor's BandPoint objects, so an edit is made in the band itself and then reported to the
 * processor, which sends it to the host and updates the sections. RefreshBandRows then brings the
 * rows, and the band window if one is open, back in step with the bands. Visual areas take another
 * path: they are copied from the effect into areasGraph, edited there and copied back. The
 * constructor must build the graph editor before the buttons, and the list before the first
 * refresh.
 */
#include "plugins/equalizer/equalizer_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/containers/scroller.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "graphs/analyzer/analyzer_buttons.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/area_editor.h"
#include "graphs/graph_editor.h"
#include "layout/dialogs/message_dialog.h"
#include "plugin/audio_plugin.h"
#include "plugins/equalizer/band_point_images.h"
#include "plugins/equalizer/band_type_images.h"
#include "plugins/equalizer/band_window.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/physical.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"

#include <algorithm>

namespace {

constexpr int AxisStepDb = 6;
// The least heights of the graph (its button row and plot) and of the band list's view (about
// one row of it) while the list is open; the rest of the editor's height goes to the list as far
// as it needs, and what does not fit scrolls.
constexpr int GraphMinimalHeight = 60;
constexpr int BandListMinimalHeight = 40;
// Shared by the graph's y labels and the gain trackers, so that a gain reads the same in both
// places.
constexpr const char* GainFormat = "{+0.2} dB";
// Band setting kinds as the band automation numbers them.
constexpr int EnabledKind = 0;
// A kind goes to the processor together with the band index and tells it which setting to send to
// the host; ResetBands passes -1 instead, which stands for all kinds of the band.
constexpr int FrequencyKind = 1;
constexpr int GainKind = 2;
constexpr int QKind = 3;
constexpr int TypeKind = 4;
constexpr int DepthKind = 5;

TwString Translated(const char* text) {
    return TranslateText(TwString(text), TwString());
}

TwContentRef Text(const char* text, int layout = TwTextAlignCentredLine) {
    return TwContentRef::FromText(Translated(text), layout);
}

// Bands count from 0 in the code but from 1 in control names: prefix "freq" and band 0 give
// "freq1", band 5 gives "freq6".
TwString BandName(const char* prefix, int band) {
    TwString name(prefix);
    name += Int32ToString(band + 1);
    return name;
}

// The enable button's band image, in the look of a band that is on or off; the band number
// without the style's image.
TwContentRef EnableContent(int band, bool on) {
    // The content refers to the shared image by address, and RefreshBandRows compares that address
    // to see whether a button already has the right look.
    TwBitmap& image = on ? GetBandPointImage(band) : GetBandPointOffImage(band);
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        return TwContentRef::FromText(Int32ToString(band + 1), TwTextAlignCentredLine);
    }
    return TwContentRef::FromBitmap(&image, 0);
}

// The frequency area of the effect's stored list as the areas graph draws it.
void CopyAreas(TwEqualizerAreas& from, TwAreasGraph& to) {
    TwLocker fromLocker(from.GetLock());
    TwLocker toLocker(to.lock);
    // The graph's list is replaced as a whole, not merged; an empty stored list leaves the graph
    // without areas.
    to.items.clear();
    for (const TwEqualizerAreas::Item& area : from.items) {
        TwAreasGraph::Item& item = to.AddArea();
        item.enabled = area.GetEnabledState();
        item.name = area.name;
        item.minimumLog = area.minimum;
        item.maximumLog = area.maximum;
        // The components are passed blue first here, whereas StoreAreas passes red first to
        // TwAnalyzerColor. Copying one argument list to the other function would swap red and
        // blue.
        item.color = TwColor{area.color.blue, area.color.green, area.color.red, area.color.alpha};
        item.row = area.row;
        item.height = area.height;
    }
    to.rowHeight = from.rowHeight;
    to.fromTop = from.fromTop;
    to.invertRows = from.invertRows;
    to.maximizeRows = from.maximizeRows;
    to.opacity = from.alpha;
}

// The button a click event came from.
const TwObject* ClickSender(const TwOnClickParams& params) noexcept {
    // word1 carries the address of a TwButton, so it is first turned back into that type; the
    // static_cast then finds the TwObject part of it, wherever that lies in the object. Casting
    // word1 straight to TwObject would skip that adjustment, and FindBandControl compares TwObject
    // addresses. The event must therefore come from a TwButton.
    return static_cast<const TwObject*>(reinterpret_cast<const TwButton*>(params.word1));
}

// The areas graph's list back into the effect's stored list.
void StoreAreas(TwAreasGraph& from, TwEqualizerAreas& to) {
    TwLocker fromLocker(from.lock);
    TwLocker toLocker(to.GetLock());
    to.items.clear();
    for (const std::unique_ptr<TwAreasGraph::Item>& item : from.items) {
        TwEqualizerAreas::Item area;
        // The enabled bits come from the graph's item; the remaining flag bits stay as a newly
        // made Item has them.
        area.flags =
            static_cast<std::uint8_t>((area.flags & ~TwEqualizerAreas::Item::EnabledMask) |
                                      (item->enabled & TwEqualizerAreas::Item::EnabledMask));
        area.name = item->name;
        area.minimum = item->minimumLog;
        area.maximum = item->maximumLog;
        area.color = TwAnalyzerColor(item->color.red, item->color.green, item->color.blue,
                                     item->color.alpha);
        area.row = item->row;
        area.height = item->height;
        to.items.push_back(area);
    }
    to.rowHeight = from.rowHeight;
    to.fromTop = from.fromTop;
    to.invertRows = from.invertRows;
    to.maximizeRows = from.maximizeRows;
    to.alpha = from.opacity;
}

} // namespace

// The graphs take the processor by reference, so the effect must outlive this object. The
// auto-listen cell starts from the processor's present state, which lets a reopened editor show
// the button as it was left.
TwEqualizerEditorContents::TwEqualizerEditorContents(TwControl* parent,
                                                     TwEqualizerAudioEffectPlugin& effect)
    : TwContainer(parent, TwString(Name)), effect(effect), bandGraph(effect.GetProcessor()),
      autoListenGraph(effect.GetProcessor()), responseGraphs{{effect.GetProcessor(), 0},
                                                             {effect.GetProcessor(), 1}},
      frequencyAxis(TwEqualizerGraphRange::XMin, TwEqualizerGraphRange::XMax),
      decibelAxis(TwEqualizerGraphRange::YMin, TwEqualizerGraphRange::YMax, AxisStepDb, false),
      autoListenCell(effect.GetProcessor().IsAutoListenEnabled() ? 1 : 0) {
    // The graph with its button row along its top, the band list along the bottom.
    BuildGraphEditor();
    BuildButtons();

    bandsPanel = new TwPanel(this, TwString("editors"));
    bandsPanel->SetCaption(Translated("Bands"), TwCaptionType::Small);
    bandsPanel->GetFlags().SetCollapsable(true);
    bandsLayout = new TwLayoutBottom(this);
    bandsLayout->AddControl(bandsPanel);
    bandsScroller = new TwScroller(bandsPanel, TwString("bandlist"), TwScroller::VerticalBar);
    // The width is read back and passed on unchanged, as these setters take both dimensions at
    // once; the same pattern recurs wherever a size or ratio is set here.
    bandsScroller->SetMinClientSize({bandsScroller->GetMinClientSize().x, BandListMinimalHeight});
    bandsScroller->SetLayoutRatio({bandsScroller->GetLayoutRatio().x, 100});
    bandsPanel->SetClientControl(bandsScroller);
    BuildBandList(*bandsScroller->GetContainer());
    auto reset = std::make_unique<TwCaptionButton>(TwString("Reset"),
                                                   TwEqualizerCaptionButtonText("Reset"), false);
    reset->help = Translated("<name>Reset button</name> restores the original equalizer settings.");
    reset->clickEvent.AddHandler(this, &TwEqualizerEditorContents::OnResetClicked);
    // The panel takes ownership and leaves reset empty, which is why the help text and the click
    // handler are set before this call.
    bandsPanel->AddCaptionButton(std::move(reset));

    SetClientControl(graphEditor);
    // Knobs in six columns in the analyzer's full settings, as in the rest of the editor.
    analyzerLayoutMode = effect.GetEditorMode();
    // The analyzer keeps a pointer to a member of this object, so the destructor has to take it
    // back.
    effect.GetAnalyzer().layoutMode = &analyzerLayoutMode;
    // The type buttons were created without content and get their images here; this also sets
    // which controls are usable from the start.
    RefreshBandRows();
    // The list starts closed, so the graph gets the whole height until the user opens it.
    bandsPanel->SetCollapsed(true);
}

TwEqualizerEditorContents::~TwEqualizerEditorContents() {
    // The window goes first because its change handler calls RefreshBandRows and uses graphEditor,
    // both of which need this object intact.
    bandWindow.reset();
    // The pointer is cleared only if it is still this editor's; one set by somebody else in the
    // meantime stays.
    if (effect.GetAnalyzer().layoutMode == &analyzerLayoutMode) {
        effect.GetAnalyzer().layoutMode = nullptr;
    }
    effect.ForgetEditorContents(this);
    // A band dragged or a frequency listened to when the editor closes plays no longer.
    autoListenGraph.StopListening();
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    // The button's cell, not the flag the processor holds at this moment, decides the setting that
    // remains after the editor closes.
    processor.SetAutoListenEnabled(autoListenCell != 0);
    // A listen band of -1 means none. Clearing it changes the sound only through Update, because
    // listen state takes effect on the next rebuild.
    if (processor.GetListenBand() >= 0) {
        processor.SetListenBand(-1);
        processor.Update();
    }
}

// Runs the container's own layout first and then corrects two heights: the graph is set to its
// least height, and an open list gets what it needs within the space available.
void TwEqualizerEditorContents::AdjustLayoutAreas() {
    TwContainer::AdjustLayoutAreas();
    // The panel is created after the graph editor and its buttons, so a layout pass during that
    // part of the constructor finds no panel yet.
    if (bandsPanel == nullptr) {
        return;
    }
    // The client placement only ever grows the graph: from its least height it takes exactly
    // what the list leaves.
    graphEditor->SetSizeValue({graphEditor->GetEffectiveSize().x, graphEditor->GetMinimalSize().y});
    if (bandsPanel->GetFlags().IsCollapsed()) {
        return;
    }
    // The open list takes the height it needs but leaves the graph its least height, so that
    // its caption (with the button that closes it) never leaves the editor.
    const TwRect& area = GetLayoutArea();
    // The + 1 counts the bottom row as part of the area: top 0 and bottom 399 are 400 rows. With a
    // spacing of 4 and a least graph height of 80, 316 rows are available to the list.
    const int available =
        area.bottom - area.top + 1 - bandsLayout->GetSpacing() - graphEditor->GetMinimalSize().y;
    const int least = bandsPanel->GetMinimalSize().y;
    // The panel's least height already contains the scroller's least height, so only what the rows
    // need beyond that is added. With a panel minimum of 70, rows of 200 and a scroller minimum of
    // 40, the whole list needs 70 + 160 = 230. Rows shorter than the view add nothing.
    const int whole = least + std::max(0, bandsScroller->GetContainer()->GetMinimalSize().y -
                                              bandsScroller->GetMinimalSize().y);
    // The least height wins over the available one. With least 70 and whole 230, 316 available
    // rows give 230, 166 give 166 and the list scrolls, and 36 still give 70.
    const int height = std::max(least, std::min(whole, available));
    bandsPanel->SetSizeValue({bandsPanel->GetEffectiveSize().x, height});
    // Inside the panel the list's view, too, takes exactly the height under the caption.
    bandsScroller->SetSizeValue(
        {bandsScroller->GetEffectiveSize().x, bandsScroller->GetMinimalSize().y});
}

void TwEqualizerEditorContents::BuildGraphEditor() {
    // The band points and the enable buttons show the band images.
    LoadBandPointImages(*this);
    // The analyzer's graphs first, so that the equalizer's draw over them.
    graphEditor = new TwAnalyzerGraphEditor(this, effect.GetAnalyzer());
    TwAnalyzerGraphEditor& editor = *graphEditor;
    editor.SetMinClientSize({editor.GetMinClientSize().x, GraphMinimalHeight});
    // The graph fills what the band list leaves, whichever height that is.
    editor.SetLayoutRatio({editor.GetLayoutRatio().x, 100});
    // The Y2 label flag is carried over from the editor's present flags, so the analyzer's second
    // scale keeps the state it had; the other three are switched on regardless.
    editor.SetEditorFlags(TwGraphEditor::XLabelsFlag | TwGraphEditor::YLabelsFlag |
                          TwGraphEditor::AxisLinesFlag |
                          (editor.GetEditorFlags() & TwGraphEditor::Y2LabelsFlag));
    editor.SetXRange(TwEqualizerGraphRange::XMin, TwEqualizerGraphRange::XMax);
    editor.SetYRange(TwEqualizerGraphRange::YMin, TwEqualizerGraphRange::YMax);
    editor.SetXRenderer(&frequencyAxis);
    editor.SetYRenderer(&decibelAxis);
    // The graph's x is a logarithmic frequency and has to be converted for display, while y is
    // already in decibels and is formatted as it stands.
    editor.SetXTextFunction([](TwGraphEditor&, double x) { return FormatLogFrequency(x); });
    editor.SetYTextFunction([](TwGraphEditor&, double y) {
        return TwFormat(TwString(GainFormat)).Insert(y).GetString();
    });
    editor.SetHelp(Translated(
        "<name>Equalizer shape graph</name> defines the frequency response. You can use it to "
        "edit each eq band or you can use the separate editors underneath. Double-click on a "
        "band point to enable or disable it. Click using the right mouse button on a band point "
        "to edit additional settings."));

    // areasGraph is a working copy from here on; changes reach the effect's stored list when
    // OpenAreasEditor copies them back.
    CopyAreas(effect.GetAreas(), areasGraph);
    bandGraph.SetGraphFlag(TwGraph::OnTopFlag, true);
    for (TwEqualizerResponseGraph& curve : responseGraphs) {
        curve.SetGraphFlag(TwGraph::OnTopFlag, true);
    }
    // Every channel runs the same sections: the second channel's curve would lie on the
    // first's, so only channel 0's is drawn.
    responseGraphs[1].SetGraphFlag(TwGraph::VisibleFlag, false);
    areasGraph.SetGraphFlag(TwGraph::OnTopFlag, true);
    bandGraph.onPointChanged = [this](int band) { OnBandPointChanged(band); };
    // A handler set in onOpenBandWindow replaces the built-in window. It is looked up at each
    // call, so it may also be set after construction. OnTypeClicked makes the same choice.
    bandGraph.onPointContext = [this](int band) {
        onOpenBandWindow ? onOpenBandWindow(band) : OpenBandWindow(band);
    };
    // The band points take a press first; what they leave goes to auto-listen.
    editor.AddGraph(&bandGraph, false);
    editor.AddGraph(&autoListenGraph, false);
    for (TwEqualizerResponseGraph& curve : responseGraphs) {
        editor.AddGraph(&curve, false);
    }
    editor.AddGraph(&areasGraph, false);
}

void TwEqualizerEditorContents::BuildButtons() {
    TwAnalyzerGraphEditor& editor = *graphEditor;
    auto* layout = new TwLayoutTop(&editor);
    auto add = [&](const char* name, const char* text, const char* help) {
        auto* button = new TwButton(&editor, TwString(name), Text(text));
        button->SetButtonBackground(false);
        button->SetFont(TwStdFont::Bold);
        button->SetHelp(Translated(help));
        layout->AddControl(button);
        return button;
    };
    TwButton* areas = add("Areas", "Areas",
                          "<name>Areas button</name> displays settings of visual areas, which are "
                          "useful for better orientation in the frequency spectrum.");
    areas->clickEvent.AddHandler(this, &TwEqualizerEditorContents::OnAreasClicked);
    TwButton* listen = add(
        "AutoListen", "Auto-listen",
        "<name>Auto-listen button</name> enables auto-listen feature, which temporarily changes "
        "the equalizer shape when dragging a band to let you show what the particular band is "
        "actually doing. For example, when dragging a peak filter, the equalizer disables other "
        "bands and changes this one to a band pass filter, so that you would listen to the "
        "frequencies the peak filter is modifying. <p>Also when this is enabled, you can click "
        "anywhere in the field and the equalizer will let you listen to frequencies at that "
        "position. Vertical position controls the band-width. You can also hold shift to get "
        "this feature.");
    listen->SetClassFlags(listen->GetClassFlags() | TwButton::SwitchableFlag);
    // The button's switched state lives in autoListenCell, so the click handler and the destructor
    // read the cell and need no pointer to the button.
    listen->SetSwitchedRef(TwStateRef<std::uint8_t>::Cell(&autoListenCell));
    listen->clickEvent.AddHandler(this, &TwEqualizerEditorContents::OnAutoListenClicked);
    // The analyzer's own: full settings, no side-chain input, the pre-equalizer input.
    AddAnalyzerButtons(editor, editor, true, false, true);
    // Each button as wide as its content, so that the row fits the editor's width.
    for (TwControl* button : layout->GetControls()) {
        // The width ratio becomes 0 and the height ratio is kept. The loop comes last so that it
        // reaches all buttons this layout holds by then.
        button->SetLayoutRatio({0, button->GetLayoutRatio().y});
    }
}

// Fills a grid of six columns in order of addition: a header row, then enable, type, frequency, Q,
// gain and harmonics for each band. A control added, left out or moved shifts everything after it,
// so headers and rows must change together. Counting cells from 0, band 2 starts at 6 + 2 * 6 = 18
// and its gain is cell 22.
void TwEqualizerEditorContents::BuildBandList(TwControl& panel) {
    constexpr int Columns = 6;
    new TwLayoutGrid(&panel, Columns, 0); // pushes itself
    auto header = [&](const char* name, const char* text) {
        auto* label = new TwStatic(&panel, TwString(name), Text(text, TwTextAlignMiddleLine));
        panel.GetLayouts().back()->AddControl(label);
    };
    // The two empty headers hold the places above the enable and type buttons.
    header("header0", "");
    header("header1", "");
    header("headerfreq", "Frequency");
    header("headerq", "Q");
    header("headergain", "Gain");
    header("headerharmonics", "Harmonics");
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    TwLayout& grid = *panel.GetLayouts().back();
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        // The trackers below store the addresses of this band's fields, so the BandPoint must stay
        // where it is for as long as they use it.
        BandPoint& band = processor.GetBand(i);
        BandRow& row = rows[i];
        row.enable = new TwButton(&panel, BandName("enable", i), EnableContent(i, band.enabled));
        row.enable->SetClassFlags(row.enable->GetClassFlags() | TwButton::SwitchableFlag);
        row.enable->clickEvent.AddHandler(this, &TwEqualizerEditorContents::OnEnableClicked);
        // The right click leads to the band's settings even while the band is off, when the type
        // button is disabled.
        row.enable->GetRightClickEvent().AddHandler(
            this, &TwEqualizerEditorContents::OnEnableRightClicked);
        grid.AddControl(row.enable);
        // The enable button is listed in bandControls but not in row.controls, whose members are
        // disabled along with the band; otherwise a band that is off could not be switched on
        // again here.
        bandControls.push_back({row.enable, i, EnabledKind});

        row.type = new TwButton(&panel, BandName("type", i), TwContentRef());
        row.type->clickEvent.AddHandler(this, &TwEqualizerEditorContents::OnTypeClicked);
        grid.AddControl(row.type);
        bandControls.push_back({row.type, i, TypeKind});
        row.controls.push_back(row.type);

        auto addTracker = [&](const char* prefix, TwValue* value, int kind) {
            auto* tracker = new TwTracker(&panel, BandName(prefix, i), value, true);
            // All trackers share one handler, which finds the band and the kind through the entry
            // made in bandControls below.
            tracker->GetNotifyEvent().AddHandler(this, &TwEqualizerEditorContents::OnBandControl);
            grid.AddControl(tracker);
            bandControls.push_back({tracker, i, kind});
            row.controls.push_back(tracker);
            return tracker;
        };
        addTracker("freq",
                   new TwValueFrequencyLog(TwValueStorage<double>(&band.x),
                                           TwEqualizerGraphRange::XMin,
                                           TwEqualizerGraphRange::XMax),
                   FrequencyKind);
        // Q and gain are also kept by name because their use depends on the band's type as well as
        // on its being enabled.
        row.q = addTracker("q", new TwEqualizerQValue(band), QKind);
        auto* gain = new TwValueNumber<double, double, 0, 0>(
            TwValueStorage<double>(&band.y), BandPoint::MinimumGain, BandPoint::MaximumGain);
        gain->format = TwString(GainFormat);
        row.gain = addTracker("gain", gain, GainKind);
        addTracker("harmonics",
                   new TwValuePercents(TwValueStorage<double>(&band.harmonicsDepth),
                                       BandPoint::MinimumHarmonicsDepth,
                                       BandPoint::MaximumHarmonicsDepth),
                   DepthKind);
    }
}

// Searches by address for the entry that belongs to an event's sender. An unknown sender gives
// null, and the handlers then do nothing. The result points into bandControls, so it must not be
// kept across an addition to that vector.
const TwEqualizerEditorContents::BandControl*
TwEqualizerEditorContents::FindBandControl(const TwObject* control) const noexcept {
    const auto found = std::find_if(bandControls.begin(), bandControls.end(),
                                    [&](const BandControl& c) { return c.control == control; });
    return found == bandControls.end() ? nullptr : &*found;
}

void TwEqualizerEditorContents::RefreshBandRows() {
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    // Both limits are needed: rows are built for BandCount bands, while GetBand throws for an
    // index at or beyond the processor's own count.
    for (int i = 0; i < TwEqualizerBase::BandCount && i < processor.GetBandCount(); ++i) {
        const BandPoint& band = processor.GetBand(i);
        BandRow& row = rows[i];
        row.type->SetContent(TwContentRef::FromBitmap(&GetBandTypeImage(band.type), 0));
        for (TwControl* control : row.controls) {
            control->SetEnabled(band.enabled);
        }
        // Must follow the loop, which enables gain and Q along with the rest; these two lines then
        // narrow that by type. For a band that is on but whose type has no gain, the loop enables
        // the gain tracker and this line disables it.
        row.gain->SetEnabled(band.enabled && BandTypeHasGain(band.type));
        row.q->SetEnabled(band.enabled && BandTypeHasQ(band.type));
        row.enable->SetSwitched(band.enabled);
        // The content changes only when the band was switched.
        TwContentRef look = EnableContent(i, band.enabled);
        if (look->bitmap != row.enable->GetContent()->bitmap) {
            row.enable->SetContent(look);
        }
    }
    // An open band window shows its band as it now is.
    if (bandWindow != nullptr) {
        bandWindow->ShowBand();
    }
    Invalidate();
}

// Goes further than RefreshBandRows, which sets images, switch states and usability: here the
// value controls in the list and in an open band window are refreshed too, for bands that were
// changed other than through these controls.
void TwEqualizerEditorContents::RefreshBandControls() {
    RefreshBandRows();
    if (bandsPanel != nullptr) {
        TwControlValue::RefreshTree(*bandsPanel);
    }
    if (bandWindow) {
        bandWindow->UpdateFromBand();
        TwControlValue::RefreshTree(*bandWindow);
    }
    graphEditor->Invalidate();
}

void TwEqualizerEditorContents::OnBandPointChanged(int band) {
    // The graph has already moved the point; the processor sends the band's values to the host and
    // updates before the rows are redrawn.
    effect.GetProcessor().OnBandPointChanged(band);
    RefreshBandRows();
}

// The new value is not written here, since the tracker's value works directly on the band's field;
// what remains is to tell the processor which band and kind changed.
void TwEqualizerEditorContents::OnBandControl(const TwOnNotifyParams& params) {
    if (const BandControl* control = FindBandControl(params.sender)) {
        effect.GetProcessor().OnBandControlChanged(control->band, control->kind);
        RefreshBandRows();
        graphEditor->Invalidate();
    }
}

void TwEqualizerEditorContents::OnEnableClicked(const TwOnClickParams& params) {
    if (const BandControl* control = FindBandControl(ClickSender(params))) {
        {
            // The lock covers just the write of the flag. The inner block ends before
            // OnBandControlChanged, whose Update takes the same lock itself.
            TwLocker locker(effect.GetProcessor().GetUpdateLock());
            effect.GetProcessor().GetBand(control->band).enabled =
                rows[control->band].enable->IsSwitched();
        }
        effect.GetProcessor().OnBandControlChanged(control->band, EnabledKind);
        RefreshBandRows();
        graphEditor->Invalidate();
    }
}

void TwEqualizerEditorContents::OnTypeClicked(const TwOnClickParams& params) {
    if (const BandControl* control = FindBandControl(ClickSender(params))) {
        onOpenBandWindow ? onOpenBandWindow(control->band) : OpenBandWindow(control->band);
    }
}

void TwEqualizerEditorContents::OnEnableRightClicked(const TwOnClickParams& params) {
    // The enable button has its own entry in bandControls with the same band index, and
    // OnTypeClicked uses the band but not the kind, so the sender can be passed on as it is.
    OnTypeClicked(params);
}

void TwEqualizerEditorContents::OnAutoListenClicked(const TwOnClickParams&) {
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    // The click has already changed the cell through the button's binding. Update is needed
    // because the processor's listen state takes effect only with the next rebuild.
    processor.SetAutoListenEnabled(autoListenCell != 0);
    processor.Update();
}

void TwEqualizerEditorContents::OnAreasClicked(const TwOnClickParams&) {
    OpenAreasEditor();
}

void TwEqualizerEditorContents::OpenAreasEditor() {
    {
        // The preset menu first; the window shows only for "Edit".
        TwAreasGraphEditor window(this, TwString("TwEqualizerAreasEditor"), areasGraph);
        window.GetNotifyEvent().AddHandler(this, &TwEqualizerEditorContents::OnAreasChanged);
        // The window edits areasGraph in place and lives until the end of this block, so the copy
        // back to the effect happens once it is gone. That copy is made whatever was chosen in the
        // menu, even if nothing changed.
        window.RunPresetMenu();
    }
    // The areas are stored with the effect's settings.
    StoreAreas(areasGraph, effect.GetAreas());
    graphEditor->Invalidate();
}

void TwEqualizerEditorContents::OnAreasChanged(const TwOnNotifyParams&) {
    // Redraws while the areas are being edited; storing them waits until the window has closed.
    graphEditor->Invalidate();
}

void TwEqualizerEditorContents::OnResetClicked(const TwOnItemParams<TwCaptionButton*>&) {
    ResetBands();
}

void TwEqualizerEditorContents::ResetBands() {
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    try {
        {
            // InitBands takes no lock itself and does not update. The lock is released again
            // before the loop, where OnBandControlChanged runs Update under it.
            TwLocker locker(processor.GetUpdateLock());
            processor.InitBands(true);
        }
        for (int i = 0; i < processor.GetBandCount(); ++i) {
            // Kind -1 covers all seven kinds, so the host learns of each value the reset changed.
            // Every call also updates the processor, which makes six updates for six bands.
            processor.OnBandControlChanged(i, -1);
        }
        // Reached only when all bands were reported; an exception above skips it and goes to the
        // message below.
        effect.OnParametersChanged();
    } catch (const TwException& error) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddleLine), this);
    }
    // The bands as they are now, also after a failure part of the way.
    RefreshBandRows();
    graphEditor->Invalidate();
}

void TwEqualizerEditorContents::OpenBandWindow(int band) {
    // The old window is destroyed before the new one is built. With the assignment alone, both
    // would exist for a moment, as the new object is constructed first.
    bandWindow.reset();
    bandWindow = std::make_unique<TwEqualizerBandWindow>(
        effect.GetProcessor(), band, effect.GetEditorMode() == TwEditorModeKnobs, this);
    // The handler captures this object, which holds because the destructor destroys the window
    // before anything else.
    bandWindow->SetChangeHandler([this] {
        RefreshBandRows();
        graphEditor->Invalidate();
    });
    bandWindow->ShowWindow();
}
