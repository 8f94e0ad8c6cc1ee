// The generator viewer's curve and the signal type menu.
#include "graphs/envelope/signal_generator_viewer.h"

#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "windows/drawer.h"
#include "xml/values/value.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a signal generator's cycle as alpha-blended columns around a centre line with the curve on
// top, and builds the menu of named shapes. The viewer settles which generator it shows once, at
// construction, through the reference's Resolve. Each paint then takes the shape colour and the
// content rectangle to DrawCurve, which samples that generator under its lock. The menu functions
// do not touch a viewer: a chosen index reaches only the caller's callback.
TwColor WithAlphaShare(TwColor colour, int share) {
    // Adding 1 makes full alpha count as 256, so alpha 255 with share 200 gives exactly 200 and
    // alpha 127 gives 100. Shares must stay below 256, where alpha 255 would wrap to 0.
    colour.alpha = static_cast<std::uint8_t>(((colour.alpha + 1) * share) >> 8);
    return colour;
}

} // namespace

// The record's own generator is never handed out, so edits made through a private generator do not
// flow back into the record. The result points at the caller's argument or at the designated
// generator, and that one must outlive its user.
TwSignalGenerator* TwSignalGeneratorReference::Resolve(TwSignalGenerator& privateGenerator) const {
    if (edited != &own) {
        return edited;
    }
    if (copy) {
        privateGenerator = own;
    }
    return &privateGenerator;
}

// Member order matters here: privateGenerator is declared before generator, so it is already
// constructed when Resolve assigns to it.
TwSignalGeneratorViewer::TwSignalGeneratorViewer(TwControl* parent, const TwString& name,
                                                 const TwSignalGeneratorReference& reference)
    : TwControl(parent, name), generator(reference.Resolve(privateGenerator)) {
    SetControlType(TwControlType::NoBackground);
}

TwSignalGeneratorViewer::~TwSignalGeneratorViewer() = default;

void TwSignalGeneratorViewer::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = 1;
    y = DefaultHeight;
}

void TwSignalGeneratorViewer::DrawContents(TwDrawer& drawer) {
    TwRect rect;
    GetContentRect(rect);
    if (rect.IsEmpty()) {
        return;
    }
    TwColor colour;
    GetColor(colour, TwStdColor::Shape);
    DrawCurve(drawer, rect, colour);
}

void TwSignalGeneratorViewer::DrawCurve(TwDrawer& drawer, const TwRect& rect, TwColor colour) {
    constexpr int CurveShare = 200;
    constexpr int FillShare = 100;
    constexpr int CentreShare = 80;
    constexpr int Inset = 5;
    const TwColor curve = WithAlphaShare(colour, CurveShare);
    const TwColor fill = WithAlphaShare(colour, FillShare);
    const TwColor centre = WithAlphaShare(colour, CentreShare);
    const std::int32_t mid = (rect.top + rect.bottom) / 2;
    // The centre line comes before the size check, so a rectangle too small for a curve still
    // shows it.
    drawer.MoveToSubpixel({static_cast<double>(rect.left + Inset), static_cast<double>(mid)});
    drawer.LineToSubpixel({static_cast<double>(rect.right - Inset), static_cast<double>(mid)},
                          centre, TwColorOp::Alphablend);
    // With left 0 and right 109, w is 100 and the columns 5 to 104 get the phases 0 to 0.99: phase
    // 1, the start of the next cycle, is not sampled.
    const std::int32_t w = rect.right - rect.left - 9;
    // With top 0 and bottom 63, h is 27 and base 58, so the values -1, 0 and 1 lie on the rows 58,
    // 31 and 4, with 0 on the centre line.
    const std::int32_t h = (rect.bottom - rect.top - 9) / 2;
    const double base = rect.bottom - Inset;
    // Also keeps the division by w below from meeting zero.
    if (w <= 0 || h <= 0) {
        return;
    }
    // Held until the function returns, so all columns show the same state of the table.
    TwLocker locker(generator->GetLock());
    auto row = [&](double v) { return base - (h + v * h); };
    drawer.MoveToSubpixel({static_cast<double>(rect.left + Inset), row(generator->GetValue(0.0))});
    for (std::int32_t x = rect.left + Inset; x <= rect.right - Inset; ++x) {
        const double phase = static_cast<double>(x - rect.left - Inset) / w;
        const double y = row(generator->GetValue(phase));
        // Non-finite values never reach the table, which Update keeps finite.
        const auto rounded = static_cast<std::int32_t>(std::floor(y + 0.5));
        // The curve may lie on either side of the centre, hence the ordering of the two rows.
        drawer.FillRectangle(x, std::min(rounded, mid), x, std::max(rounded, mid), fill,
                             TwColorOp::Alphablend);
        drawer.LineToSubpixel({static_cast<double>(x), y}, curve, TwColorOp::Alphablend);
    }
}

void TwFillSignalTypeMenu(TwMenu& menu) {
    menu.SetName(TwString("SignalTypeMenu"));
    menu.SetColumnCount(2);
    // The index is also the item's value, which is what the menu callback passes on.
    for (int index = 0; index < TwSignalGenerator::ShapeCount; ++index) {
        menu.AddItem(
            new TwMenuItem(TwContentRef::FromText(TwString(TwSignalGenerator::GetShapeName(index)),
                                                  TwValue::ContentLayout),
                           index));
    }
}

void TwShowSignalTypeMenu(TwControl& owner, std::function<void(int)> onChoice) {
    // The callback must hold a function: calling an empty std::function throws.
    TwShowKeptMenu(owner, TwSignalTypeMenuTag, &TwFillSignalTypeMenu,
                   [choice = std::move(onChoice)](std::int32_t index) {
                       // Negative indexes are dropped, so the callback sees only values from 0 up.
                       if (index >= 0) {
                           choice(index);
                       }
                   });
}
