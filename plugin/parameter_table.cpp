/*
 * Turns an effect's table of parameter records and special objects into the automation adapters a
 * plug-in holds, and offers the lookups and text helpers that go with them. CreateParameters walks
 * the table under the processing lock, hands the adapters to the plug-in and enters those made
 * from records in an index map, which later finds an adapter by its record's position. The
 * searches rely on sorted lists: the map keeps its own in order, while the search by first
 * parameter expects its caller's list to be so. Notifications from the plug-in host reach their
 * target through an owner entry that TwAttachParameterCallbacks stores.
 */
#include "plugin/parameter_table.h"

#include "foundation/core/exception.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugin/plugin_host.h"
#include "plugin/special_parameter.h"

#include <climits>
#include <memory>

// Keeps the list ascending, which the binary search in TwParameterIndexMap::Find needs. An entry
// goes before the first one whose index is equal or greater: 6 goes between 2 and 9, and a second
// 6 lands in front of the first. An appended entry's position is the old count.
int TwInsertSortedIndexEntry(TwList<TwParameterIndexEntry>& list,
                             const TwParameterIndexEntry& entry) {
    const int count = list.Count();
    for (int position = 0; position < count; ++position) {
        if (list.Items()[position].recordIndex >= entry.recordIndex) {
            return list.Insert(position, entry);
        }
    }
    list.Append(entry);
    return count;
}

void TwParameterIndexMap::Clear() noexcept {
    for (auto& list : lists) {
        list.Clear();
    }
    totalCount = 0;
}

// The mask spreads the records over the lists by their low bits and reaches all lists only if
// ListCount is a power of two. With 16 lists, for example, records 3, 19 and 35 would share list
// 3. Find must use the same mask.
void TwParameterIndexMap::Insert(int recordIndex, TwAudioPlugin::AutomationAdapter* adapter) {
    TwInsertSortedIndexEntry(lists[recordIndex & (ListCount - 1)], {recordIndex, adapter});
    ++totalCount;
}

TwAudioPlugin::AutomationAdapter* TwParameterIndexMap::Find(int recordIndex) const noexcept {
    // A negative index would still be masked to some list, so it is turned away before the lookup.
    if (recordIndex < 0) {
        return nullptr;
    }
    const TwList<TwParameterIndexEntry>& list = lists[recordIndex & (ListCount - 1)];
    int low = 0;
    int high = list.Count() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int found = list.Items()[middle].recordIndex;
        if (found == recordIndex) {
            return list.Items()[middle].adapter;
        }
        if (found < recordIndex) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return nullptr;
}

// Needs the adapters in ascending order of first parameter. Without an exact match it answers a
// neighbour: with firsts 0, 4 and 9, number 6 ends with low at 2 and high at 1, giving 1, or 2
// with preferUpper. The answer is -1 when there is no neighbour on that side, as for 12 with
// preferUpper. Whether the adapter found really covers the number is not tested here, so the
// caller has to compare it with the adapter's value count.
int TwFindAdapterByFirstParameter(TwAudioPlugin::AutomationAdapter* const* adapters, int count,
                                  int number, bool preferUpper) noexcept {
    // Positions are ints and the middle is computed without overflow, so any count an int holds
    // is searchable; the guard keeps a corrupted count from reading outside the list.
    if (adapters == nullptr || count <= 0 || count > INT_MAX / 2) {
        return -1;
    }
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int first = adapters[middle]->GetFirstParameter();
        if (first == number) {
            return middle;
        }
        if (first < number) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // Now high is the last position below the number and low the first above it.
    if (preferUpper) {
        return low < count ? low : -1;
    }
    return high;
}

// The dash appears only between two non-empty parts: Filter and Cutoff give "Filter - Cutoff",
// while an empty part leaves the other unchanged.
TwString TwJoinWithDash(const TwString& first, const TwString& second) {
    if (second.IsEmpty()) {
        return first;
    }
    if (first.IsEmpty()) {
        return second;
    }
    TwString text = first;
    text.AppendLiteral(" - ");
    text.Append(second);
    return text;
}

// The capacity includes the closing zero, and a negative maxLength sets no further limit: capacity
// 8 with maxLength 20 leaves room for 7 units. A null text writes an empty string. The answer
// leaves out the closing zero.
int TwCopyTextToUnits(char16_t* buffer, int capacity, const char* text, int maxLength) noexcept {
    if (buffer == nullptr || capacity < 1) {
        return 0;
    }
    int limit = capacity - 1;
    if (maxLength >= 0 && maxLength < limit) {
        limit = maxLength;
    }
    int written = 0;
    if (text != nullptr) {
        while (written < limit && text[written] != 0) {
            // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where
            // char is signed: 0xE9 becomes 0x00E9, not 0xFFE9. Each byte becomes one unit;
            // multi-byte sequences are not decoded.
            buffer[written] = static_cast<char16_t>(static_cast<unsigned char>(text[written]));
            ++written;
        }
    }
    buffer[written] = 0;
    return written;
}

