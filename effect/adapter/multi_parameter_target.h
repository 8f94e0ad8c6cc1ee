// The targets of a multiparameter: the plug-in parameters it moves, each with its range and
// shape, and the list that holds them.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/containers/list.h"
#include "foundation/core/exception.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "plugin/parameter_description.h"

#include <algorithm>
#include <memory>

// One target of a multiparameter: a plug-in parameter and the range the multiparameter moves it
// through. Copies go through Assign, which keeps the destination's text bindings.
struct TwAudioEffectPluginToAudioPluginAdapter::TwParameterToEdit {
    // Parameter 0, empty identifier, Value and MaxValue 0.5, Range 1, "Up and down", enabled,
    // shape the straight line (0, 0) to (1, 1), nothing learned.
    TwParameterToEdit();
    TwParameterToEdit(const TwParameterToEdit& other);
    TwParameterToEdit& operator=(const TwParameterToEdit&) = delete;

    // Binds the entry to a plug-in parameter: index, identifier and the value it has now.
    void SetParameter(int index, TwAudioPlugin& plugin);
    // Finds the parameter again by identifier after the plug-in's parameters were rebuilt: true
    // when a lookup above 0 found it, or when parameter 0 carries the identifier. An empty
    // identifier never resolves.
    bool Rebind(TwAudioPlugin& plugin);
    // Copies every field of another entry (values of the three records, shape and computer,
    // learning fields); the text bindings of this entry's records stay.
    void Assign(const TwParameterToEdit& other);
    // Back to a fresh entry (keeps the text bindings).
    void Clear();
    // Learning: the first value sets both ends; a later one that widens them makes the range
    // "Interval" from the smallest to the largest value seen.
    void LearnValue(double value);
    // Rebuilds the shape computer from Shape (GUI thread; after the shape was loaded or edited).
    void RebuildShape();
    // The value a multiparameter value v in 0..1 gives the target with this entry's own range.
    double Map(double v) noexcept;

    bool IsBound() const noexcept { return !ParameterName.IsEmpty(); }

    // Learning: values closer than this count as the same.
    static constexpr double LearnDistinct = 1e-50;

    int parameter = 0;
    TwString ParameterName;          // the parameter's identifier (GetParameterID)
    TwParameterDescription Value;    // start or centre of the range
    TwParameterDescription MaxValue; // end of the range in "Interval" mode
    TwParameterDescription Range;    // depth
    int FullRange = RangeUpAndDown;  // RangeMode
    bool Invert = false;
    bool UseFirstRange = false; // take Value, MaxValue, Range and mode from the first target
    bool ParameterEnabled = true;
    bool ShapeEnabled = false;
    TwEnvelope Shape;
    TwEnvelopeComputer ShapeComputer; // evaluation allocates nothing
    double learnedMin = -1.0;         // -1: nothing learned
    double learnedMax = -1.0;
    int learnedRange = 0;    // 1 on the placeholder that "clear and learn" keeps
    double boundValue = 0.0; // the parameter's value when it was bound
};

// An owning list of targets that always keeps at least one: removing the first of several copies
// the second into it and removes the second, so the first entry's object lives as long as the
// container (automation adapters point at its records).
template <typename Target>
class TwParameterToEditContainer : public TwEventTarget {
public:
    TwParameterToEditContainer() { targets.Append(std::make_unique<Target>()); }
    TwParameterToEditContainer(const TwParameterToEditContainer&) = delete;
    TwParameterToEditContainer& operator=(const TwParameterToEditContainer&) = delete;
    ~TwParameterToEditContainer() override = default;

    int GetTargetCount() const noexcept { return targets.Count(); }
    Target* GetTarget(int index) const noexcept {
        return index >= 0 && index < targets.Count() ? targets[index] : nullptr;
    }
    Target& First() const noexcept { return *targets[0]; }
    // The entry at index; a bad index throws TwException "Index out of range.".
    Target& GetTargetAt(int index) const {
        if (index < 0 || index >= targets.Count()) {
            throw TwException("TwParameterToEditContainer::GetTargetAt", "Index out of range.", 0);
        }
        return *targets[index];
    }
    // Appends a fresh entry and answers it.
    Target* AppendTarget() { return targets.Append(std::make_unique<Target>()); }
    // Inserts a fresh entry before position, clamped into 1 to the count (the first entry
    // stays first), and answers it.
    Target* InsertTarget(int position) {
        const int used =
            targets.Insert(std::clamp(position, 1, targets.Count()), std::make_unique<Target>());
        return targets[used];
    }

    // Removes one entry; a bad index throws TwException "Index out of range.". The lone entry is
    // reset to a fresh one instead.
    void RemoveAt(int index) {
        if (index < 0 || index >= targets.Count()) {
            throw TwException("TwParameterToEditContainer::RemoveAt", "Index out of range.", 0);
        }
        if (index == 0) {
            if (targets.Count() == 1) {
                targets[0]->Clear();
                return;
            }
            targets[0]->Assign(*targets[1]);
            index = 1;
        }
        targets.RemoveAt(index);
    }
    // Removes the entries from index to the end; from 0 it leaves one fresh entry (a loader
    // fills that one first, then appends).
    void RemoveFrom(int index) {
        if (index <= 0) {
            targets.Truncate(1);
            targets[0]->Clear();
            return;
        }
        targets.Truncate(index);
    }

protected:
    TwOwningList<Target> targets; // never empty
};
