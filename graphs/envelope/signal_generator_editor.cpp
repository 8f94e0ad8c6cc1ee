// The signal generator editor: its pages, handlers, icons and XML creator.
#include "graphs/envelope/signal_generator_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/tracker.h"
#include "envelopes/signal_generator_value.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "graphs/envelope/envelope_editor.h"
#include "graphs/envelope/signal_generator_editor_advanced.h"
#include "graphs/graph_editor.h"
#include "layout/dialog_parts.h"
#include "layout/switch_layout.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Edits one signal generator through two pages, one with trackers and a viewer, the other with bar
// graphs of the harmonics; the generator's mode decides which is visible. The four trackers of the
// first page work on the editor's own copies of the values, and a handler writes these back under
// the generator's lock, rebuilds, repaints and notifies. Refresh runs the other way, from
// generator to copies to trackers, and has to follow a change made elsewhere, or the next tracker
// move would write stale copies back. The harmonics and their count are bound to the generator
// directly.
constexpr std::int32_t IconSize = 16;
constexpr std::int32_t HarmonicsEditorHeight = 80;
constexpr std::int32_t ModeButtonWidth = 40;

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), TwValue::ContentLayout);
}

// A mask picture of IconSize design units square at the control's scale: white pixels whose
// alpha is the coverage given per pixel centre, in design units.
template <typename Coverage>
void DrawMask(const TwControl& control, TwBitmap& bitmap, Coverage coverage) {
    // At least one pixel per side keeps the divisions below defined at very small scales.
    const std::int32_t width = std::max(control.ScaleX(IconSize), 1);
    const std::int32_t height = std::max(control.ScaleY(IconSize), 1);
    // At a scale of 1.5 the picture is 24 pixels wide, a pixel covers 16 / 24 = 0.67 units, and
    // the first pixel centre lies at 0.33.
    const double perPixelX = static_cast<double>(IconSize) / width;
    const double perPixelY = static_cast<double>(IconSize) / height;
    bitmap.Create(TwSize{width, height}, false);
    TwColor* pixels = bitmap.GetPixels();
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // The clamp lets a coverage function return values outside 0 to 1, such as a plain
            // radius minus distance.
            const double amount =
                std::clamp(coverage((x + 0.5) * perPixelX, (y + 0.5) * perPixelY), 0.0, 1.0);
            pixels[y * width + x] =
                TwColor{255, 255, 255, static_cast<std::uint8_t>(std::lround(amount * 255.0))};
        }
    }
}

// One cycle of a sine, a line about 1.5 units thick.
void DrawShapeIcon(const TwControl& control, TwBitmap& bitmap) {
    constexpr double pi = 3.14159265358979323846;
    DrawMask(control, bitmap, [](double x, double y) {
        // The curve crosses the middle at x = 1, peaks at (4.5, 2.5), dips to (11.5, 13.5) and is
        // back in the middle at x = 15.
        const double curve = 8.0 - 5.5 * std::sin(2.0 * pi * (x - 1.0) / 14.0);
        // The sign differs from the true derivative of the curve, which does not matter because
        // the slope is used squared.
        const double slope = 5.5 * 2.0 * pi / 14.0 * std::cos(2.0 * pi * (x - 1.0) / 14.0);
        // Dividing the vertical gap by the length of the tangent approximates the perpendicular
        // distance. Without it the line would look thinner where it is steep: at x = 1 the slope
        // is about 2.47, so a gap of 2.66 counts as 1.
        const double distance = std::fabs(y - curve) / std::sqrt(1.0 + slope * slope);
        // Coverage is full up to 0.5 units from the curve and fades to nothing at 1.5, which
        // smooths the edges.
        return x < 1.0 || x > 15.0 ? 0.0 : 1.5 - distance;
    });
}

// Five bars falling off like the partials of a saw.
void DrawHarmonicsIcon(const TwControl& control, TwBitmap& bitmap) {
    DrawMask(control, bitmap, [](double x, double y) {
        // A bar takes three units, two filled and one gap. Bars 0 to 4 end at unit 14, and x from
        // 15 on would be bar 5, which is left empty.
        const int bar = static_cast<int>(x) / 3;
        if (static_cast<int>(x) % 3 == 2 || bar > 4) {
            return 0.0;
        }
        // The height is 14 / (bar + 1): the first bar reaches up to 1, the second to 8 and the
        // fifth to 12.2.
        const double top = 15.0 - 14.0 / (bar + 1);
        return y >= top && y <= 15.0 ? 1.0 : 0.0;
    });
}