int TwCopyTextToUnits(char16_t* buffer, int capacity, const TwString& text,
                      int maxLength) noexcept {
    if (buffer == nullptr || capacity < 1) {
        return 0;
    }
    int limit = capacity - 1;
    if (maxLength >= 0 && maxLength < limit) {
        limit = maxLength;
    }
    // The smallest of room, maxLength and text length wins: capacity 5, maxLength 3 and a text of
    // 9 units copy 3 and put the zero at position 3.
    if (text.GetLength() < limit) {
        limit = text.GetLength();
    }
    for (int i = 0; i < limit; ++i) {
        buffer[i] = text.GetAt(i);
    }
    buffer[limit] = 0;
    return limit;
}

void TwResizeStringList(TwList<TwString>& list, int count) {
    list.Resize(count < 0 ? 0 : count);
}

namespace {

// Makes a plain callback function out of a member function of the target, one instance per
// operation. The target is looked up at the time of the call, so the context can stay null, and a
// host without a target ignores the notification.
template <void (TwParameterNotificationTarget::*Operation)()>
void CallNotificationTarget(void* context, TwPluginHost& host, std::intptr_t value) {
    (void)context;
    (void)value;
    if (TwParameterNotificationTarget* target = TwFindParameterNotificationTarget(host)) {
        (target->*Operation)();
    }
}

} // namespace

// The cast is unchecked, so what is stored under AdapterOwnerKey must be a pointer to the
// TwParameterNotificationTarget itself, as TwAttachParameterCallbacks stores it, not one to a
// derived object.
TwParameterNotificationTarget* TwFindParameterNotificationTarget(TwPluginHost& host) noexcept {
    return static_cast<TwParameterNotificationTarget*>(
        host.FindOwner(TwPluginHost::AdapterOwnerKey));
}

void TwAttachParameterCallbacks(TwPluginHost& host, TwParameterNotificationTarget& target, int id) {
    using Target = TwParameterNotificationTarget;
    host.SetCallback(TwHostNotifyDropTemporaryAdapters,
                     {&CallNotificationTarget<&Target::OnDropTemporaryParameters>, nullptr});
    host.SetCallback(TwHostNotifyParameterSetChanged,
                     {&CallNotificationTarget<&Target::OnParameterSetChanged>, nullptr});
    host.SetCallback(TwHostNotifyDisplaysChanged,
                     {&CallNotificationTarget<&Target::OnReconnectParameters>, nullptr});
    host.SetCallback(TwHostNotifyAdapter,
                     {&CallNotificationTarget<&Target::OnEffectBlockLengthChanged>, nullptr});
    // Attaching the same target again sets the callbacks anew but adds no second owner entry.
    if (TwFindParameterNotificationTarget(host) != &target) {
        host.GetOwners().Insert(TwPluginHost::AdapterOwnerKey,
                                TwEventArgument::FromPointer(&target));
    }
    const TwPluginDescription* table = host.GetDescription();
    if (table != nullptr && table->editorDescription != nullptr) {
        // The id is written before the target is told, so OnEditorDescriptionBound already sees
        // it.
        table->editorDescription->id = id;
        target.OnEditorDescriptionBound(*table->editorDescription);
    }
}

// --- the builder ---

namespace {

using Adapter = TwAudioPlugin::AutomationAdapter;

// Answers null for types without an adapter. CreateParameters skips empty and text records
// beforehand, so there a null means a button or an unknown type.
std::unique_ptr<ParameterBase> MakeRecordAdapter(std::int32_t type) {
    switch (type) {
    case TwParameterTypeFloat:
        return std::make_unique<ParameterFloatT<ParameterBase>>();
    case TwParameterTypeInteger:
        return std::make_unique<ParameterIntT<ParameterBase>>();
    case TwParameterTypeEnumeration:
        return std::make_unique<ParameterEnumT<ParameterBase>>();
    case TwParameterTypeSwitch:
        return std::make_unique<ParameterBoolT<ParameterBase>>();
    case TwParameterTypeGroup:
        return std::make_unique<ParameterGroupT<ParameterBase>>();
    default:
        return nullptr;
    }
}

} // namespace

