// Collecting the automatic parameter editor's sections from the effect's records.
#include "effect/editor/parameter_sections.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/editor/parameter_value.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/parameter_description.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_description.h"

#include <algorithm>
#include <map>
#include <utility>

// Turns the effect's record table and the host's parameter list into ordered, named section
// panels. The collector first maps records to host parameters, then has the move step return
// record indices in display order, and walks them with a running group name that picks each
// control's section. Host parameters the walk did not mark are appended afterwards. Only then are
// group records attached and lone switches turned into items, because both need the finished item
// lists; sections still empty are dropped last.
std::vector<int> TwMoveParameterRecords(const std::vector<int>& moves) {
    const int count = static_cast<int>(moves.size());
    std::vector<int> order(moves.size());
    std::vector<bool> moved(moves.size(), false);
    for (int i = 0; i < count; ++i) {
        order[i] = i;
    }
    for (int i = 0; i < count;) {
        const int record = order[i];
        const int by = moves[record];
        if (moved[record] || by == 0) {
            ++i;
            continue;
        }
        // Marking the record ends the walk: a positive move pushed against the table's end would
        // otherwise repeat forever.
        moved[record] = true;
        const int target = std::clamp(i + by, 0, count - 1);
        // After the erase, the target is the record's final position. Moves {2, 0, 0, 0} turn 0 1
        // 2 3 into 1 2 0 3, and the walk stays at 0 because record 1 slid there unseen.
        order.erase(order.begin() + i);
        order.insert(order.begin() + target, record);
        // A backward move shifts an already visited record into position i, so the walk goes on.
        if (by < 0) {
            ++i;
        }
    }
    return order;
}

namespace {

// Finds or appends a section, so equal names share one panel even when their records are apart.
// The reference holds only until the next append, which may reallocate the vector.
TwParameterSection& SectionNamed(std::vector<TwParameterSection>& sections, const TwString& name) {
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&](const TwParameterSection& known) { return known.name == name; });
    if (found != sections.end()) {
        return *found;
    }
    sections.push_back({name, {}, 0, {}, {}});
    return sections.back();
}

// Columns a record asks for: the section's own before its first item, else those of a new grid
// from its next item on.
void AskColumns(TwParameterSection& section, int columns, int& pending) {
    if (columns <= 0) {
        return;
    }
    // Before the first item the first request wins; later ones overwrite each other until an item
    // takes the last.
    if (section.items.empty()) {
        if (section.columns == 0) {
            section.columns = columns;
        }
    } else {
        pending = columns;
    }
}

} // namespace

std::vector<TwParameterSection>
TwCollectParameterSections(TwAudioEffectPluginToAudioPluginAdapter& plugin, bool knobs) {
    // The host parameter of every record that has one.
    std::map<int, int> flatOfRecord;
    const int parameterCount = plugin.GetParameterCount();
    for (int flat = 0; flat < parameterCount; ++flat) {
        int sub = 0;
        const auto* described =
            dynamic_cast<const ParameterBase*>(plugin.FindAutomationAdapter(flat, sub));
        if (described != nullptr && described->GetRecord() != nullptr) {
            // When several host parameters share a record, emplace keeps the lowest flat index.
            flatOfRecord.emplace(described->GetRecordIndex(), flat);
        }
    }
    std::vector<TwParameterSection> sections;
    std::vector<bool> placed(static_cast<std::size_t>(std::max(parameterCount, 0)), false);
    const TwPluginDescription* description = plugin.GetEffectDescription();
    const int recordCount = description != nullptr ? description->GetRecordCount() : 0;
    std::vector<int> moves(static_cast<std::size_t>(recordCount), 0);
    for (int index = 0; index < recordCount; ++index) {
        const TwParameterDescription* record = description->GetRecord(index);
        // A null record still takes a slot with no move, so that indices stay aligned with the
        // table.
        moves[index] = record == nullptr ? 0 : knobs ? record->move2 : record->move;
    }
    TwString group;
    std::vector<TwParameterSection> groups; // the first group record of each name
    // Per section (by its place in `sections`): columns asked for part-way through it, for its
    // next item.
    std::map<std::size_t, int> pendingColumns;
    const auto pendingOf = [&](const TwParameterSection& section) -> int& {
        // Keyed by position rather than address, since appending sections can relocate them.
        return pendingColumns[static_cast<std::size_t>(&section - sections.data())];
    };
    for (const int index : TwMoveParameterRecords(moves)) {
        TwParameterDescription* record = description->GetRecord(index);
        if (record == nullptr) {
            continue;
        }
        // Clearing comes before the group test, so a record that both ends a group and is one
        // starts its own.
        if (record->HasFlag(TwParameterEndsGroup)) {
            group.Clear();
        }
        if (record->type == TwParameterTypeGroup) {
            group = record->name;
        }
        const auto flat = flatOfRecord.find(index);
        const int flatIndex = flat != flatOfRecord.end() ? flat->second : -1;
        if (flatIndex >= 0) {
            // Marked before the hidden and panel tests, so a parameter rejected there does not
            // return in the loop over unplaced ones.
            placed[flatIndex] = true;
        }
        if (record->HasFlag(TwParameterHidden)) {
            continue;
        }
        const TwParameterPanelItem item{flatIndex, index, record};
        const TwString name = TwJoinWithDash(record->section, group);
        const int columns = knobs ? record->columns2 : record->columns;
        switch (record->type) {
        case TwParameterTypeGroup:
            if (std::none_of(groups.begin(), groups.end(),
                             [&](const TwParameterSection& known) { return known.name == name; })) {
                groups.push_back({name, {}, 0, {}, item});
            }
            if (columns > 0 || (record->group.onOff != nullptr && flatIndex >= 0 &&
                                TwIsPanelParameter(plugin, flatIndex))) {
                TwParameterSection& section = SectionNamed(sections, name);
                if (record->group.onOff != nullptr && flatIndex >= 0) {
                    section.switches.push_back(item);
                }
                AskColumns(section, columns, pendingOf(section));
            }
            continue;
        case TwParameterTypeButton:
        case TwParameterTypeText:
            break;
        default:
            if (flatIndex < 0 || !TwIsPanelParameter(plugin, flatIndex)) {
                continue;
            }
            break;
        }
        TwParameterSection& section = SectionNamed(sections, name);
        int& pending = pendingOf(section);
        // Asking before the push separates the two cases: items asking for 2, 0 and 3 columns give
        // the section 2 and the items 0, 0 and 3.
        AskColumns(section, columns, pending);
        section.items.push_back(item);
        section.items.back().columns = std::exchange(pending, 0);
    }
    for (int flat = 0; flat < parameterCount; ++flat) {
        if (!placed[flat] && TwIsPanelParameter(plugin, flat)) {
            SectionNamed(sections, plugin.GetParameterSection(flat)).items.push_back({flat});
        }
    }
    // A switching group alone in its section is shown as a parameter of its own.
    for (TwParameterSection& section : sections) {
        for (const TwParameterSection& named : groups) {
            if (named.name == section.name) {
                // Attached by name, so a group that opened no section itself still describes the
                // one its members opened.
                section.group = named.group;
            }
        }
        if (section.items.empty()) {
            section.items = std::move(section.switches);
            section.switches.clear();
        }
    }
    sections.erase(
        std::remove_if(sections.begin(), sections.end(),
                       [](const TwParameterSection& section) { return section.items.empty(); }),
        sections.end());
    return sections;
}
