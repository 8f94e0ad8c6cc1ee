// TwAreasGraphT: labelled, coloured frequency ranges drawn as bands in rows under the other graphs
// of a frequency display, with their stored form.
#pragma once

#include "foundation/sync/lock.h"
#include "graphs/graph.h"
#include "xml/values/value_frequency.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwXMLItem;

// The list and the settings are changed on the GUI thread under the graph's lock, which the
// drawing takes too, so a paint never sees a half-changed list.
template <typename Value>
class TwAreasGraphT : public TwGraph {
public:
    // One area: a frequency range over one or more rows.
    struct Item {
        Item();
        // 0 hides the area; the other values show it and are written back unchanged.
        std::int32_t enabled = 3;
        TwString name{"Undefined"};
        // log10 of the range's ends, shown and stored through the two values.
        double minimumLog = 2.0;
        double maximumLog = 3.0;
        Value minimum;
        Value maximum;
        TwColor color{0, 0, 255, 100};
        std::int32_t row = 0;
        std::int32_t height = 1;
        std::int32_t usedRow = 0; // the row of the last drawing
    };

    static constexpr std::int32_t DefaultRowHeight = 20;
    static constexpr double DefaultOpacity = 0.5;

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;

    // A new area with the defaults at the end of the list; the caller holds the lock.
    Item& AddArea();
    // Deletes the area at index; "Index out of range." outside the list. The caller holds the
    // lock.
    void RemoveArea(std::int32_t index);
    // Both directions of the stored form, under the lock. Loading replaces the list.
    void StoreOrLoadSettings(TwXMLItem& item, bool store);

    std::vector<std::unique_ptr<Item>> items; // guarded by lock
    TwLock lock;
    std::int32_t rowHeight = DefaultRowHeight; // "RowHeight"
    bool fromTop = false;                      // "FromTop"
    bool invertRows = false;                   // "InvertRows"
    bool maximizeRows = true;                  // "MaximizeRows"
    double opacity = DefaultOpacity;           // "Alpha", 0 to 1
};

using TwAreasGraph = TwAreasGraphT<TwValueFrequencyLog>;

// The stored form of an areas graph: the areas as "Item" sub-items and the settings.
void AreasGraphLoadSettings(TwAreasGraph& graph, TwXMLItem& item, bool store);

// Colour text: eight hexadecimal digits red, green, blue, alpha; a text of another length gives
// red, green and blue from its low 24 bits and alpha 255.
TwString AreaColorToText(TwColor colour);
TwColor AreaColorFromText(const TwString& text);
// The frame and name colour of an area: its value flipped to stand out against the band.
TwColor AreaLineColor(TwColor colour, std::uint8_t alpha);
