// Parameters of the plug-in object: the automation adapter list and its numbering, access by flat
// index, lookup by identifier, and the smoothing of automated values between sub-blocks.
#include "plugin/audio_plugin.h"

#include "foundation/core/report.h"
#include "foundation/text/fuzzy_match.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_update_thread.h"
#include "plugin/value_text_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Changes of at most this much are not ramped; they add up until they pass it.
constexpr double SmoothingThreshold = 0.00001;
// SetParameterIfChanged ignores differences of at most this much.
constexpr double ParameterChangeThreshold = 1e-7;

// The prefix and the section joined by a space; either alone when the other is empty.
TwString CombinePrefixAndSection(const TwString& prefix, const TwString& section) {
    // Testing both sides first keeps a lone text free of a stray space. With both empty the result
    // is empty too, which GetParameterName relies on to return the bare name.
    if (prefix.IsEmpty()) {
        return section;
    }
    if (section.IsEmpty()) {
        return prefix;
    }
    TwString combined = prefix;
    combined.Append(" ");
    combined.Append(section);
    return combined;
}

} // namespace

// ---- the adapter list ----

TwAudioPlugin::AutomationAdapter* TwAudioPlugin::GetAutomationAdapter(int i) const noexcept {
    // A position outside the list gives null rather than an out-of-range read, so the smoothing
    // code can pass stored positions and test the result.
    return (i >= 0 && i < automationAdapters.Count()) ? automationAdapters[i] : nullptr;
}

// Maps a flat parameter number to its adapter and to the value's position inside it. The binary
// search needs the list in ascending order of first numbers. With adapters starting at 0, 4 and
// 10, index 5 ends on the second one with subIndex 1. subIndex has a meaning only when the result
// is not null.
TwAudioPlugin::AutomationAdapter*
TwAudioPlugin::FindAutomationAdapter(int index, int& subIndex) const noexcept {
    const int count = automationAdapters.Count();
    if (index < 0 || count == 0) {
        return nullptr;
    }
    // The last adapter whose first number is not above the index.
    int low = 0;
    int high = count - 1;
    int found = -1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (automationAdapters[middle]->GetFirstParameter() <= index) {
            // The search goes on to the right after a match, so among equal first numbers the last
            // adapter wins. An adapter without values shares its number with its successor: with
            // first numbers 0, 4, 4 and counts 4, 0, 3, index 5 has to land on the third.
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (found < 0) {
        return nullptr;
    }
    AutomationAdapter* adapter = automationAdapters[found];
    subIndex = index - adapter->GetFirstParameter();
    // The search accepts every number from the adapter's start upwards, so the end is checked
    // here: index 12 is refused when the last adapter starts at 10 and has 2 values.
    if (subIndex >= adapter->GetValueCount()) {
        return nullptr;
    }
    return adapter;
}

// Numbers the adapter at once, so FindAutomationAdapter can reach it straight away. The parameter
// totals and the smoothing table take it in only at the next UpdateAutomationAdapters. A null
// adapter is ignored.
void TwAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter) {
    if (adapter == nullptr) {
        return;
    }
    // Numbered behind every adapter so far, so that sorting keeps the order of appending.
    int total = 0;
    for (AutomationAdapter* existing : automationAdapters) {
        total = std::max(total, existing->GetFirstParameter() + existing->GetValueCount());
    }
    TwLocker locker(processingLock);
    adapter->SetFirstParameter(total);
    automationAdapters.Add(adapter);
    // The identifier table stores flat indexes, so a change to the list makes the next
    // FindParameterByID rebuild it.
    identifierTableBuilt = false;
}

void TwAudioPlugin::AddTemporaryAutomationAdapter(AutomationAdapter* adapter) {
    if (adapter == nullptr) {
        return;
    }
    adapter->SetTemporary(true);
    AddAutomationAdapter(adapter);
}

