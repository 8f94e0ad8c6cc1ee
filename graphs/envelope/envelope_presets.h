// The preset operations of the envelope graph: a preset is the envelope's points and settings
// together with its four range values.
#pragma once

#include "graphs/envelope/envelope_graph.h"
#include "presets/preset_manager.h"

// Presets of an envelope graph carry no name: a row shows a picture of the preset's envelope,
// and only presets whose "minx", "maxx", "miny" and "maxy" equal the graph's ranges get one.
template <>
struct TwPresetOperations<TwEnvelopeGraph> {
    // The picture (48 x 48 scaled by the window's style) of the preset's curve; false when the
    // ranges differ or the preset's points cannot be read.
    static bool GetPresetContent(TwEnvelopeGraph& graph, TwXMLItem& preset, TwContentRef& content,
                                 TwControl* window);
    // Writes the ranges, then the envelope under the graph's lock; always true.
    static bool StorePreset(TwEnvelopeGraph& graph, TwXMLItem& preset, int presetCount,
                            TwControl* parent, bool replacing);
    // Loads the envelope under the graph's lock (its ranges stay), then posts the graph's change.
    static bool LoadPreset(TwEnvelopeGraph& graph, TwXMLItem& preset, TwControl* control);
};
