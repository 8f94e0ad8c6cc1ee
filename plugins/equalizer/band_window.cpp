/*
 * Edits one equalizer band through the window's own copy of it, `shown`, which the value controls
 * are bound to. A change lands in the copy first; its event then makes Apply write that one
 * setting to the equalizer's band under the update lock, and tell the equalizer and the onChanged
 * callback once the lock is released. In the other direction ShowBand reads the band again and
 * refreshes the controls, as after a paste. UpdateFromBand brings the type buttons, harmonic
 * switches and enabled states in line with the copy, so it needs all those controls to exist.
 */
#include "plugins/equalizer/band_window.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/stml/document.h"
#include "controls/value/switcher.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "plugins/equalizer/band_clipboard.h"
#include "plugins/equalizer/band_type_images.h"
#include "plugins/equalizer/equalizer_base.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_list.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Sets only the vertical layout ratio to 0; the horizontal one stays as it was.
void KeepHeight(TwControl& control) {
    control.SetLayoutRatio({control.GetLayoutRatio().x, 0});
}

// Band setting kinds as the band automation numbers them.
constexpr int FrequencyKind = 1;
constexpr int GainKind = 2;
constexpr int QKind = 3;
constexpr int TypeKind = 4;
constexpr int DepthKind = 5;
// Order, maximal count and the harmonic switches have no kind here, so Apply reports them with -1.
constexpr int SemitonesKind = 6;
// The harmonics panel's least width, room for the ten switches.
constexpr int HarmonicsMinimalWidth = 450;
// Room for a type icon and two lines of its name.
constexpr int TypeButtonMinimalHeight = 35;

TwString Translated(const char* text) {
    return TranslateText(TwString(text), TwString());
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), TwTextAlignMiddleLine);
}

// The type button's rich text: the type's icon as image 0 beside its name in bold, and for the
// pass filters the slope of the band's order below the name. The translated texts are escaped,
// so a translation shows as text and never changes the markup around it.
TwContentRef TypeContent(int type, int order) {
    TwString description = TwSTMLEscape(Translated(GetBandTypeDisplayName(type)));
    const int slope = GetBandTypeSlope(type);
    if (slope != 0) {
        // The pattern is escaped before the inserts, so the paragraph and italic tags put in as
        // {2} stay markup and move the slope to a line of its own. The order counts from 0: a 12
        // dB/oct low-pass of order 1 shows 12 * (1 + 1) = 24 dB/oct, a one-pole pass of the same
        // order 6 * 2 = 12.
        description = TwFormat(TwSTMLEscape(Translated("{0}{2}({1} dB/oct)")))
                          .Insert(description)
                          .Insert(slope * (order + 1))
                          .Insert(TwString("<p><i>"))
                          .GetString();
    }
    TwContentRef content;
    TwContentData& data = content.MakeUnique();
    data.SetSTMLText(TwString("<tr><td autosize=1><img number=0><td><b>").Concat(description));
    // The number given to RegisterImage must match the img tag above. The icon is handed over by
    // address, which stays valid because GetBandTypeImage keeps its icons in a static array.
    if (data.richText != nullptr) {
        data.richText->RegisterImage(0, &GetBandTypeImage(type));
    }
    return content;
}

// The event carries the button's address as a plain number. It is turned back into a TwButton
// pointer first and only then into a TwObject pointer, so the compiler can adjust the address to
// the base class; comparing it with a button converted the same way is then sound.
const TwObject* ClickSender(const TwOnClickParams& params) noexcept {
    return static_cast<const TwObject*>(reinterpret_cast<const TwButton*>(params.word1));
}

// The band's settings as they are now, read under the update lock.
BandPoint ReadBand(TwEqualizerBase& equalizer, int index) {
    // The result is a copy, made before the locker is destroyed, so the caller can use it without
    // the lock.
    TwLocker locker(equalizer.GetUpdateLock());
    return equalizer.GetBand(index);
}

} // namespace