// Brings everything derived from the adapter list up to date: first numbers without gaps, both
// totals and the smoothing tables. The processing lock is held throughout, because the smoothing
// of a block walks the same tables. Run it after adapters were added or removed, or when a value
// count or smoothed state has changed.
void TwAudioPlugin::UpdateAutomationAdapters() {
    TwGuardEntry("TwAudioPlugin::UpdateAutomationAdapters", [&] {
        TwLocker locker(processingLock);
        if (renumberingNeeded) {
            std::stable_sort(automationAdapters.begin(), automationAdapters.end(),
                             [](const AutomationAdapter* a, const AutomationAdapter* b) {
                                 return a->GetFirstParameter() < b->GetFirstParameter();
                             });
        }
        int total = 0;
        int visible = 0;
        for (AutomationAdapter* adapter : automationAdapters) {
            adapter->SetFirstParameter(total);
            total += adapter->GetValueCount();
            if (!adapter->IsTemporary()) {
                visible += adapter->GetValueCount();
            }
        }
        // The total covers temporary adapters and the visible count does not: 10 permanent and 3
        // temporary values give 13 and 10. Identifier lookup runs over the total, while
        // GetParameterCount reports the visible count.
        totalValueCount = total;
        visibleValueCount = visible;
        identifierTableBuilt = false;

        // The members are emptied first and the new tables are collected in locals, so an
        // exception from an adapter during the loop leaves empty tables, not half-filled ones.
        smoothingTable.Clear();
        smoothedEntries.Clear();
        smoothingRuns.Clear();
        smoothingValues.Clear();
        TwList<SmoothingEntry> table;
        TwList<int> smoothed;
        TwList<SmoothingRun> runs;
        int longestRun = 0;
        for (int a = 0; a < automationAdapters.Count(); ++a) {
            AutomationAdapter* adapter = automationAdapters[a];
            for (int v = 0; v < adapter->GetValueCount(); ++v) {
                SmoothingEntry entry;
                entry.adapterIndex = a;
                entry.valueIndex = v;
                entry.smoothed = adapter->IsSmoothed(v);
                // All three values start at the present one, so a rebuilt entry shows no
                // difference and does not ramp until its parameter changes again.
                entry.lastValue = adapter->GetValue(v);
                entry.target = entry.lastValue;
                entry.current = entry.lastValue;
                if (entry.smoothed) {
                    // A run covers one adapter's values from its first smoothed one to its last,
                    // so that InterpolationPrepare can fetch them in a single GetValues call.
                    // Unsmoothed values in between are fetched too: with values 1 and 3 smoothed,
                    // the run has firstValue 1 and count 3, but only two entries.
                    if (runs.IsEmpty() || runs[runs.Count() - 1].adapterIndex != a) {
                        SmoothingRun run;
                        run.adapterIndex = a;
                        run.firstValue = v;
                        run.firstEntry = smoothed.Count();
                        runs.Add(run);
                    }
                    SmoothingRun& run = runs[runs.Count() - 1];
                    run.count = v - run.firstValue + 1;
                    run.endEntry = smoothed.Count() + 1;
                    longestRun = std::max(longestRun, run.count);
                    // smoothedEntries holds positions in the full table, so the position is taken
                    // before the entry itself is added below.
                    smoothed.Add(table.Count());
                }
                table.Add(entry);
            }
        }
        // When nothing is smoothed the tables stay empty, and the loops of the interpolation
        // methods have nothing to visit. Otherwise the value buffer gets the length of the longest
        // run, so one buffer serves each run in turn.
        if (!smoothed.IsEmpty()) {
            smoothingTable = std::move(table);
            smoothedEntries = std::move(smoothed);
            smoothingRuns = std::move(runs);
            for (int i = 0; i < longestRun; ++i) {
                smoothingValues.Add(0.0);
            }
        }
    });
}

void TwAudioPlugin::DestroyTemporaryAutomationAdapters() {
    TwGuardEntry("TwAudioPlugin::DestroyTemporaryAutomationAdapters", [&] {
        // A posted update may name adapters about to go.
        if (automationUpdateThread) {
            automationUpdateThread->CancelPendingUpdate();
        }
        {
            TwLocker locker(processingLock);
            identifierTableBuilt = false;
            // Going backwards keeps the positions still to be visited valid, since a removal
            // shifts only the elements behind it.
            for (int i = automationAdapters.Count() - 1; i >= 0; --i) {
                AutomationAdapter* adapter = automationAdapters[i];
                if (!adapter->IsTemporary()) {
                    continue;
                }
                automationAdapters.RemoveAt(i);
                // An adapter that is not owned is only taken off the list; its owner remains
                // responsible for deleting it.
                if (adapter->IsOwned()) {
                    delete adapter;
                }
            }
        }
        // The smoothing table holds adapter positions: renumber so that none is stale.
        UpdateAutomationAdapters();
    });
}

void TwAudioPlugin::DeleteAutomationAdapters() noexcept {
    for (AutomationAdapter* adapter : automationAdapters) {
        if (adapter->IsOwned()) {
            delete adapter;
        }
    }
    automationAdapters.Clear();
    smoothingTable.Clear();
    smoothedEntries.Clear();
    smoothingRuns.Clear();
    smoothingValues.Clear();
}