// ModeIconButton later redraws the same bitmap without making a new content, so the content has to
// go on referring to the bitmap passed here.
TwContentRef MaskContent(TwBitmap& bitmap) {
    TwContentRef content = TwContentRef::FromBitmap(&bitmap, 0);
    content.MakeUnique().imageKind = TwContentImageMask;
    return content;
}

// A mode button showing a mask icon of the editor's, drawn again at the button's scale whenever
// that changed (a host may set the scale after the editor opened), as the standard icons are.
class ModeIconButton final : public TwButton {
public:
    using Draw = void (*)(const TwControl& control, TwBitmap& bitmap);

    // The base class receives the content while the bitmap may still be undrawn. FollowScale fills
    // it in the body, once the icon and draw members it uses are set.
    template <typename Class>
    ModeIconButton(TwControl* parent, TwBitmap& icon, Draw draw, Class* target,
                   void (Class::*handler)(const TwOnClickParams&))
        : TwButton(parent, TwString("ModeNormal"), MaskContent(icon), target, handler), icon(icon),
          draw(draw) {
        FollowScale();
    }

    // The redraw has to come before the base class measures, so that the size is taken from a
    // picture of the current scale.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        FollowScale();
        TwButton::GetContentSize(x, y);
    }

private:
    void FollowScale() {
        // The sizes must be computed exactly as in DrawMask; a different rounding would never
        // match and would redraw the icon at every measurement.
        if (icon.GetWidth() != std::max(ScaleX(IconSize), 1) ||
            icon.GetHeight() != std::max(ScaleY(IconSize), 1)) {
            draw(*this, icon);
        }
    }

    // Not owned: the bitmap has to outlive the button.
    TwBitmap& icon;
    Draw draw;
};

// A tracker whose value box holds the widest text of its value. The texts are measured in every
// layout pass, with the drawer of the style and scale in force then, so that a tracker made
// before its window had a style, or shown after a change of scale, fits them too.
class FittedTracker final : public TwTracker {
public:
    // `steps`: the positions measured (TwTracker::MeasureWidestValueText); `current`: whether
    // the text at the current position counts too.
    FittedTracker(TwControl* parent, const TwString& name, TwValue* value, int steps,
                  bool current = true)
        : TwTracker(parent, name, value), steps(steps), current(current) {}

    // The base class measures first and its width is then only ever raised, so a tracker that is
    // already wide enough keeps its size.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        TwTracker::GetContentSize(x, y);
        const std::int32_t text = MeasureWidestValueText(steps, current);
        if (text <= 0) {
            return;
        }
        // This is the width of the text alone; the borders are added below for the tracker's own
        // width.
        SetValueTextWidth(text);
        // The box's borders beside the text, and a bar beside the box: the style shows the box
        // only on a tracker some 1.3 times as wide.
        constexpr std::int32_t BoxBorders = 16;
        constexpr std::int32_t BarRoom = 48;
        const std::int32_t box = text + ScaleX(BoxBorders);
        // At scale 1 a text of 100 gives a box of 116, and the bar's room decides: 164 against
        // 151. A text of 200 gives a box of 216, and the factor decides: 281 against 264. The
        // added 1 makes up for the integer division rounding down.
        x = std::max({x, box + ScaleX(BarRoom), box * 13 / 10 + 1});
        // A grid shares its width among its stretching columns by their ratios: a ratio that
        // follows the width needed widens only the column of a long text.
        SetLayoutRatio(TwPoint{x, GetLayoutRatio().y});
    }

private:
    int steps;
    bool current;
};

// Every shape name, the texts the shape box shows at rest. The mixed texts shown while dragging
// between two shapes ("50% Disharmonics, 50% Sine square root") would make the box, and every
// editor that shows one, far wider: the box cuts them while they last.
constexpr int ShapeTextSteps = TwSignalGenerator::ShapeCount - 1;

} // namespace

