// MIDI controller assignments and note controllers: defaults, resolving, mapping and storage.
#include "effect/adapter/midi_controller.h"

#include "effect/adapter/midi_controller_storage.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using Assignment = Adapter::TwParameterInfo;
using NoteController = Adapter::TwNoteController;

namespace {

// Below this magnitude a stored number counts as equal to its default and is not written.
constexpr double StoredEqualityTolerance = 1e-50;
// log10(20): the bottom of the 20 Hz to 20 kHz axis of the note controllers.
constexpr double LogLowestFrequency = 1.3010299956639813;
// 20 Hz to 20 kHz is a factor of 1000, so log10 grows by 3 across the axis; dividing by it brings
// the logarithmic position to 0..1.
constexpr double LogAxisDecades = 3.0;
constexpr double LowestFrequency = 20.0;
constexpr double LinearAxisWidth = 19980.0; // 20 kHz - 20 Hz
constexpr int NoteOfReference = 60;
constexpr double SemitonesPerOctave = 12.0;

// Looks the stored name up and replaces it with the ID of the parameter found. An empty name (a
// record never bound) stays empty on parameter 0, so that storing a loaded state again gives the
// same document.
void ResolveName(TwAudioPlugin* plugin, int& parameter, TwString& name) {
    // Without a plug-in both the number and the name stay as they are, so resolving can be
    // repeated once the plug-in is set.
    if (plugin == nullptr) {
        return;
    }
    if (name.IsEmpty()) {
        parameter = 0;
        return;
    }
    parameter = plugin->FindParameterByID(name);
    // The name is replaced only when the lookup gave a valid number. A name the plug-in does not
    // know is therefore kept and written again on the next store.
    if (parameter >= 0 && parameter < plugin->GetParameterCount()) {
        name = plugin->GetParameterID(parameter);
    }
}

} // namespace

// ---- controller assignment ----

void Assignment::Reset() {
    // Assigning a fresh record also clears the plug-in pointer, so it is saved first and put back;
    // without it the record would be skipped by TwApplyControllerEvent.
    TwAudioPlugin* const keptPlugin = plugin;
    *this = TwParameterInfo();
    plugin = keptPlugin;
}

void Assignment::Resolve() {
    ResolveName(plugin, parameter, name);
}

double Assignment::MapControllerValue(double controllerValue) const noexcept {
    // The scaling turns 0..1 into the two-sided position MapRange is given: 0 becomes -1, 0.25
    // becomes -0.5, 0.5 becomes 0 and 1 becomes 1.
    return MapRange(2.0 * controllerValue - 1.0, value, maxValue, range, rangeMode, invert);
}

TwString Assignment::GetValueText(double normalised) const {
    return plugin != nullptr ? plugin->GetParameterValueNameFrom01(parameter, normalised)
                             : TwString();
}

double Assignment::ParseValueText(const TwString& text) const {
    if (plugin == nullptr) {
        return 0.0;
    }
    const double parsed = plugin->ParseParameterValueName(parameter, text);
    // The finite test must come before the clamp: std::clamp would hand a NaN through unchanged,
    // and an infinite result would end at a limit instead of 0.
    return std::isfinite(parsed) ? std::clamp(parsed, 0.0, 1.0) : 0.0;
}

// One method serves both directions, chosen by context.storing. Each default used for leaving out
// a key must equal the default used when loading it, or a stored and reloaded assignment changes.
// The context's item must not be null.
void Assignment::Store(TwStoreContext& context) {
    TwXMLItem& item = *context.item;
    if (context.storing) {
        TwStoreFlag(item, "Enabled", enabled);
        item.SetAttribute("ParameterName", name);
        TwStoreDoubleUnlessDefault(item, "Value", value, 0.0, StoredEqualityTolerance);
        // The omission default is 0 although a new record holds 1, so an untouched record writes
        // its 1 explicitly and only a 0 is left out.
        TwStoreDoubleUnlessDefault(item, "MaxValue", maxValue, 0.0, StoredEqualityTolerance);
        TwStoreDoubleUnlessDefault(item, "Range", range, 1.0, StoredEqualityTolerance);
        TwStoreIntUnlessDefault(item, "Channel", channel, 0);
        TwStoreIntUnlessDefault(item, "Controller", controller, DefaultController);
        item.SetAttributeInt("FullRange", rangeMode);
        TwStoreFlag(item, "Invert", invert);
        return;
    }
    TwLoadFlag(item, "Enabled", enabled, false);
    name = item.GetAttribute("ParameterName");
    // A stored assignment without "MaxValue" has 0 there, not the new-record 1.
    TwLoadDouble(item, "Value", value, 0.0, 0.0, 1.0);
    TwLoadDouble(item, "MaxValue", maxValue, 0.0, 0.0, 1.0);
    TwLoadDouble(item, "Range", range, 1.0, 0.0, 1.0);
    TwLoadInt(item, "Channel", channel, 0, 0, LargestChannel);
    TwLoadInt(item, "Controller", controller, DefaultController, 0, LargestController);
    TwLoadInt(item, "FullRange", rangeMode, RangeUpOnly, 0, RangeModeCount - 1);
    TwLoadFlag(item, "Invert", invert, false);
    // Only the name is stored, never the parameter number, so this has to follow the loading of
    // the name. It also keeps the binding right when the plug-in's parameters have changed order.
    Resolve();
}