// ---- access by flat index ----

int TwAudioPlugin::GetParameterCount() {
    // Values of temporary adapters are left out of this count, yet their flat indexes still work
    // in the access methods below.
    return visibleValueCount;
}

void TwAudioPlugin::SetParameter(int index, double value, int flags) {
    TwGuardEntry("TwAudioPlugin::SetParameter", [&] {
        // A NaN is dropped here and other values are clamped to 0 to 1, so adapters receive only
        // normalised values from this method. An unknown index is ignored.
        if (!TwSanitizeNormalized(value)) {
            return;
        }
        // A block reads the values: writes wait for it (the lock is re-entrant for the block).
        TwLocker locker(processingLock);
        int sub = 0;
        if (AutomationAdapter* adapter = FindAutomationAdapter(index, sub)) {
            adapter->SetValue(sub, value, flags != 0);
        }
    });
}

void TwAudioPlugin::SetParameterIfChanged(int index, double value, int flags) {
    TwGuardEntry("TwAudioPlugin::SetParameterIfChanged", [&] {
        if (!TwSanitizeNormalized(value)) {
            return;
        }
        TwLocker locker(processingLock);
        int sub = 0;
        if (AutomationAdapter* adapter = FindAutomationAdapter(index, sub)) {
            // The comparison and the write share one lock, so no other holder of it can change the
            // value in between. With 0.5 stored, 0.50000005 is ignored and 0.5000002 is written.
            if (std::fabs(adapter->GetValue(sub) - value) > ParameterChangeThreshold) {
                adapter->SetValue(sub, value, flags != 0);
            }
        }
    });
}

double TwAudioPlugin::GetParameter(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameter",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetValue(sub) : 0.0;
        },
        0.0);
}

TwString TwAudioPlugin::GetParameterName(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterName",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            if (adapter == nullptr) {
                return TwString();
            }
            TwString name = adapter->GetName(sub);
            // The full name is built as prefix, section and name, with empty parts leaving no
            // extra space: "A", "B" and "C" give "A B C", and without a section "A C".
            TwString section =
                CombinePrefixAndSection(adapter->GetPrefix(), adapter->GetSection(sub));
            if (section.IsEmpty()) {
                return name;
            }
            section.Append(" ");
            section.Append(name);
            return section;
        },
        TwString());
}

TwString TwAudioPlugin::GetParameterID(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterID",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            if (adapter == nullptr) {
                return TwString();
            }
            // The adapter's own identifier may already contain its section, so only the prefix is
            // added here. FindParameterByID compares against this exact text, so a change to its
            // form changes which identifiers are found.
            if (adapter->GetPrefix().IsEmpty()) {
                return adapter->GetID(sub);
            }
            TwString id = adapter->GetPrefix();
            id.Append(" ");
            id.Append(adapter->GetID(sub));
            return id;
        },
        TwString());
}

TwString TwAudioPlugin::GetParameterSection(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterSection",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            if (adapter == nullptr) {
                // An index without an adapter falls back to the parameter label instead of an
                // empty text, unlike the other text getters here.
                return GetParameterLabel(index);
            }
            return CombinePrefixAndSection(adapter->GetPrefix(), adapter->GetSection(sub));
        },
        TwString());
}

TwString TwAudioPlugin::GetParameterNameWithoutSection(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterNameWithoutSection",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetNameWithoutSection(sub) : TwString();
        },
        TwString());
}

TwString TwAudioPlugin::GetParameterValueName(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterValueName",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetValueName(sub) : TwString();
        },
        TwString());
}

TwString TwAudioPlugin::GetParameterValueNameFrom01(int index, double value) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterValueNameFrom01",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            if (adapter == nullptr || !TwSanitizeNormalized(value)) {
                return TwString();
            }
            return adapter->GetValueNameFrom01(sub, value);
        },
        TwString());
}