// Makes the text for a small caption button: translated, centred and in the small font. The
// horizontal border is kept and only the vertical one is dropped.
TwContentRef TwEqualizerCaptionButtonText(const char* text) {
    TwContentRef content = TwContentRef::FromText(Translated(text), TwTextAlignCentredLine);
    TwContentData& data = content.MakeUnique();
    data.fontId = TwStdFont::Small;
    // The band is lower than a line of the small font with the content's vertical borders.
    data.SetBorder(data.borderX, 0);
    return content;
}

// Builds the whole window from a copy of the band taken under the lock. The index counts from 0
// and the title from 1, so index 0 is titled as band 1.
TwEqualizerBandWindow::TwEqualizerBandWindow(TwEqualizerBase& equalizer, int bandIndex, bool wide,
                                             TwControl* owner)
    : TwWindow(owner, TwString(Name),
               TwFormat(Translated("Band {0} settings")).Insert(bandIndex + 1).GetString()),
      equalizer(equalizer), bandIndex(bandIndex), wide(wide),
      shown(ReadBand(equalizer, bandIndex)) {
    // Only the window's place and size are kept: stored control values would be another
    // band's, or this band's from an earlier session, written back over the band as it is.
    GetFlags().SetSaveSubControlState(false);
    // An alias of the window's copy, not of the equalizer's band. Every value below that is bound
    // to a field of `band` therefore writes without the lock, and the equalizer sees nothing until
    // Apply runs.
    BandPoint& band = shown;

    // Copy and paste in the caption, the paste button set apart from what comes before it.
    auto copy = std::make_unique<TwCaptionButton>(
        TwString("copy"), TwContentRef::FromIcon(TwStdIcon::ClipboardCopy, 0), false);
    // Handlers are attached before the button is moved into the caption, since the unique_ptr is
    // empty afterwards.
    copy->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnCopyClicked);
    AddCaptionButton(std::move(copy));
    auto paste = std::make_unique<TwCaptionButton>(
        TwString("paste"), TwContentRef::FromIcon(TwStdIcon::ClipboardPaste, 0), false);
    paste->flags |= TwCaptionButton::GapBefore;
    paste->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnPasteClicked);
    AddCaptionButton(std::move(paste));

    // OK along the bottom.
    auto* buttons = new TwContainer(this, TwString("buttons"));
    (new TwLayoutBottom(this))->AddControl(buttons);
    auto* buttonRow = new TwLayoutHorizontal(buttons);
    auto* ok = new TwButton(buttons, TwString("okbutton"),
                            TwContentRef::FromText(Translated("OK"), TwTextAlignCentredLine));
    buttonRow->AddControl(ok);
    ok->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnOkClicked);

    auto* column = new TwLayoutVertical(this);
    // The type rows: Peak; the shelves; the 12 dB/oct passes; the 6 dB/oct passes; band-pass
    // and notch.
    auto* types = new TwContainer(this, TwString("bandtype"));
    column->AddControl(types);
    auto* typeRows = new TwLayoutVertical(types);
    TwContainer* row = nullptr;
    TwLayout* rowLayout = nullptr;
    // Type 0 must open a row, because the first button needs `row` and `rowLayout` set. The rows
    // are named after their first type, giving 0, 1, 3, 5 and 7.
    for (int type = 0; type < BandTypeCount; ++type) {
        if (BandTypeOpensRow(type)) {
            row = new TwContainer(types, Int32ToString(type));
            typeRows->AddControl(row);
            rowLayout = new TwLayoutHorizontal(row);
        }
        TwString name("type");
        name += Int32ToString(type);
        auto* button = new TwButton(row, name, TwContentRef());
        button->SetMinClientSize({button->GetMinClientSize().x, TypeButtonMinimalHeight});
        button->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnTypeClicked);
        button->GetLeftDoubleClickEvent().AddHandler(this,
                                                     &TwEqualizerBandWindow::OnTypeDoubleClicked);
        rowLayout->AddControl(button);
        // The position in the array is the type value; OnTypeClicked and UpdateFromBand both rely
        // on it.
        typeButtons[type] = button;
    }

    // Knobs fill two cells of a six-column grid, labelled sliders two of a two-column one.
    const int columns = wide ? 6 : 2;
    // Creates a labelled control for a value and records it with its setting. OnValueChanged finds
    // the setting through that record and ShowBand refreshes the recorded controls, so a control
    // made without this helper needs its own handler and its own refresh, as the order switcher
    // has.
    auto addValue = [&](TwControl& panel, const char* label, const char* name, TwValue* value,
                        Setting setting, const char* help) {
        TwControl* control =
            AddValueControl(panel, wide, Label(label), TwString(name), value, true);
        control->GetNotifyEvent().AddHandler(this, &TwEqualizerBandWindow::OnValueChanged);
        control->SetHelp(Translated(help));
        valueControls.push_back({control, setting});
        return control;
    };
    auto* general = new TwPanel(this, TwString("settings"));
    general->SetCaption(Translated("General"), TwCaptionType::Small);
    general->SetHelp(Translated("<name>General panel</name> contains standard filter settings "
                                "such as frequency or Q."));
    // The two settings panels keep the height of their rows: sharing the column's height with
    // the type buttons left blank bands in them and a window taller than a laptop screen.
    KeepHeight(*general);
    column->AddControl(general);
    auto invert = std::make_unique<TwCaptionButton>(
        TwString("InvertGain"), TwEqualizerCaptionButtonText("Invert gain"), false);
    invert->help = Translated("<name>Invert gain</name> inverts the gain of the band, e.g. makes "
                              "-6dB from +6dB.");
    invert->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnInvertClicked);
    general->AddCaptionButton(std::move(invert));
    new TwLayoutGrid(general, columns, 0); // pushes itself
    auto* frequency = new TwValueFrequencyLog(TwValueStorage<double>(&band.x), BandPoint::MinimumX,
                                              BandPoint::MaximumX);
    // Spreads the default frequencies evenly over the normalised range, leaving both ends free:
    // band index 0 defaults to 1/7 of the way from MinimumX to MaximumX, index 5 to 6/7.
    frequency->defaultValue =
        BandPoint::MinimumX + (BandPoint::MaximumX - BandPoint::MinimumX) * (bandIndex + 1) / 7.0;
    addValue(*general, "Frequency", "freq", frequency, Setting::Frequency,
             "<name>Frequency</name> defines band central frequency, which has different "
             "meaning depending of filter type.");
    // The control moves the normalised width, so turning it up lowers the Q it displays: from 20
    // at q = 0 down to 0.05 at q = 1. The pointer is kept because one-pole types disable the
    // control.
    qControl = addValue(*general, "Q", "Q", new TwEqualizerQValue(band), Setting::Q,
                        "<name>Q</name> defines bandwidth. Note that Q is an engineering term and "
                        "the higher it is, the lower the bandwidth. Therefore our implementation "
                        "is trying to be more user-friendly, and by increasing the value (thus to "
                        "the right), the bandwidth is increased as well. The editor still "
                        "displays the Q value correctly.");
    auto* gain = new TwValueNumber<double, double, 0, 0>(
        TwValueStorage<double>(&band.y), BandPoint::MinimumGain, BandPoint::MaximumGain);
    gain->format = TwString("{+0.2} dB");
    // Kept for two uses: UpdateFromBand disables it for types without a gain, and InvertGain
    // refreshes it after changing the value behind it.
    gainControl = addValue(*general, "Gain", "Gain", gain, Setting::Gain,
                           "<name>Gain</name> defines how the particular frequencies are amplified "
                           "or attenuated. This parameter is used only by peak and shelf filters.");
    // With knobs the panel starts a second grid here, of two columns, so the label and switcher
    // are not laid out in the six-column one.
    if (wide) {
        new TwLayoutGrid(general, 2, 0); // the switcher below the knobs
    }
    // The position in the list is the order stored in the band: 0 reads 12 dB/oct, 1 reads 24. The
    // texts must be added before the switcher's value is built from them.
    for (int order = 0; order < OrderCount; ++order) {
        orderTexts.Add(TwFormat(Translated("{0} dB/oct")).Insert(12 * (order + 1)).GetString());
    }
    auto* orderSwitcher =
        new TwSwitcher(general, TwString("Order"),
                       new TwValueList<TwString, const TwStringList&, int>(
                           TwValueStorage<int>(&band.order), orderTexts, OrderCount),
                       true);
    orderSwitcher->SetHelp(Translated(
        "<name>Order</name> can potentially duplicate some of the filters creating steeper ones. "
        "By default, the order is 12 dB/oct using 2-pole filters. By specifying 24 dB/oct the "
        "plugin uses 4-pole filters instead etc."));
    // The order does not go through addValue, because a change must also redraw the slopes on the
    // type buttons, which OnValueChanged does not do.
    orderSwitcher->GetNotifyEvent().AddHandler(this, &TwEqualizerBandWindow::OnOrderChanged);
    AddWithLabel(*general, Label("Order"), orderSwitcher);
    orderControl = orderSwitcher;

    auto* harmonics = new TwPanel(this, TwString("Harmonics"));
    harmonics->SetCaption(Translated("Harmonics"), TwCaptionType::Small);
    harmonics->SetHelp(Translated(
        "<name>Harmonics panel</name> contains parameters of harmonics - cloned bands created at "
        "defined higher frequencies. This is often useful to remove natural noises, which "
        "usually bring some harmonics with them etc."));
    harmonics->SetMinClientSize({HarmonicsMinimalWidth, harmonics->GetMinClientSize().y});
    KeepHeight(*harmonics);
    column->AddControl(harmonics);
    new TwLayoutGrid(harmonics, columns, 0); // pushes itself
    addValue(*harmonics, "Depth", "Depth",
             new TwValuePercents(TwValueStorage<double>(&band.harmonicsDepth),
                                 BandPoint::MinimumHarmonicsDepth,
                                 BandPoint::MaximumHarmonicsDepth),
             Setting::Depth,
             "<name>Depth</name> defines gain of the created harmonics. With maximum depth, all "
             "harmonics will have the same gain as the original band. Lower value makes higher "
             "harmonics have lower gain. Negative depth may even make one have positive and the "
             "other negative gain and is particulary useful for creative effects.");
    auto* semitones = new TwValueNumber<double, double, 0, 0>(
        TwValueStorage<double>(&band.harmonicsSemitones), BandPoint::MinimumSemitones,
        BandPoint::MaximumSemitones);
    semitones->defaultValue = 12.0;
    addValue(*harmonics, "Semitones", "Semitones", semitones, Setting::Semitones,
             "<name>Semitones</name> defines frequency of the harmonics. For example if the band "
             "is at 100Hz and number of semitones is 12 (default), then the first harmonic will "
             "be at 200Hz (12 semitones higher), second at 400Hz etc.");
    // An integer value, unlike the other harmonics settings, and never below 1 in this control.
    // Its default is the upper limit, so by default the count holds nothing back.
    auto* maximalCount = new TwValueNumber<std::int32_t, std::int32_t, 1, 0>(
        TwValueStorage<std::int32_t>(&band.harmonicsMaxCount), 1, BandPoint::MaximumHarmonicsCount);
    maximalCount->defaultValue = BandPoint::MaximumHarmonicsCount;
    addValue(*harmonics, "Maximal count", "maxcount", maximalCount, Setting::MaximalCount,
             "<name>Maximal count</name> defines maximum number of harmonics created.");
    if (wide) {
        new TwLayoutGrid(harmonics, 2, 0); // the switches below the knobs
    }
    // The ten harmonics switched on and off one by one.
    auto* switches = new TwContainer(harmonics, TwString("HarmonicsSwitches"));
    AddWithLabel(*harmonics, Label("Harmonics"), switches);
    auto* switchRow = new TwLayoutHorizontal(switches);
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        // The check boxes work on 32-bit state cells, not on the band's own flags, so each flag is
        // mirrored in a cell. A box is given the address of its cell, which is filled before the
        // box is made.
        harmonicCells[i] = band.harmonics[i] ? TwCheckBox::On : TwCheckBox::Off;
        auto* box = new TwCheckBox(switches, Int32ToString(i), TwContentRef(),
                                   TwStateRef<std::int32_t>::Cell(&harmonicCells[i]));
        box->GetNotifyEvent().AddHandler(this, &TwEqualizerBandWindow::OnHarmonicChanged);
        switchRow->AddControl(box);
        harmonicBoxes[i] = box;
    }
    harmonicBoxes[0]->SetHelp(Translated("<name>Harmonics checkboxes</name> are useful to "
                                         "manually turn on/off particular harmonics."));
    // Must come last: it uses the type buttons and the gain, Q and order controls, whose pointers
    // are set only by the code above.
    UpdateFromBand();
}