// The shape position on a grid of 0.01 (steps 0.01 and 0.1), shown as the shape's name; a typed
// name or blend reads back as the position that shows it, other texts as numbers.
class TwSignalGeneratorEditor::ShapeValue : public TwValueStepDouble {
public:
    // Bound to the double at position, which here is the editor's copy. The generator sees a new
    // value only when a handler copies it over.
    explicit ShapeValue(double* position)
        : TwValueStepDouble(TwValueStorage<double>(position), 0.01, 0.0,
                            TwSignalGenerator::ShapeCount - 1) {
        defaultValue = TwSignalGenerator::ShapeSine;
    }
    TwString FormatText() const override { return TwSignalGenerator::GetShapeText(GetValue()); }
    TwContentRef GetContentAt(double position) const override {
        // The argument is a fraction of the range, so it is scaled to a shape position first: 0
        // gives the first shape's text and 1 the last one's.
        return TwContentRef::FromText(
            TwSignalGenerator::GetShapeText(position * (TwSignalGenerator::ShapeCount - 1)),
            ContentLayout);
    }
    bool ParseText(const TwString& text) override {
        double position = 0.0;
        // Names and blends are tried first, and a text that is neither falls through to the
        // numeric parser.
        if (TwParseSignalGeneratorShapeText(text, position)) {
            return AssignAndValidate(position, GetValue());
        }
        return TwValueStepDouble::ParseText(text);
    }
};

// Members are initialised in the order of their declaration in the class, whatever the order
// written here. The generator pointer must therefore be declared before the four copies that read
// through it. The values then point at those copies, so the copies have to live as long as the
// values do.
TwSignalGeneratorEditor::TwSignalGeneratorEditor(TwControl* parent, const TwString& name,
                                                 const TwSignalGeneratorReference& reference,
                                                 bool wide)
    : TwControl(parent, name), generator(reference.Resolve(privateGenerator)),
      shapePosition(generator->shapePosition), envelopeDepth(generator->envelopeDepth),
      stepDepth(generator->stepDepth), smoothness(generator->smoothness),
      shapeValue(std::make_unique<ShapeValue>(&shapePosition)),
      envelopeDepthValue(TwValueStorage<double>(&envelopeDepth), 0.0, 1.0),
      stepDepthValue(TwValueStorage<double>(&stepDepth), 0.0, 1.0),
      smoothnessValue(TwValueStorage<double>(&smoothness), 0.0, 1.0),
      countValue(TwValueStorage<int>(&generator->harmonicCount), 1,
                 TwSignalGenerator::MaxHarmonics) {
    countValue.defaultValue = 16;
    // Both bar graphs and countValue share harmonicCount, so moving the count tracker changes the
    // number of bars in both graphs without further copying.
    magnitudeBars.values = generator->harmonicMagnitudes;
    magnitudeBars.count = &generator->harmonicCount;
    phaseBars.values = generator->harmonicPhases;
    phaseBars.count = &generator->harmonicCount;
    magnitudeBars.changed.AddHandler(this, &TwSignalGeneratorEditor::OnHarmonicsChanged);
    phaseBars.changed.AddHandler(this, &TwSignalGeneratorEditor::OnHarmonicsChanged);

    BuildModeButtons();
    auto* pages = new TwLayoutSwitch(this);
    normalPage = new TwContainer(this, TwString("ModeNormal"));
    harmonicsPage = new TwContainer(this, TwString("ModeHarmonics"));
    pages->AddControl(normalPage);
    pages->AddControl(harmonicsPage);
    BuildNormalPage(wide);
    BuildHarmonicsPage();
    // Has to come last, because it uses the mode buttons and both pages created above.
    ShowMode();
}

TwSignalGeneratorEditor::~TwSignalGeneratorEditor() {
    // The graph editors and trackers borrow the bars and values: they go first.
    // DeleteChildren lets the style drop what it attached (the caption panel, a child it
    // owns) before the children go.
    DeleteChildren();
}

TwControl* TwSignalGeneratorEditor::GetTrackerGrid() const noexcept {
    return trackers;
}

// Gives access to the value bound to the editor's copy. Setting it does not update the generator
// by itself; ChooseShape shows the steps needed.
TwValue& TwSignalGeneratorEditor::GetShapeValue() noexcept {
    return *shapeValue;
}