double TwAudioPlugin::ParseParameterValueName(int index, const TwString& text) {
    return TwGuardEntry(
        "TwAudioPlugin::ParseParameterValueName",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            if (adapter == nullptr) {
                return 0.0;
            }
            // The adapter's own reading stands where it shows the text; other texts the
            // parameter shows (list names, "On", "silence", "20.0 kHz") are found among its
            // texts.
            double parsed = adapter->ParseValueName(sub, text);
            // NaN stands for "no usable reading" and is passed on to the text search. A numeric
            // reading outside the range is clamped, so 20 becomes 1.0 before the search sees it.
            if (!TwSanitizeNormalized(parsed)) {
                parsed = std::numeric_limits<double>::quiet_NaN();
            }
            // The source gives the search the parameter's display text for any normalised value,
            // its present value and its step count, with a negative count raised to 0. The lambda
            // holds the bare adapter pointer, so the source must not outlive this call.
            const TwValueTextSource source{
                [adapter, sub](double x) { return adapter->GetValueNameFrom01(sub, x); },
                adapter->GetValue(sub), std::max(adapter->GetStepCount(sub), 0)};
            double value = TwFindValueOfText(source, text, parsed);
            // A search result of NaN becomes 0.0, the same answer as for an unknown index.
            return TwSanitizeNormalized(value) ? value : 0.0;
        },
        0.0);
}

TwString TwAudioPlugin::GetParameterUnitsName(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterUnitsName",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetUnitsName(sub) : TwString();
        },
        TwString());
}

int TwAudioPlugin::GetParameterType(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterType",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetType(sub) : 0;
        },
        0);
}

double TwAudioPlugin::GetParameterDefaultValue(int index) {
    return TwGuardEntry(
        "TwAudioPlugin::GetParameterDefaultValue",
        [&] {
            int sub = 0;
            AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
            return adapter != nullptr ? adapter->GetDefaultValue(sub) : 0.0;
        },
        0.0);
}

void TwAudioPlugin::SendAllParameters() {
    TwGuardEntry("TwAudioPlugin::SendAllParameters", [&] {
        // Only the visible count is walked, in ascending order, and each value is read just before
        // it is sent.
        const int count = GetParameterCount();
        for (int index = 0; index < count; ++index) {
            SendAutomation(index, GetParameter(index));
        }
    });
}

// ---- lookup by identifier ----

void TwAudioPlugin::BuildIdentifierTable() {
    for (TwList<IdentifierEntry>& bucket : identifierBuckets) {
        bucket.Clear();
    }
    // Temporary adapters' values are entered as well. Equal identifiers fall into the same bucket
    // in index order, so a lookup finds the lowest index.
    for (int index = 0; index < totalValueCount; ++index) {
        IdentifierEntry entry;
        entry.identifier = GetParameterID(index);
        entry.index = index;
        identifierBuckets[entry.identifier.GetHash() % IdentifierBucketCount].Add(entry);
    }
    // Set last, so that an exception while filling leaves the table marked as not built and the
    // next lookup starts again from cleared buckets.
    identifierTableBuilt = true;
}

int TwAudioPlugin::FindParameterByID(const TwString& identifier) {
    return TwGuardEntry(
        "TwAudioPlugin::FindParameterByID",
        [&] {
            // Lookup goes from strict to loose: the exact identifier, the same text behind "Band 1
            // ", then the best fuzzy score. The result is never negative; 0 is returned for an
            // empty identifier and when no candidate scores.
            if (identifier.IsEmpty()) {
                return 0;
            }
            if (!identifierTableBuilt) {
                BuildIdentifierTable();
            }
            auto lookUp = [&](const TwString& wanted) {
                for (const IdentifierEntry& entry :
                     identifierBuckets[wanted.GetHash() % IdentifierBucketCount]) {
                    if (TwString::Compare(entry.identifier, wanted) == 0) {
                        return entry.index;
                    }
                }
                return -1;
            };
            int found = lookUp(identifier);
            if (found >= 0) {
                return found;
            }
            // Lets an identifier without a band number reach the first band: "Gain" is tried as
            // "Band 1 Gain" before any fuzzy matching.
            found = lookUp(ConcatLiteral("Band 1 ", identifier));
            if (found >= 0) {
                return found;
            }
            int best = 0;
            int bestScore = 0;
            // Index 0 is already the fallback, so scoring starts at 1. The strict comparison keeps
            // the lowest index among equal scores.
            for (int index = 1; index < totalValueCount; ++index) {
                const int score = MatchScore(identifier, GetParameterID(index));
                if (score > bestScore) {
                    bestScore = score;
                    best = index;
                }
            }
            return best;
        },
        0);
}

// ---- smoothing (audio thread, processing lock held) ----

