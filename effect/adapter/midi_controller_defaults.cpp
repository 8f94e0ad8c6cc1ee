// The controller assignments the adapter gives the multiparameters after an active preset loads.
#include "effect/adapter/midi_controller.h"
#include "effect/adapter/multi_parameter.h"

#include "foundation/string/conversion.h"

namespace {

// Multiparameter k's assignment n listens to controller FirstMultiParameterController + n.
constexpr int FirstMultiParameterController = 20;

// Enabled, bound by name to "MultiParameter " + number, the interval 0 to 1.
void MakeMultiParameterAssignment(TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo& record,
                                  int number) {
    record.enabled = true;
    record.name = ConcatLiteral("MultiParameter ", Int64ToString(number));
    record.value = 0.0;
    record.maxValue = 1.0;
    record.rangeMode = TwAudioEffectPluginToAudioPluginAdapter::RangeInterval;
    record.Resolve();
}

} // namespace

void TwAudioEffectPluginToAudioPluginAdapter::AssignMultiParameterControllers() {
    // Without multiparameters there is no "MultiParameter 1" to bind to.
    if (!controllerAssignments || !features.multiParameters) {
        return;
    }
    // Assignment 0 keeps its channel and controller.
    MakeMultiParameterAssignment(controllerAssignments[0], 1);
    int next = 1;
    for (int index = 0; index < MultiParameterCount && next < ControllerAssignmentCount; ++index) {
        if (!multiParameters[index] || multiParameters[index]->Name.IsEmpty()) {
            continue;
        }
        TwParameterInfo& record = controllerAssignments[next];
        MakeMultiParameterAssignment(record, index + 1);
        record.controller = FirstMultiParameterController + next;
        ++next;
    }
}
