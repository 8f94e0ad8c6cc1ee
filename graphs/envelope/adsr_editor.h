// TwADSREditor: the editor of a TwADSR: trackers for the classic settings beside a preview of
// the built curve, or in custom mode two time trackers and an envelope graph on which the
// attack-decay and release parts are drawn.
#pragma once

#include "controls/basic/static_controls.h"
#include "envelopes/adsr.h"
#include "graphs/envelope/envelope_graph.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TwCaptionButton;
class TwContainer;
class TwGraphEditor;
class TwSelector;
class TwTracker;

// What the ADSR editor is given: the record's own ADSR, the ADSR to edit and a copy flag. A
// pointer to another ADSR makes the editor edit that one in place; a pointer to the record's own
// makes it edit a private ADSR, which takes the record's settings and time scale when copy is
// set. Not copyable: the pointer may designate the record's own member.
struct TwADSRReference {
    TwADSRReference() noexcept : edited(&own) {}
    explicit TwADSRReference(TwADSR& target) noexcept : edited(&target) {}
    TwADSRReference(const TwADSRReference&) = delete;
    TwADSRReference& operator=(const TwADSRReference&) = delete;

    TwADSR own;
    TwADSR* edited;
    bool copy = false;
};

// Every tracker, the "CustomShape" caption button and the selector fire the notify event, then
// the ADSR is rebuilt (TwADSR::Update, which takes the ADSR's lock) and the editor refreshed.
// GUI thread.
class TwADSREditor : public TwPanel {
public:
    // The parts of the custom envelope the selector offers.
    enum ShownPart : std::int32_t { Preview = 0, AttackPart = 1, ReleasePart = 2 };

    // graphBeside: the preview sits at the right of the trackers instead of filling the page;
    // compact: 2 grid columns instead of 4 (without it the minimal client width is 340);
    // buttonHolder receives the "CustomShape" caption button (the editor itself when null).
    TwADSREditor(TwControl* parent, const TwString& name, const TwADSRReference& reference,
                 bool graphBeside, bool compact, TwControl* buttonHolder);
    ~TwADSREditor() override;

    // Points every value at its setting of the edited ADSR again, then the base operation,
    // then the trackers show the settings.
    void UpdateClipRect() override;
    // The pressed state, the page, the trackers and the graph's contents from the ADSR.
    void Refresh() override;

    TwADSR& GetADSR() const noexcept { return *adsr; }
    TwEnvelopeGraph& GetGraph() noexcept { return *graph; }
    TwCaptionButton* GetCustomButton() const noexcept { return customButton; }
    TwContainer* GetNormalPage() const noexcept { return normalPage; }
    TwContainer* GetCustomPage() const noexcept { return customPage; }
    TwGraphEditor* GetNormalGraphEditor() const noexcept { return normalEditor; }
    TwGraphEditor* GetCustomGraphEditor() const noexcept { return customEditor; }
    TwSelector* GetSelector() const noexcept { return selector; }
    TwControl* GetTrackerGrid() const noexcept { return gridHolder; }
    // The tracker of that name on the page shown for normal or custom mode; null when absent.
    TwTracker* FindTracker(const char* name, bool custom) const;

    // Handlers (public for the owners and the tests).
    void OnTrackerChanged(const TwOnNotifyParams& params);
    // The custom flag becomes the button's pressed state (its toggle cell).
    void OnCustomClick(const TwOnItemParams<TwCaptionButton*>& params);
    void OnSelectorChanged(const TwOnNotifyParams& params);
    void OnGraphChanged(const TwOnNotifyParams& params);

private:
    using Setting = double TwADSR::*;

    void BuildNormalPage(bool graphBeside, bool compact);
    void BuildCustomPage();
    TwTracker* AddTracker(TwControl& page, const char* name, TwValue* value);
    // Keeps the value and remembers the setting its number is bound to.
    TwValue* Keep(std::unique_ptr<TwValue> value, Setting setting);
    TwGraphEditor* AddGraphEditor(TwControl& page, bool zoomers);
    void ApplyCustomFlag();
    void UpdateADSR();
    void ShowPreview();

    TwADSR privateADSR;
    TwADSR* adsr;
    std::vector<std::unique_ptr<TwValue>> values;
    // Each value's number and the ADSR setting it is bound to.
    std::vector<std::pair<TwValueNumber<double, double, 0, 0>*, Setting>> bindings;
    std::unique_ptr<TwEnvelopeGraph> graph;
    std::uint8_t customCell = 0;
    // Children and the caption button, owned by the tree.
    TwCaptionButton* customButton = nullptr;
    TwContainer* normalPage = nullptr;
    TwContainer* customPage = nullptr;
    TwContainer* gridHolder = nullptr;
    TwGraphEditor* normalEditor = nullptr;
    TwGraphEditor* customEditor = nullptr;
    TwSelector* selector = nullptr;
    std::vector<TwTracker*> trackers;
};