// ---- note controller ----

void NoteController::Reset() {
    TwAudioPlugin* const keptPlugin = plugin;
    *this = TwNoteController();
    plugin = keptPlugin;
}

void NoteController::Resolve() {
    ResolveName(plugin, parameter, name);
}

double NoteController::NoteValue(int note, double bend) const noexcept {
    // The exponent counts octaves from the reference note: note 72 without bend gives 2^1, twice
    // the reference. Note 60 with bend 1 equals note 61 with bend 0.
    const double frequency =
        TwNoteFrequencyReference *
        std::exp2((static_cast<double>(note) + bend - NoteOfReference) / SemitonesPerOctave);
    // Note 60 gives (2.7187 - 1.3010) / 3, about 0.473, here and about 0.025 on the linear axis.
    // The ends run past 0..1: note 0 lies near 16.35 Hz and gives about -0.029, note 127 about
    // 1.033.
    if (logarithmic) {
        return (std::log10(frequency) - LogLowestFrequency) / LogAxisDecades;
    }
    return (frequency - LowestFrequency) / LinearAxisWidth;
}

void NoteController::Store(TwStoreContext& context) {
    TwXMLItem& item = *context.item;
    if (context.storing) {
        TwStoreFlag(item, "Enabled", enabled);
        item.SetAttribute("ParameterName", name);
        // A missing key loads as true, so the logarithmic axis is expressed by absence; removing
        // the key also clears a 0 left in the item by an earlier store.
        if (logarithmic) {
            item.RemoveAttribute("Logarithmic");
        } else {
            item.SetAttributeInt("Logarithmic", 0);
        }
        TwStoreIntUnlessDefault(item, "Channel", channel, 0);
        return;
    }
    TwLoadFlag(item, "Enabled", enabled, false);
    name = item.GetAttribute("ParameterName");
    TwLoadFlag(item, "Logarithmic", logarithmic, true);
    TwLoadInt(item, "Channel", channel, 0, 0, Assignment::LargestChannel);
    Resolve();
}

// ---- events ----

int TwApplyControllerEvent(Assignment* assignments, int count, int channel, int controller,
                           double value) {
    int applied = 0;
    if (assignments == nullptr) {
        return applied;
    }
    // The loop does not stop at the first match, so one controller can drive several parameters,
    // set in array order.
    for (int index = 0; index < count; ++index) {
        const Assignment& assignment = assignments[index];
        if (assignment.plugin != nullptr && assignment.Matches(channel, controller)) {
            assignment.plugin->SetParameter(assignment.parameter,
                                            assignment.MapControllerValue(value), 0);
            ++applied;
        }
    }
    return applied;
}

int TwApplyNoteControllers(NoteController* controllers, int count, int channel, int note,
                           double bend) {
    int applied = 0;
    if (controllers == nullptr) {
        return applied;
    }
    // Several note controllers may listen to the same channel; each matching one gets the note, on
    // its own axis.
    for (int index = 0; index < count; ++index) {
        const NoteController& controller = controllers[index];
        if (controller.plugin != nullptr && controller.Matches(channel)) {
            controller.plugin->SetParameter(controller.parameter, controller.NoteValue(note, bend),
                                            0);
            ++applied;
        }
    }
    return applied;
}