TwEqualizerBandWindow::~TwEqualizerBandWindow() = default;

// Reads all the cells back instead of looking for the box that changed, as the harmonics are
// applied as one setting. Any state other than Off counts as on.
void TwEqualizerBandWindow::OnHarmonicChanged(const TwOnNotifyParams&) {
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        shown.harmonics[i] = harmonicCells[i] != TwCheckBox::Off;
    }
    Apply(Setting::Harmonics);
}

// To be called when the band was changed by something other than this window's controls. It
// replaces the whole copy, so a value in `shown` that was not yet applied is lost.
void TwEqualizerBandWindow::ShowBand() {
    shown = ReadBand(equalizer, bandIndex);
    for (const ValueControl& value : valueControls) {
        // The list holds plain TwControl pointers, so the cast is valid only while every control
        // added through addValue is a TwControlValue.
        static_cast<TwControlValue*>(value.control)->Refresh();
    }
    static_cast<TwControlValue*>(orderControl)->Refresh();
    UpdateFromBand();
}

// Works from the copy alone and writes nothing to the equalizer. The harmonic switches need no
// Refresh call: their cells are rewritten here and the window is redrawn at the end.
void TwEqualizerBandWindow::UpdateFromBand() {
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        harmonicCells[i] = shown.harmonics[i] ? TwCheckBox::On : TwCheckBox::Off;
    }
    for (int type = 0; type < BandTypeCount; ++type) {
        // Every button gets new content, not just the chosen one, because the text of each pass
        // type includes the slope for the current order. The chosen type is the one drawn without
        // a button background.
        typeButtons[type]->SetContent(TypeContent(type, shown.order));
        typeButtons[type]->SetButtonBackground(type != shown.type);
    }
    // Three independent tests decide what can be edited. Peak has gain and Q but no order, the 12
    // dB/oct low-pass has Q and order, the one-pole low-pass has order only, and Notch has Q only.
    gainControl->SetEnabled(BandTypeHasGain(shown.type));
    qControl->SetEnabled(BandTypeHasQ(shown.type));
    orderControl->SetEnabled(BandTypeIsPass(shown.type));
    Invalidate();
}

