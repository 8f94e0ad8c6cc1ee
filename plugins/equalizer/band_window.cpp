#include "plugins/equalizer/band_window.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "plugins/equalizer/band_clipboard.h"
#include "plugins/equalizer/equalizer_base.h"
#include "windows/windows.h"
#include "xml/values/content.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"

#include <cmath>

namespace {

constexpr int CentredText = 25;
constexpr int LeftText = 24;
// Band setting kinds as the band automation numbers them.
constexpr int FrequencyKind = 1;
constexpr int GainKind = 2;
constexpr int QKind = 3;
constexpr int TypeKind = 4;
constexpr int DepthKind = 5;
constexpr int SemitonesKind = 6;

TwString Translated(const char* text) {
    return TranslateText(TwString(text), TwString());
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), LeftText);
}

// The type's caption: its name, and for the pass filters the slope of the band's order.
TwString TypeCaption(int type, int order) {
    TwString name = Translated(GetBandTypeDisplayName(type));
    const int slope = GetBandTypeSlope(type);
    if (slope == 0) {
        return name;
    }
    return TwFormat(Translated("{0} ({1} dB/oct)"))
        .Insert(name)
        .Insert(slope * (order + 1))
        .GetString();
}

const TwObject* ClickSender(const TwOnClickParams& params) noexcept {
    return static_cast<const TwObject*>(reinterpret_cast<const TwButton*>(params.word1));
}

} // namespace

TwEqualizerBandWindow::TwEqualizerBandWindow(TwEqualizerBase& equalizer, int bandIndex)
    : TwWindow(nullptr, TwString(Name),
               TwFormat(Translated("Band {0} settings")).Insert(bandIndex + 1).GetString()),
      equalizer(equalizer), bandIndex(bandIndex) {
    GetFlags().SetMoveToScreenCenter(false);
    BandPoint& band = equalizer.GetBand(bandIndex);

    // OK, copy and paste along the bottom.
    auto* buttons = new TwContainer(this, TwString("buttons"));
    (new TwLayoutBottom(this))->AddControl(buttons);
    auto* buttonRow = new TwLayoutHorizontal(buttons);
    auto addButton = [&](const char* name, const char* text) {
        auto* button = new TwButton(buttons, TwString(name),
                                    TwContentRef::FromText(Translated(text), CentredText));
        buttonRow->AddControl(button);
        return button;
    };
    addButton("copy", "Copy")->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnCopyClicked);
    addButton("paste", "Paste")
        ->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnPasteClicked);
    TwButton* ok = addButton("okbutton", "OK");
    ok->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnOkClicked);

    auto* column = new TwLayoutVertical(this);
    // The type rows: Peak; the shelves; the 12 dB/oct passes; the 6 dB/oct passes; band-pass
    // and notch.
    auto* types = new TwContainer(this, TwString("bandtype"));
    column->AddControl(types);
    auto* typeRows = new TwLayoutVertical(types);
    TwContainer* row = nullptr;
    TwLayout* rowLayout = nullptr;
    for (int type = 0; type < BandTypeCount; ++type) {
        if (BandTypeOpensRow(type)) {
            row = new TwContainer(types, Int32ToString(type));
            typeRows->AddControl(row);
            rowLayout = new TwLayoutHorizontal(row);
        }
        TwString name("type");
        name += Int32ToString(type);
        auto* button = new TwButton(row, name, TwContentRef());
        button->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnTypeClicked);
        rowLayout->AddControl(button);
        typeButtons[type] = button;
    }

    auto addValue = [&](TwControl& panel, const char* label, const char* name, TwValue* value,
                        int kind) {
        TwControl* control =
            AddValueControl(panel, false, Label(label), TwString(name), value, true);
        control->GetNotifyEvent().AddHandler(this, &TwEqualizerBandWindow::OnValueChanged);
        valueControls.push_back({control, kind});
        return control;
    };
    auto* general = new TwPanel(this, TwString("settings"));
    general->SetCaption(Translated("General"), TwCaptionType::Small);
    general->SetHelp(Translated("<name>General panel</name> contains standard filter settings "
                                "such as frequency or Q."));
    column->AddControl(general);
    new TwLayoutGrid(general, 2, 0); // pushes itself
    addValue(*general, "Frequency", "freq",
             new TwValueFrequencyLog(TwValueStorage<double>(&band.x), BandPoint::MinimumX,
                                     BandPoint::MaximumX),
             FrequencyKind);
    qControl = addValue(*general, "Q", "Q", new TwEqualizerQValue(band), QKind);
    auto* gain = new TwValueNumber<double, double, 0, 0>(
        TwValueStorage<double>(&band.y), BandPoint::MinimumGain, BandPoint::MaximumGain);
    gain->format = TwString("{+0.2} dB");
    gainControl = addValue(*general, "Gain", "Gain", gain, GainKind);
    auto* invert = new TwButton(general, TwString("InvertGain"),
                                TwContentRef::FromText(Translated("Invert gain"), CentredText));
    invert->SetHelp(Translated("<name>Invert gain</name> inverts the gain of the band, e.g. makes "
                               "-6dB from +6dB."));
    invert->clickEvent.AddHandler(this, &TwEqualizerBandWindow::OnInvertClicked);
    AddWithLabel(*general, TwContentRef(), invert);

    auto* harmonics = new TwPanel(this, TwString("Harmonics"));
    harmonics->SetCaption(Translated("Harmonics"), TwCaptionType::Small);
    column->AddControl(harmonics);
    new TwLayoutGrid(harmonics, 2, 0); // pushes itself
    addValue(*harmonics, "Depth", "Depth",
             new TwValuePercents(TwValueStorage<double>(&band.harmonicsDepth),
                                 BandPoint::MinimumHarmonicsDepth,
                                 BandPoint::MaximumHarmonicsDepth),
             DepthKind);
    addValue(*harmonics, "Semitones", "Semitones",
             new TwValueNumber<double, double, 0, 0>(
                 TwValueStorage<double>(&band.harmonicsSemitones), BandPoint::MinimumSemitones,
                 BandPoint::MaximumSemitones),
             SemitonesKind);
    addValue(*harmonics, "Maximal count", "maxcount",
             new TwValueNumber<std::int32_t, std::int32_t, 1, 0>(
                 TwValueStorage<std::int32_t>(&band.harmonicsMaxCount), 1,
                 BandPoint::MaximumHarmonicsCount),
             -1);
    // The ten harmonics switched on and off one by one.
    auto* switches = new TwContainer(harmonics, TwString("HarmonicsSwitches"));
    AddWithLabel(*harmonics, Label("Harmonics"), switches);
    auto* switchRow = new TwLayoutHorizontal(switches);
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        harmonicCells[i] = band.harmonics[i] ? TwCheckBox::On : TwCheckBox::Off;
        auto* box = new TwCheckBox(switches, Int32ToString(i), TwContentRef(),
                                   TwStateRef<std::int32_t>::Cell(&harmonicCells[i]));
        box->GetNotifyEvent().AddHandler(this, &TwEqualizerBandWindow::OnHarmonicChanged);
        switchRow->AddControl(box);
        harmonicBoxes[i] = box;
    }
    harmonicBoxes[0]->SetHelp(Translated("<name>Harmonics checkboxes</name> are useful to "
                                         "manually turn on/off particular harmonics."));
    UpdateFromBand();
}

