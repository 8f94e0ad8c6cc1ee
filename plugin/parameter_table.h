// The parameter table builder's helpers: the index map from record index to automation adapter,
// the search of adapters by first parameter number and the small text operations around them.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "plugin/audio_plugin.h"
#include "plugin/plugin_description.h"

class TwPluginHost;

#include <cstdint>

// One pair of the index map.
struct TwParameterIndexEntry {
    std::int32_t recordIndex = 0;
    TwAudioPlugin::AutomationAdapter* adapter = nullptr;
};

// Inserts the entry before the first one whose record index is >= its own, else appends;
// returns its position.
int TwInsertSortedIndexEntry(TwList<TwParameterIndexEntry>& list,
                             const TwParameterIndexEntry& entry);

// The effect adapter's map from a record index to the adapter built for it: the pair for record
// i lives in list i mod 8, each list sorted by record index.
class TwParameterIndexMap {
public:
    static constexpr int ListCount = 8;

    TwParameterIndexMap() = default;
    TwParameterIndexMap(const TwParameterIndexMap&) = delete;
    TwParameterIndexMap& operator=(const TwParameterIndexMap&) = delete;

    // Empties every list (arrays freed) and sets the total to 0.
    void Clear() noexcept;
    void Insert(int recordIndex, TwAudioPlugin::AutomationAdapter* adapter);
    // The adapter of the record, null when none (a negative index included).
    TwAudioPlugin::AutomationAdapter* Find(int recordIndex) const noexcept;
    int GetTotalCount() const noexcept { return totalCount; }
    const TwList<TwParameterIndexEntry>& GetList(int list) const noexcept {
        return lists[list & (ListCount - 1)];
    }

private:
    TwList<TwParameterIndexEntry> lists[ListCount];
    int totalCount = 0;
};

// Binary search over adapters sorted by first parameter number: the position of the adapter
// whose first number equals `number`; otherwise the neighbour below it (preferUpper false: the
// last adapter whose first number is below) or above it (preferUpper true: the first whose
// first number is above). -1 when the range is empty, too long for an int position, or has no
// such neighbour.
int TwFindAdapterByFirstParameter(TwAudioPlugin::AutomationAdapter* const* adapters, int count,
                                  int number, bool preferUpper) noexcept;

// "a - b"; a alone when b is empty, b alone when a is empty.
TwString TwJoinWithDash(const TwString& first, const TwString& second);

// Copies 8-bit text (widened unit by unit) into a caller's fixed UTF-16 buffer: at most
// maxLength units (a negative limit: no limit) and never more than capacity - 1, followed by a
// terminator. A capacity below 1 or a null buffer writes nothing; a null text writes "".
// Returns the units written before the terminator.
int TwCopyTextToUnits(char16_t* buffer, int capacity, const char* text,
                      int maxLength = -1) noexcept;
// The same for a TwString (its units, or its literal widened).
int TwCopyTextToUnits(char16_t* buffer, int capacity, const TwString& text,
                      int maxLength = -1) noexcept;

// Resizes a list of strings to n items: dropped strings are released, new ones are empty.
void TwResizeStringList(TwList<TwString>& list, int count);

// What the effect adapter does when its effect reports a change of its parameter set. The effect
// sends these as host codes 4 to 7 on its own thread.
class TwParameterNotificationTarget {
public:
    // Code 4: drop the temporary automation adapters.
    virtual void OnDropTemporaryParameters() = 0;
    // Code 5: rebuild the adapters of a dynamic effect (CreateParameters with the new lists).
    virtual void OnParameterSetChanged() = 0;
    // Code 6: reconnect every adapter's control events (dynamic effects).
    virtual void OnReconnectParameters() = 0;
    // Code 7: take over the effect's current largest block length.
    virtual void OnEffectBlockLengthChanged() = 0;
    // Code 3 (value 1 = a record index): the effect changed that parameter itself. Any thread,
    // the audio thread included: no lock, no allocation. A value that is no record index of the
    // effect's table is ignored. Nothing in the base.
    virtual void OnEffectChangedParameter(std::intptr_t recordIndex) { (void)recordIndex; }
    // The table's editor description was bound with the callbacks (its id is set): the target
    // keeps it in its list of such objects. Nothing in the base.
    virtual void OnEditorDescriptionBound(TwParameterEditorDescription& description) {
        (void)description;
    }

protected:
    TwParameterNotificationTarget() = default;
    TwParameterNotificationTarget(const TwParameterNotificationTarget&) = default;
    TwParameterNotificationTarget& operator=(const TwParameterNotificationTarget&) = default;
    ~TwParameterNotificationTarget() = default;
};

// Installs host callbacks 4 to 7, each of which finds the target as the owner registered under
// key 0 (TwPluginHost::AdapterOwnerKey) and calls its operation; registers the target there
// unless it already is. When the host's parameter table has an editor description, `id` is
// stored in it and the target is told (OnEditorDescriptionBound). The target must outlive the
// host's use of the callbacks (the effect adapter owns the host).
void TwAttachParameterCallbacks(TwPluginHost& host, TwParameterNotificationTarget& target,
                                int id = -1);
// The target registered under key 0; null when none.
TwParameterNotificationTarget* TwFindParameterNotificationTarget(TwPluginHost& host) noexcept;
