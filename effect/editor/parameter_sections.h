// The sections of the automatic parameter editor: which parameters and records each section
// panel shows, in the order the effect's records (and their move hints) give.
#pragma once

#include "foundation/string/string.h"

#include <vector>

class TwAudioEffectPluginToAudioPluginAdapter;
class TwParameterDescription;

// One control of a section panel: a host parameter (with its record when the effect describes
// it), or a record without a host parameter (a button or a text).
struct TwParameterPanelItem {
    int flatIndex = -1;   // -1: a record the host does not automate
    int recordIndex = -1; // -1: a parameter without a record of the effect's
    TwParameterDescription* record = nullptr;
    // Above 0: the grid columns a record asks for from this item on, part-way through its
    // section (a new grid starts here).
    int columns = 0;
};

struct TwParameterSection {
    TwString name;
    std::vector<TwParameterPanelItem> items;
    // Grid columns the section's records ask for before its first item; 0: none asked.
    int columns = 0;
    // Groups whose on/off byte switches the panel's content through its "enable" button.
    std::vector<TwParameterPanelItem> switches;
    // The group record that names the section (its help, look and enabled flag); none when
    // no group does (record null).
    TwParameterPanelItem group;
};

// The sections in the order their first parameter comes. Records are walked in table order,
// each record first moved by its move hint (move2 in the knob layout); a record hidden from the
// editor, a group and a record ending a group only set the group in force, which names the
// section with the record's own section. Columns a record (or a group) asks for once its section
// holds items start a new grid at the next item. A group with an on/off byte switches its section's
// panel when that holds other controls, else it is shown as a parameter. Parameters without a
// record (special ones) follow in their host order.
std::vector<TwParameterSection>
TwCollectParameterSections(TwAudioEffectPluginToAudioPluginAdapter& plugin, bool knobs);

// The table order after the move hints: for i from 0, an unmarked record whose move count
// t is not 0 goes from position i to i + t (kept inside the table) and is marked; the walk stays
// at i when t > 0 and goes on when t < 0.
std::vector<int> TwMoveParameterRecords(const std::vector<int>& moves);