void TwSignalGeneratorEditor::BuildModeButtons() {
    auto* top = new TwLayoutTop(this);
    auto* row = new TwContainer(this, TwString("Modes"));
    top->AddControl(row);
    // A top strip lays its controls out left to right: the buttons form one row at the left.
    auto* buttons = new TwLayoutTop(row);
    shapeButton = new ModeIconButton(row, shapeIcon, &DrawShapeIcon, this,
                                     &TwSignalGeneratorEditor::OnShapeButton);
    shapeButton->SetHelp(Translated("<name>Shape button</name> lets you edit shape of the "
                                    "oscillator. This is especially advantageous for "
                                    "low-frequency oscillators."));
    convertButton =
        new TwButton(row, TwString("ModeNormal"), TwContentRef::FromIcon(TwStdIcon::Down, 0), this,
                     &TwSignalGeneratorEditor::OnConvertButton);
    convertButton->SetHelp(Translated(
        "<name><img icon=down> button</name> converts current shape into harmonic-based "
        "representation. Note that since the number of harmonics is limited, the result will "
        "not perfectly resemble the original shape."));
    harmonicsButton = new ModeIconButton(row, harmonicsIcon, &DrawHarmonicsIcon, this,
                                         &TwSignalGeneratorEditor::OnHarmonicsButton);
    harmonicsButton->SetHelp(Translated(
        "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. "
        "This is especially advantageous for high-frequency oscillators, hence sound "
        "generators."));
    for (TwButton* button : {shapeButton, convertButton, harmonicsButton}) {
        // At the left at their own width, however wide the editor.
        button->SetLayoutRatio(TwPoint{0, button->GetLayoutRatio().y});
        button->SetMinClientSize(TwPoint{ModeButtonWidth, button->GetMinClientSize().y});
        buttons->AddControl(button);
    }
}

void TwSignalGeneratorEditor::BuildNormalPage(bool wide) {
    auto* top = new TwLayoutTop(normalPage);
    trackers = new TwContainer(normalPage, TwString("Trackers"));
    top->AddControl(trackers);
    auto* right = new TwLayoutRight(trackers);
    advancedButton = new TwButton(trackers, TwString("Advanced"),
                                  TwContentRef::FromText(Translated("Advanced"), 0), this,
                                  &TwSignalGeneratorEditor::OnAdvanced);
    right->AddControl(advancedButton);
    // The cells are filled in the order of the addRow calls below. In the wide form a row holds
    // label and tracker, then label, tracker and button, which makes 2 + 3 = 5 cells. In the
    // narrow form a row has three cells.
    auto* grid = new TwLayoutGrid(trackers, wide ? 5 : 3, 0);

    // The trackers made here share one handler, which writes the four copies back together, so it
    // need not know which tracker moved.
    auto makeTracker = [this](const char* name, TwValue* value,
                              int steps = TwTracker::MeasuredSteps, bool current = true) {
        auto* tracker = new FittedTracker(trackers, TwString(name), value, steps, current);
        tracker->GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditor::OnTrackerChanged);
        return tracker;
    };
    // The context is passed to the translation, so that the two buttons' "Edit" can be translated
    // differently. The ratio of 0 keeps a button from stretching with the grid.
    auto makeEdit = [this](const char* context, auto handler) {
        auto* button = new TwButton(
            trackers, TwString("edit"),
            TwContentRef::FromText(TranslateText("Edit", TwString(context)), 0), this, handler);
        button->SetLayoutRatio(TwPoint{0, button->GetLayoutRatio().y});
        return button;
    };
    // The plain names only: a generator left between two shapes shows a mixed text, cut too.
    shapeTracker = makeTracker("Shape", shapeValue.get(), ShapeTextSteps, false);
    envelopeDepthTracker = makeTracker("EnvelopeDepth", &envelopeDepthValue);
    stepDepthTracker = makeTracker("StepDepth", &stepDepthValue);
    smoothnessTracker = makeTracker("Smoothness", &smoothnessValue);
    TwButton* editEnvelope = makeEdit("Custom shape", &TwSignalGeneratorEditor::OnEditEnvelope);
    TwButton* editSteps = makeEdit("Step sequencer", &TwSignalGeneratorEditor::OnEditSteps);

    auto addRow = [this, grid](const char* label, TwTracker* tracker, TwButton* edit, bool span) {
        AddWithLabel(*trackers, Label(label), tracker);
        // A tracker without an edit button also takes the button's cell. Otherwise the next label
        // would move up into this row and shift the following ones.
        if (span) {
            grid->SetColumnSpan(tracker, 2, true);
        }
        if (edit != nullptr) {
            grid->AddControl(edit);
        }
    };
    // Smoothness comes before the step sequencer here, unlike in the narrow form, so that both
    // wide rows pair a tracker without a button with one that has it. Swapping them would break
    // the five-cell rows.
    if (wide) {
        addRow("Main shape", shapeTracker, nullptr, false);
        addRow("Custom shape", envelopeDepthTracker, editEnvelope, false);
        addRow("Smoothness", smoothnessTracker, nullptr, false);
        addRow("Step sequencer", stepDepthTracker, editSteps, false);
    } else {
        addRow("Main shape", shapeTracker, nullptr, true);
        addRow("Custom shape", envelopeDepthTracker, editEnvelope, false);
        addRow("Step sequencer", stepDepthTracker, editSteps, false);
        addRow("Smoothness", smoothnessTracker, nullptr, true);
    }

    // The viewer gets the editor's own generator, so after a rebuild it needs no new data, just a
    // repaint.
    TwSignalGeneratorReference shown(*generator);
    viewer = new TwSignalGeneratorViewer(normalPage, TwString("Viewer"), shown);
    // Both mouse buttons open the same menu of shapes.
    viewer->GetLeftClickEvent().AddHandler(this, &TwSignalGeneratorEditor::OnViewerClick);
    viewer->GetRightClickEvent().AddHandler(this, &TwSignalGeneratorEditor::OnViewerClick);
    normalPage->SetClientControl(viewer);
}

