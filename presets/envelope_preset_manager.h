// The preset manager that envelope editors embed for their envelope graph.
#pragma once

#include "presets/preset_manager.h"

class TwEnvelopeGraph;

// Manages the shared envelope presets ("twenvelopepresets.xml"). The graph's preset part
// supplies the three preset operations (a TwPresetOperations<TwEnvelopeGraph> specialisation
// beside the graph), so the loading operations are usable where the graph is a complete type.
class TwEnvelopeGraphPresetManager : public TwPresetManagerT<TwEnvelopeGraph> {
public:
    // Binds the manager: name "twenvelope", the graph as the edited object and the control to
    // refresh after a load (may be null).
    void SetGraph(TwEnvelopeGraph* graph, TwControl* control) noexcept {
        name = "twenvelope";
        object = graph;
        refreshControl = control;
    }
};