// Writes a single setting from the copy to the equalizer's band. The other fields are left alone
// on purpose: they may have changed since the copy was read, and assigning the whole copy would
// put old values back.
void TwEqualizerBandWindow::Apply(Setting setting) {
    // The band automation's kind of the setting; -1 sends the band whole.
    int kind = -1;
    {
        // The inner block limits the lock to the write and the clamp. The notifications below run
        // after it is released, so the code they call is not run under this lock.
        TwLocker locker(equalizer.GetUpdateLock());
        BandPoint& band = equalizer.GetBand(bandIndex);
        switch (setting) {
        case Setting::Frequency:
            band.x = shown.x;
            kind = FrequencyKind;
            break;
        case Setting::Q:
            band.q = shown.q;
            kind = QKind;
            break;
        case Setting::Gain:
            band.y = shown.y;
            kind = GainKind;
            break;
        case Setting::Depth:
            band.harmonicsDepth = shown.harmonicsDepth;
            kind = DepthKind;
            break;
        case Setting::Semitones:
            band.harmonicsSemitones = shown.harmonicsSemitones;
            kind = SemitonesKind;
            break;
        case Setting::MaximalCount:
            band.harmonicsMaxCount = shown.harmonicsMaxCount;
            break;
        case Setting::Order:
            band.order = shown.order;
            break;
        case Setting::Type:
            band.type = shown.type;
            kind = TypeKind;
            break;
        case Setting::Harmonics:
            std::copy(std::begin(shown.harmonics), std::end(shown.harmonics), band.harmonics);
            break;
        }
        // Clamped while still locked, so whoever takes the lock next finds the band already within
        // its limits.
        band.Clamp();
    }
    equalizer.OnBandControlChanged(bandIndex, kind);
    if (onChanged) {
        onChanged();
    }
}