void TwSignalGeneratorEditor::BuildHarmonicsPage() {
    auto* vertical = new TwLayoutVertical(harmonicsPage);
    // This value points straight at the generator's harmonicCount. For this tracker
    // OnTrackerChanged therefore has no count to copy and serves to rebuild and notify.
    countTracker =
        new FittedTracker(harmonicsPage, TwString("Count"), &countValue, TwTracker::MeasuredSteps);
    countTracker->SetCaption(Translated("Count"), TwCaptionType::Small);
    countTracker->GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditor::OnTrackerChanged);
    vertical->AddControl(countTracker);
    magnitudeBars.minimum = 0.0;
    magnitudeBars.maximum = 1.0;
    phaseBars.minimum = 0.0;
    phaseBars.maximum = 1.0;
    for (TwBarGraph* bars : {&magnitudeBars, &phaseBars}) {
        auto* editor = new TwGraphEditor(harmonicsPage, TwString("Magnitudes"));
        editor->SetControlType(TwControlType::NoBackground);
        // Clears just these three flags and leaves the editor's other defaults as they are.
        editor->SetEditorFlags(
            editor->GetEditorFlags() &
            ~(TwGraphEditor::ZoomXFlag | TwGraphEditor::ZoomYFlag | TwGraphEditor::XLabelsFlag));
        editor->SetMinClientSize(TwPoint{1, HarmonicsEditorHeight});
        editor->AddGraph(bars, true);
        vertical->AddControl(editor);
        (bars == &magnitudeBars ? magnitudeEditor : phaseEditor) = editor;
    }
}

// An optional "type" attribute names the initial shape, and its index becomes the shape position.
// Without the attribute the generator keeps its state, and a name that matches no shape throws.
void TwSignalGeneratorEditor::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    if (!element.HasAttribute(TwString("type"))) {
        return;
    }
    const TwString text = element.GetAttribute(TwString("type"));
    for (int index = 0; index < TwSignalGenerator::ShapeCount; ++index) {
        if (TwString::Compare(text, TwString(TwSignalGenerator::GetShapeName(index))) == 0) {
            {
                TwLocker locker(generator->GetLock());
                generator->shapePosition = index;
            }
            // Called after the lock is released, because Refresh takes the same lock itself. It
            // also brings the new position into the editor's copy and the tracker.
            Refresh();
            return;
        }
    }
    throw TwException(TwString("TwSignalGeneratorEditor::LoadFromXml"),
                      TwFormat::Format("Invalid caption type identifier to parse ({0}).", text));
}

void TwSignalGeneratorEditor::Refresh() {
    TwControl::Refresh();
    Invalidate();
    {
        // The copies must be updated before the trackers are refreshed, since the trackers' values
        // read from them.
        TwLocker locker(generator->GetLock());
        shapePosition = generator->shapePosition;
        envelopeDepth = generator->envelopeDepth;
        stepDepth = generator->stepDepth;
        smoothness = generator->smoothness;
    }
    for (TwTracker* tracker :
         {shapeTracker, envelopeDepthTracker, stepDepthTracker, smoothnessTracker, countTracker}) {
        tracker->Refresh();
    }
    // Whoever changed the generator may not have rebuilt its table, so that is done here. The mode
    // may have changed too, hence the call of ShowMode at the end.
    UpdateGenerator();
    Invalidate();
    ShowMode();
}