TwEqualizerBandWindow::~TwEqualizerBandWindow() = default;

void TwEqualizerBandWindow::OnHarmonicChanged(const TwOnNotifyParams&) {
    {
        TwLocker locker(equalizer.GetUpdateLock());
        BandPoint& band = equalizer.GetBand(bandIndex);
        for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
            band.harmonics[i] = harmonicCells[i] != TwCheckBox::Off;
        }
    }
    Changed(-1);
}

void TwEqualizerBandWindow::UpdateFromBand() {
    const BandPoint& band = equalizer.GetBand(bandIndex);
    for (int i = 0; i < BandPoint::HarmonicCount; ++i) {
        harmonicCells[i] = band.harmonics[i] ? TwCheckBox::On : TwCheckBox::Off;
    }
    for (int type = 0; type < BandTypeCount; ++type) {
        typeButtons[type]->SetContent(
            TwContentRef::FromText(TypeCaption(type, band.order), CentredText));
        typeButtons[type]->SetButtonBackground(type != band.type);
    }
    gainControl->SetEnabled(BandTypeHasGain(band.type));
    qControl->SetEnabled(BandTypeHasQ(band.type));
    Invalidate();
}

void TwEqualizerBandWindow::Changed(int kind) {
    equalizer.OnBandControlChanged(bandIndex, kind);
    if (onChanged) {
        onChanged();
    }
}

void TwEqualizerBandWindow::SelectType(int type) {
    {
        TwLocker locker(equalizer.GetUpdateLock());
        equalizer.GetBand(bandIndex).type = ClampBandType(type);
    }
    UpdateFromBand();
    Changed(TypeKind);
}

void TwEqualizerBandWindow::InvertGain() {
    {
        TwLocker locker(equalizer.GetUpdateLock());
        BandPoint& band = equalizer.GetBand(bandIndex);
        band.y = std::fabs(band.y) < 1e-50 ? 0.0 : -band.y;
    }
    Invalidate();
    Changed(GainKind);
}

void TwEqualizerBandWindow::Copy() {
    TwWindows* windows = GetWindows();
    if (windows != nullptr) {
        TwCopyEqualizerBand(windows->GetWindowSystem(), equalizer.GetBand(bandIndex));
    }
}

void TwEqualizerBandWindow::Paste() {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return;
    }
    try {
        TwPasteEqualizerBand(windows->GetWindowSystem(), equalizer, bandIndex);
    } catch (const TwException& error) {
        TwMessageDialogWindow::ShowError(TwContentRef::FromText(error.GetMessage(), LeftText),
                                         this);
        return;
    }
    UpdateFromBand();
    Changed(-1);
}

void TwEqualizerBandWindow::OnValueChanged(const TwOnNotifyParams& params) {
    for (const ValueControl& value : valueControls) {
        if (static_cast<const TwObject*>(value.control) == params.sender) {
            Changed(value.kind);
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

void TwEqualizerBandWindow::OnOkClicked(const TwOnClickParams&) {
    HideWindow();
}

void TwEqualizerBandWindow::OnInvertClicked(const TwOnClickParams&) {
    InvertGain();
}

void TwEqualizerBandWindow::OnCopyClicked(const TwOnClickParams&) {
    Copy();
}

void TwEqualizerBandWindow::OnPasteClicked(const TwOnClickParams&) {
    Paste();
}