// A type outside the table is held to its ends, so 12 becomes 8 (Notch) and -1 becomes 0 (Peak).
// The buttons and enabled states are updated before the equalizer is told.
void TwEqualizerBandWindow::SelectType(int type) {
    shown.type = ClampBandType(type);
    UpdateFromBand();
    Apply(Setting::Type);
}

void TwEqualizerBandWindow::InvertGain() {
    // Starts from the equalizer's gain and not from the copy, so a gain changed elsewhere is the
    // one inverted: +6 becomes -6.
    shown.y = ReadBand(equalizer, bandIndex).y;
    // Negating 0.0 would give a negative zero, so a gain of practically nothing is set to plain
    // 0.0.
    shown.y = std::fabs(shown.y) < 1e-50 ? 0.0 : -shown.y;
    static_cast<TwControlValue*>(gainControl)->Refresh();
    Apply(Setting::Gain);
}

// Copies the band as the equalizer holds it, not the window's copy. Without a window manager there
// is no window system to pass on, and nothing happens.
void TwEqualizerBandWindow::Copy() {
    TwWindows* windows = GetWindows();
    if (windows != nullptr) {
        TwCopyEqualizerBand(windows->GetWindowSystem(), ReadBand(equalizer, bandIndex));
    }
}

// The paste goes straight into the equalizer's band and bypasses both the copy and Apply, so the
// notification and the refresh are done here.
void TwEqualizerBandWindow::Paste() {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return;
    }
    try {
        TwPasteEqualizerBand(windows->GetWindowSystem(), equalizer, bandIndex);
    } catch (const TwException& error) {
        // A failed paste ends with the error message; neither the equalizer nor the callback is
        // notified.
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddleLine), this);
        return;
    }
    // A paste can replace several settings at once, so -1 reports the whole band. The controls are
    // refreshed next, and onChanged runs once the window shows the new values.
    equalizer.OnBandControlChanged(bandIndex, -1);
    ShowBand();
    if (onChanged) {
        onChanged();
    }
}