void TwSignalGeneratorEditor::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute(TwString("controlname"), Translated("Signal-generator editor"));
    element.SetAttribute(
        TwString("control"),
        Translated(
            "Signal-generator is an incredible way to select a custom shape. It has several "
            "predefined signal shapes you can select directly by clicking on it and selecting "
            "requested shape in menu displayed afterwards. Or you can use the main shape tracker "
            "to select a combination of adjacent signals what provides you inexhaustible number "
            "of resulting shapes. Then you can use the custom shapes to combine selected signal "
            "with anything you can draw using envelopes. You can also combine the results with a "
            "fully featured step sequencer. Smoothing may diminish abrupt edges generate from "
            "the step sequencer for example. Finally you can use advanced features to perform "
            "more complicated transformations, add harmonics and much more."));
}

bool TwSignalGeneratorEditor::SaveState(TwXMLItem& element) {
    const bool result = TwControl::SaveState(element);
    // An existing sub-item is reused, so saving twice into one element does not add a second
    // "value".
    if (TwXMLItem* value = element.GetOrAddSubItem(TwString("value"))) {
        generator->SaveToXml(*value);
    }
    return result;
}

void TwSignalGeneratorEditor::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // A state without a "value" leaves the generator unchanged. After loading, Refresh is needed
    // to bring the copies, the trackers and the visible page in line with it.
    if (TwXMLItem* value = element.FindSubItem(TwString("value"))) {
        generator->LoadFromXml(*value);
        Refresh();
    }
}

// The callers here release the generator's lock before they come to this point. Keep it so when
// adding one, as the handlers hold the lock just for copying values.
void TwSignalGeneratorEditor::UpdateGenerator() {
    try {
        generator->Update();
    } catch (const TwException&) {
        // An envelope that cannot be evaluated leaves the previous table in place.
    }
}

// The common end of an edit. The rebuild comes first, so that listeners reacting to the
// notification find the new table.
void TwSignalGeneratorEditor::Changed() {
    UpdateGenerator();
    Invalidate();
    PostNotify();
}

void TwSignalGeneratorEditor::ShowMode() {
    // A mode other than HarmonicsMode is shown as the shape page, so exactly one page is visible
    // even for an unexpected stored number.
    const int mode = generator->mode == HarmonicsMode ? HarmonicsMode : ShapeMode;
    shapeButton->SetSwitched(mode == ShapeMode);
    harmonicsButton->SetSwitched(mode == HarmonicsMode);
    normalPage->SetVisible(mode == ShapeMode);
    harmonicsPage->SetVisible(mode == HarmonicsMode);
    convertButton->SetEnabled(mode == ShapeMode);
    // The layout has to be redone after the pages have been shown and hidden.
    UpdateLayout();
}

// Also handles the events of the envelope, step and advanced dialogs, which edit other parts of
// the generator directly. In that case the copies put back the values already there, and the call
// matters for its rebuild and notification.
void TwSignalGeneratorEditor::OnTrackerChanged(const TwOnNotifyParams&) {
    {
        TwLocker locker(generator->GetLock());
        generator->shapePosition = shapePosition;
        generator->envelopeDepth = envelopeDepth;
        generator->stepDepth = stepDepth;
        generator->smoothness = smoothness;
    }
    Changed();
}

// Listeners are notified even when the requested mode is already the current one. The notification
// goes out before the pages are switched.
void TwSignalGeneratorEditor::SetMode(int mode) {
    {
        TwLocker locker(generator->GetLock());
        generator->mode = mode;
    }
    Changed();
    ShowMode();
}

void TwSignalGeneratorEditor::OnShapeButton(const TwOnClickParams&) {
    SetMode(ShapeMode);
}

void TwSignalGeneratorEditor::OnHarmonicsButton(const TwOnClickParams&) {
    SetMode(HarmonicsMode);
}