// The host's table is preferred; the effect's own is used only when the host is null or has none.
// The index map is emptied even when no table is found, so it keeps no pointers from an earlier
// build. This method itself removes no adapter from the plug-in's list.
void TwAudioPlugin::CreateParameters(TwAudioEffectPluginHost* host, TwAudioEffectPlugin* effect,
                                     TwParameterIndexMap& indexMap, TwObject** editorSlot,
                                     const TwString& prefix) {
    TwPluginDescription* table = nullptr;
    if (host != nullptr) {
        table = host->GetDescription();
    }
    if (table == nullptr && effect != nullptr) {
        table = &effect->GetDescription();
    }
    // The adapter list changes while no block runs.
    TwLocker locker(processingLock);
    indexMap.Clear();
    if (table == nullptr) {
        UpdateAutomationAdapters();
        return;
    }
    const std::uint32_t tableFlags = table->flags.load();
    wantsHostTime = (tableFlags & TwPluginDescription::FlagHostTimeInfo) != 0;
    const bool dynamic = table->IsDynamic();

    TwString group;
    const int recordCount = table->GetRecordCount();
    for (int index = 0; index < recordCount; ++index) {
        TwParameterDescription* record = table->GetRecord(index);
        if (record == nullptr) {
            continue;
        }
        // Tested before the automatable flag, so a record without an adapter can end a group too.
        // After a group Filter without an on/off byte, a plain Cutoff gets the section Filter, and
        // a Gain that carries this flag gets an empty one.
        if (record->HasFlag(TwParameterEndsGroup)) {
            group.Clear();
        }
        if (!record->HasFlag(TwParameterAutomatable)) {
            continue;
        }
        if (record->type == TwParameterTypeNone || record->type == TwParameterTypeText) {
            continue;
        }
        if (record->type == TwParameterTypeGroup) {
            group = record->name;
            if (record->group.onOff == nullptr) {
                continue;
            }
        }
        std::unique_ptr<ParameterBase> adapter = MakeRecordAdapter(record->type);
        if (adapter == nullptr) {
            // Buttons and unknown types must not be marked automatable; the adapters made so
            // far stay.
            UpdateAutomationAdapters();
            TwThrow("Invalid plugin parameter type.");
        }
        adapter->Initialize(this, host, effect, table, editorSlot, record, index, group);
        adapter->SetPrefix(prefix);
        adapter->SetTemporary(dynamic);
        // The raw pointer is still needed for the index map after the release. Releasing only
        // after the add means that an exception from the add still frees the adapter.
        ParameterBase* added = adapter.get();
        AddAutomationAdapter(added); // the plug-in owns it from here on
        adapter.release();
        // The key is the record's position in the table, not the adapter's position in the list;
        // the two drift apart as soon as a record is skipped.
        indexMap.Insert(index, added);
    }

    const int specialCount = table->GetSpecialCount();
    for (int index = 0; index < specialCount; ++index) {
        const TwSpecialParameterDescription* special = table->GetSpecial(index);
        if (special == nullptr) {
            continue;
        }
        // At most one of these two is set: made for an adapter created here, borrowed for one the
        // effect owns. Both stay null for an unknown kind, which is then skipped.
        std::unique_ptr<Adapter> made;
        Adapter* borrowed = nullptr;
        switch (special->kind) {
        case TwSpecialSignalGenerator: {
            auto adapter = std::make_unique<ParameterSignalGeneratorDescribed>();
            adapter->Bind(effect, host, static_cast<TwSignalGenerator*>(special->object),
                          special->editorSlot, special->name);
            made = std::move(adapter);
            break;
        }
        case TwSpecialADSR: {
            auto adapter = std::make_unique<ParameterADSRDescribed>();
            adapter->Bind(effect, host, static_cast<TwADSR*>(special->object), special->editorSlot,
                          special->name);
            made = std::move(adapter);
            break;
        }
        // The object pointer is untyped and the cast trusts the kind, so the effect must store a
        // pointer to the adapter base class here.
        case TwSpecialCustom:
            // The effect's own adapter: never deleted by the plug-in. A record without one
            // describes nothing.
            borrowed = static_cast<Adapter*>(special->object);
            if (borrowed != nullptr) {
                borrowed->SetOwned(false);
            }
            break;
        default:
            break;
        }
        Adapter* adapter = made != nullptr ? made.get() : borrowed;
        if (adapter == nullptr) {
            continue;
        }
        adapter->SetOwner(this);
        adapter->SetTemporary(dynamic);
        adapter->SetPrefix(prefix);
        adapter->SetBaseSection(special->section);
        adapter->SetCategory(special->category);
        // Special adapters are not entered in the index map, so Find answers only for adapters
        // made from records.
        AddAutomationAdapter(adapter);
        made.release(); // owned by the plug-in (null for a borrowed adapter)
    }
    UpdateAutomationAdapters();
}

// Holds the same lock under which TwParameterChangeRoute reads the adapter list, so that scan
// cannot run in the middle of the renumbering.
void TwAudioPlugin::UpdateTemporaryAutomationAdapters() {
    // The effect adapter rebuilds a dynamic effect's adapters with CreateParameters (it keeps
    // the host, effect and index map); here the plug-in only renumbers what it holds.
    TwLocker locker(processingLock);
    UpdateAutomationAdapters();
}