// By the time this runs the control has stored its new value in the copy, so only the setting is
// left to find. Both sides are compared as TwObject pointers, and a sender that is not in the list
// is ignored.
void TwEqualizerBandWindow::OnValueChanged(const TwOnNotifyParams& params) {
    for (const ValueControl& value : valueControls) {
        if (static_cast<const TwObject*>(value.control) == params.sender) {
            Apply(value.setting);
            return;
        }
    }
}

void TwEqualizerBandWindow::OnTypeClicked(const TwOnClickParams& params) {
    for (int type = 0; type < BandTypeCount; ++type) {
        if (static_cast<const TwObject*>(typeButtons[type]) == ClickSender(params)) {
            SelectType(type);
            return;
        }
    }
}

// Closes the modal run with result 1 and sets no type itself; choosing the type is the work of
// OnTypeClicked.
void TwEqualizerBandWindow::OnTypeDoubleClicked(const TwOnClickParams&) {
    EndModal(1);
}

// There is nothing to save here, because each change was applied when it was made.
void TwEqualizerBandWindow::OnOkClicked(const TwOnClickParams&) {
    HideWindow();
}

void TwEqualizerBandWindow::OnInvertClicked(const TwOnItemParams<TwCaptionButton*>&) {
    InvertGain();
}

// The switcher has already stored the order in the copy. The buttons are redrawn first, since
// their slopes depend on it: going from order 0 to 1 turns 12 dB/oct into 24 on the two-pole
// passes and 6 into 12 on the one-pole ones.
void TwEqualizerBandWindow::OnOrderChanged(const TwOnNotifyParams&) {
    // The order is no automation value of its own: the band is sent whole.
    UpdateFromBand();
    Apply(Setting::Order);
}

void TwEqualizerBandWindow::OnCopyClicked(const TwOnItemParams<TwCaptionButton*>&) {
    Copy();
}

void TwEqualizerBandWindow::OnPasteClicked(const TwOnItemParams<TwCaptionButton*>&) {
    Paste();
}