void TwSignalGeneratorEditor::OnConvertButton(const TwOnClickParams&) {
    try {
        // The conversion rebuilds the table itself, so the steps below leave out UpdateGenerator
        // instead of calling Changed.
        generator->ConvertToHarmonics();
    } catch (const TwException&) {
        // The conversion's rebuild failed: the previous table stays published.
    }
    // The conversion works on the generator behind the tracker's back, so the tracker has to read
    // the count again.
    countTracker->Refresh();
    Invalidate();
    PostNotify();
    // Reads the mode back from the generator, so the page shown follows whatever mode the
    // conversion has left.
    ShowMode();
}

void TwSignalGeneratorEditor::OnHarmonicsChanged(const TwOnNotifyParams&) {
    Changed();
}

void TwSignalGeneratorEditor::OnEditEnvelope(const TwOnClickParams&) {
    TwEnvelopeEditor editor(TwString("signalenvelopeeditor"), Translated("Edit signal shape"),
                            generator->envelope);
    // Must be set before the dialog runs: the graph then edits the envelope under the same lock
    // the editor uses for the generator's other values.
    editor.GetGraph().SetLock(&generator->GetLock());
    editor.GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditor::OnTrackerChanged);
    editor.ShowModal(this);
    // Rebuilds once more when the dialog has closed, so the table matches the final envelope.
    // Unlike Changed, this posts no notification; those went out through the handler during the
    // dialog.
    UpdateGenerator();
    Invalidate();
}

void TwSignalGeneratorEditor::OnEditSteps(const TwOnClickParams&) {
    // The dialog receives the generator's step count and steps themselves, so edits take effect at
    // once and there is no result to copy back.
    TwStepSequencerEditor editor(TwString("StepSequencerEditor"), Translated("Step sequencer"),
                                 &generator->stepCount, generator->steps);
    editor.GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditor::OnTrackerChanged);
    editor.ShowModal(this);
    UpdateGenerator();
    Invalidate();
}

void TwSignalGeneratorEditor::OnAdvanced(const TwOnClickParams&) {
    // The dialog changes the generator while it is open, so the operations are saved beforehand to
    // make cancelling possible.
    TwSignalGeneratorOperations saved;
    {
        TwLocker locker(generator->GetLock());
        saved = generator->operations;
    }
    TwSignalGeneratorEditorAdvanced dialog(*generator);
    dialog.changed.AddHandler(this, &TwSignalGeneratorEditor::OnTrackerChanged);
    // Any result other than 1 counts as cancelled and restores the saved operations.
    if (dialog.ShowModal(this) != 1) {
        {
            TwLocker locker(generator->GetLock());
            generator->operations = saved;
        }
        UpdateGenerator();
        Invalidate();
        // Listeners may have been told of changes made in the dialog, so they have to hear of the
        // restored state as well.
        PostNotify();
    }
}

void TwSignalGeneratorEditor::OnViewerClick(const TwOnClickParams&) {
    // The callback captures this, so the editor has to be alive when the choice arrives.
    TwShowSignalTypeMenu(*this, [this](int index) { ChooseShape(index); });
}

void TwSignalGeneratorEditor::ChooseShape(int index) {
    // An index outside the list changes nothing and notifies nobody.
    if (index < 0 || index >= TwSignalGenerator::ShapeCount) {
        return;
    }
    // Sets the editor's copy, while the block below sets the generator. Both are needed: with the
    // generator alone, the next tracker change would write the old position back.
    shapeValue->SetValue(index);
    shapeValue->Validate();
    shapeTracker->Refresh();
    {
        TwLocker locker(generator->GetLock());
        generator->shapePosition = index;
    }
    Changed();
}

// Registers the editor under two tag names. A tag that already has a creator is skipped, so
// calling this twice for one loader adds nothing and an earlier registration keeps precedence.
void RegisterSignalGeneratorEditorCreator(TwControl::TwXmlLoader& loader) {
    for (const char* name : {"TwSignalGeneratorEditor", "signalgeneratoreditor"}) {
        const TwString tag(name);
        if (loader.FindCreator(TwXMLItem(tag)) == nullptr) {
            loader.AddCreator<TwControl::TwXmlLoader::Control<TwSignalGeneratorEditor>>(
                tag, [](TwControl* parent) {
                    // An editor made from XML is given no particular generator: the reference is
                    // default-constructed and left to Resolve. It starts without a name and in the
                    // narrow, three-column form.
                    const TwSignalGeneratorReference reference;
                    return new TwSignalGeneratorEditor(parent, TwString(), reference, false);
                });
        }
    }
}