int TwLearnControllerEvent(Assignment* assignments, const bool* learnFlags, int count, int channel,
                           int controller) {
    int learned = 0;
    // The event is checked before any record changes. Channel 0 is refused because in a record it
    // means any channel; controllers 128 and 129, pressure and pitch bend, can be learned.
    if (assignments == nullptr || learnFlags == nullptr || channel < 1 ||
        channel > Assignment::LargestChannel || controller < 0 ||
        controller > Assignment::LargestController) {
        return learned;
    }
    for (int index = 0; index < count; ++index) {
        // Learning changes just the channel and controller; the enabled flag, parameter and range
        // stay. The flag array must hold count entries.
        if (learnFlags[index]) {
            assignments[index].channel = channel;
            assignments[index].controller = controller;
            ++learned;
        }
    }
    return learned;
}

// ---- the adapter's operations ----

void Adapter::CreateMIDIControllers() {
    // A second call keeps the existing records and their settings. Without MIDI handling both
    // arrays stay null, which the other operations test before touching them.
    if (!features.midiHandling || controllerAssignments) {
        return;
    }
    // Memory from new[] needs delete[], so the deleter is supplied here, where the record type is
    // complete; the adapter's class only declares it.
    controllerAssignments = {new TwParameterInfo[ControllerAssignmentCount],
                             [](TwParameterInfo* records) { delete[] records; }};
    noteControllers = {new TwNoteController[NoteControllerCount],
                       [](TwNoteController* records) { delete[] records; }};
    TwAudioPlugin* const plugin = this;
    for (int index = 0; index < ControllerAssignmentCount; ++index) {
        controllerAssignments[index].plugin = plugin;
    }
    for (int index = 0; index < NoteControllerCount; ++index) {
        noteControllers[index].plugin = plugin;
    }
}

void Adapter::AssignDryWetController() {
    // An enabled first assignment is left alone, so this default never overwrites a binding
    // already in use.
    if (!controllerAssignments || controllerAssignments[0].enabled) {
        return;
    }
    const TwString dryWet("Dry/wet");
    const int count = GetParameterCount();
    for (int index = 0; index < count; ++index) {
        if (GetParameterID(index) == dryWet) {
            TwParameterInfo& assignment = controllerAssignments[0];
            // Reset comes first, since it would wipe the fields set below. It leaves controller 1
            // on any channel over the full range, still addressing the adapter.
            assignment.Reset();
            assignment.enabled = true;
            assignment.parameter = index;
            assignment.name = GetParameterID(index);
            return;
        }
    }
}

void Adapter::ResolveControllers() {
    // Both arrays are created together, so testing the first one covers the note controllers as
    // well.
    if (!controllerAssignments) {
        return;
    }
    for (int index = 0; index < ControllerAssignmentCount; ++index) {
        controllerAssignments[index].Resolve();
    }
    for (int index = 0; index < NoteControllerCount; ++index) {
        noteControllers[index].Resolve();
    }
}

void Adapter::StoreControllers(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
        if (!controllerAssignments || context.item == nullptr) {
            return;
        }
        TwXMLItem& root = *context.item;
        // Loading adds an empty group when the document has none, so the array step below still
        // has an item to work on.
        TwXMLItem* const controllers =
            context.storing ? root.AddSubItem("Controllers") : root.GetOrAddSubItem("Controllers");
        TwStoreFixedArray(context.storing, *controllers, "Controller", controllerAssignments.get(),
                          ControllerAssignmentCount);
        TwXMLItem* const notes = context.storing ? root.AddSubItem("NoteControllers")
                                                 : root.GetOrAddSubItem("NoteControllers");
        TwStoreFixedArray(context.storing, *notes, "NoteController", noteControllers.get(),
                          NoteControllerCount);
    });
}

void TwTakeOverControllers(Adapter& adapter, const Assignment* assignments,
                           const NoteController* notes) {
    if (!adapter.controllerAssignments || assignments == nullptr || notes == nullptr) {
        return;
    }
    TwLocker locker(adapter.ProcessingLock());
    // The parameter numbers and names are copied as they stand, without resolving, so they must
    // already agree in the editor's copies.
    for (int index = 0; index < Adapter::ControllerAssignmentCount; ++index) {
        adapter.controllerAssignments[index] = assignments[index];
        // The record copy brings along the plug-in pointer of the editor's copy, so it is set back
        // to this adapter.
        adapter.controllerAssignments[index].plugin = &adapter;
    }
    for (int index = 0; index < Adapter::NoteControllerCount; ++index) {
        adapter.noteControllers[index] = notes[index];
        adapter.noteControllers[index].plugin = &adapter;
    }
}