bool TwAudioPlugin::InterpolationPrepare(int frames) {
    // Starts the ramps of a block. The adapters already hold the new values; these are read as
    // targets, and the moving parameters are then set back to where the last block ended. After a
    // true result InterpolationFinish has to run, or the adapters keep an intermediate value that
    // the next call would take for the target.
    return TwGuardEntry(
        "TwAudioPlugin::InterpolationPrepare",
        [&] {
            // The first block has no earlier value to ramp from, so the present values become the
            // starting points and nothing moves.
            if (smoothingFirstBlock) {
                smoothingFirstBlock = false;
                for (SmoothingEntry& entry : smoothingTable) {
                    AutomationAdapter* adapter = GetAutomationAdapter(entry.adapterIndex);
                    if (adapter != nullptr) {
                        entry.lastValue = adapter->GetValue(entry.valueIndex);
                    }
                }
                return false;
            }
            bool anyMoving = false;
            for (const SmoothingRun& run : smoothingRuns) {
                AutomationAdapter* adapter = GetAutomationAdapter(run.adapterIndex);
                if (adapter != nullptr) {
                    adapter->GetValues(run.firstValue, run.count, &smoothingValues[0]);
                }
                for (int e = run.firstEntry; e < run.endEntry; ++e) {
                    SmoothingEntry& entry = smoothingTable[smoothedEntries[e]];
                    if (adapter == nullptr) {
                        entry.moving = false;
                        continue;
                    }
                    // The buffer begins at the run's first value, so the offset is relative to it:
                    // value 3 of a run starting at 1 is read from slot 2.
                    entry.target = smoothingValues[entry.valueIndex - run.firstValue];
                    entry.moving = std::fabs(entry.target - entry.lastValue) > SmoothingThreshold;
                    anyMoving = anyMoving || entry.moving;
                }
            }
            // lastValue is left alone here, so a change met in a block of one frame is still
            // ramped by the next longer block. Returning early also keeps the division by frames
            // below away from zero.
            if (!anyMoving || frames <= 1) {
                for (int i : smoothedEntries) {
                    smoothingTable[i].moving = false;
                }
                return false;
            }
            for (int i : smoothedEntries) {
                SmoothingEntry& entry = smoothingTable[i];
                // This adapter was not set back and already holds its target, so only the
                // remembered value has to catch up.
                if (!entry.moving) {
                    entry.lastValue = entry.target;
                    continue;
                }
                // The step is per frame: from 0.2 to 0.6 over 400 frames it is 0.001.
                entry.step = (entry.target - entry.lastValue) / frames;
                entry.current = entry.lastValue;
                // No null test is needed, because the loop above clears moving for entries whose
                // adapter is gone.
                AutomationAdapter* adapter = GetAutomationAdapter(entry.adapterIndex);
                adapter->SetSmoothing(entry.valueIndex, true);
                adapter->SetValue(entry.valueIndex, entry.current, true);
            }
            OnParameterValuesChanged();
            return true;
        },
        false);
}

void TwAudioPlugin::InterpolationProcess(int frames) {
    TwGuardEntry("TwAudioPlugin::InterpolationProcess", [&] {
        for (int i : smoothedEntries) {
            SmoothingEntry& entry = smoothingTable[i];
            if (!entry.moving) {
                continue;
            }
            // Advances by the length of the sub-block: with a step of 0.001, 100 frames take 0.2
            // to 0.3. The sub-block lengths should add up to the frames given to
            // InterpolationPrepare for the ramp to end at its target.
            entry.current += frames * entry.step;
            if (AutomationAdapter* adapter = GetAutomationAdapter(entry.adapterIndex)) {
                adapter->SetValue(entry.valueIndex, entry.current, true);
            }
        }
        OnParameterValuesChanged();
    });
}

void TwAudioPlugin::InterpolationFinish() {
    TwGuardEntry("TwAudioPlugin::InterpolationFinish", [&] {
        for (int i : smoothedEntries) {
            SmoothingEntry& entry = smoothingTable[i];
            // Done for entries at rest too, so the next block measures its changes from the values
            // that hold now.
            entry.lastValue = entry.target;
            if (!entry.moving) {
                continue;
            }
            entry.moving = false;
            if (AutomationAdapter* adapter = GetAutomationAdapter(entry.adapterIndex)) {
                adapter->SetSmoothing(entry.valueIndex, false);
                // Writes the exact target rather than the summed value, which removes the rounding
                // error of the steps. Smoothing is switched off first, so this write arrives as an
                // ordinary one.
                adapter->SetValue(entry.valueIndex, entry.target, true);
            }
        }
        OnParameterValuesChanged();
    });
}
