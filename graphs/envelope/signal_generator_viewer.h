// The signal generator's reference record, the viewer that draws one cycle of a generator's
// wave table, and the signal type menu that picks one of the 16 named shapes.
#pragma once

#include "controls/core/control.h"
#include "envelopes/signal_generator.h"

#include <cstdint>
#include <functional>

class TwMenu;

// What an editor or viewer of a generator is given: the record's own generator, the generator
// to edit and a copy flag. A pointer to another generator makes the control work on that one in
// place; a pointer to the record's own makes it work on a private generator, a copy of the
// record's when copy is set and the defaults otherwise. Not copyable: the pointer may designate
// the record's own member.
struct TwSignalGeneratorReference {
    // Designates its own generator: the control works on a private one with the defaults.
    TwSignalGeneratorReference() noexcept : edited(&own) {}
    // Edits the given generator in place.
    explicit TwSignalGeneratorReference(TwSignalGenerator& target) noexcept : edited(&target) {}
    TwSignalGeneratorReference(const TwSignalGeneratorReference&) = delete;
    TwSignalGeneratorReference& operator=(const TwSignalGeneratorReference&) = delete;

    // The generator a control given this record works on: the designated one, or the control's
    // private generator (assigned from the record's own when copy is set).
    TwSignalGenerator* Resolve(TwSignalGenerator& privateGenerator) const;

    TwSignalGenerator own;
    TwSignalGenerator* edited;
    bool copy = false;
};

// Draws one cycle of the generator's output table as a filled curve around a centre line (a
// control without background). Drawing holds the generator's lock, so it never reads a table an
// update is rewriting. GUI thread.
class TwSignalGeneratorViewer : public TwControl {
public:
    // Content height of the viewer.
    static constexpr std::int32_t DefaultHeight = 64;

    TwSignalGeneratorViewer(TwControl* parent, const TwString& name,
                            const TwSignalGeneratorReference& reference);
    ~TwSignalGeneratorViewer() override;

    TwSignalGenerator& GetGenerator() const noexcept { return *generator; }

    // Width 1 (the viewer stretches), height DefaultHeight.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void DrawContents(TwDrawer& drawer) override;
    // The curve inside the rectangle (inclusive) in the colour c of the style's shape colour:
    // the centre line, then per column a fill between the centre and the curve and the curve.
    void DrawCurve(TwDrawer& drawer, const TwRect& rect, TwColor colour);

private:
    TwSignalGenerator privateGenerator;
    TwSignalGenerator* generator;
};

// The attachment tag under which a control keeps its signal type menu ("TwSG").
inline constexpr std::int32_t TwSignalTypeMenuTag = 0x54775347;

// Fills the menu "SignalTypeMenu": two columns, one item per named shape in shape order, the
// shape's name as text and its index 0 to 15 as value.
void TwFillSignalTypeMenu(TwMenu& menu);
// Pops up the signal type menu at the mouse; the owner keeps it (the previous one is deleted)
// and deletes it with itself. A chosen index goes to onChoice. GUI thread.
void TwShowSignalTypeMenu(TwControl& owner, std::function<void(int)> onChoice);
