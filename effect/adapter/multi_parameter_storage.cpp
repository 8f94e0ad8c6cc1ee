// The multiparameters' stored form: one routine per object serves storing and loading, inside the
// plug-in state ("MultiParameters") and on the clipboard ("MultiParameter").
#include "effect/adapter/multi_parameter_storage.h"

#include "effect/adapter/midi_controller_storage.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "streams/clipboard.h"
#include "xml/store_context.h"
#include "xml/xml_clipboard.h"
#include "xml/xml_item.h"

#include <atomic>
#include <cmath>

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using MultiParameter = Adapter::TwMultiParameter;
using Target = Adapter::TwParameterToEdit;

namespace {

// Numbers within this distance of their defaults are not written.
constexpr double StoredEqualityTolerance = 1e-50;
// The constants from here on are file format as much as defaults: a number equal to its default is
// left out on storing and filled in from the same constant on loading. Changing one changes the
// meaning of states already saved without that attribute.
constexpr double DefaultTargetValue = 0.5;
// Differs from the 0.5 that a fresh target's MaxValue starts with, so an untouched target writes
// its "MaxValue" explicitly and reads back 0.5, not 1.
constexpr double DefaultStoredMaxValue = 1.0; // a target element without "MaxValue" reads 1
constexpr double DefaultRange = 1.0;
constexpr double DefaultSwitchTime = 1.0;
constexpr double LongestSwitchTime = 60.0;
constexpr double DefaultMultiParameterValue = 0.5;

std::atomic<TwClipboardFormatRegistrar> formatRegistrar{nullptr};

// Removing the attribute, instead of just not writing it, also clears a text left on an item that
// is used again.
void StoreText(TwXMLItem& item, const char* name, const TwString& text) {
    if (text.IsEmpty()) {
        item.RemoveAttribute(name);
    } else {
        item.SetAttribute(name, text);
    }
}

// Sets both fields so that the smoothed value does not lag behind a loaded one.
void SetFloatValue(TwParameterDescription& record, double value) noexcept {
    record.floating.value = value;
    record.floating.smoothedValue = value;
}

} // namespace

// Storing and loading share this routine, so an attribute added to one half needs its counterpart
// in the other. The learning fields and boundValue are not part of the stored form.
void TwStoreParameterToEdit(Target& target, TwStoreContext& context, TwAudioPlugin* plugin) {
    TwXMLItem& item = *context.item;
    if (context.storing) {
        // Enabled is the default and is expressed by absence; only a disabled target carries the
        // attribute, with the value 0.
        if (target.ParameterEnabled) {
            item.RemoveAttribute("ParameterEnabled");
        } else {
            item.SetAttributeInt("ParameterEnabled", 0);
        }
        item.SetAttribute("ParameterName", target.ParameterName);
        TwStoreDoubleUnlessDefault(item, "Value", target.Value.floating.value, DefaultTargetValue,
                                   StoredEqualityTolerance);
        TwStoreDoubleUnlessDefault(item, "MaxValue", target.MaxValue.floating.value,
                                   DefaultStoredMaxValue, StoredEqualityTolerance);
        TwStoreDoubleUnlessDefault(item, "Range", target.Range.floating.value, DefaultRange,
                                   StoredEqualityTolerance);
        item.SetAttributeInt("FullRange", target.FullRange);
        TwStoreFlag(item, "Invert", target.Invert);
        TwStoreFlag(item, "UseFirstRange", target.UseFirstRange);
        TwStoreFlag(item, "ShapeEnabled", target.ShapeEnabled);
        TwStoreContext shapeContext(true, item.AddSubItem("Shape"));
        target.Shape.StoreSettings(shapeContext);
        return;
    }
    TwLoadFlag(item, "ParameterEnabled", target.ParameterEnabled, true);
    target.ParameterName = item.GetAttribute("ParameterName");
    // The identifier is what the state stores; the index is looked up again on each load because
    // it can differ between parameter layouts.
    target.parameter = plugin != nullptr ? plugin->FindParameterByID(target.ParameterName) : 0;
    // Each number is read into a copy first: a damaged text keeps the record as it is.
    double number = target.Value.floating.value;
    if (TwLoadDouble(item, "Value", number, DefaultTargetValue, 0.0, 1.0)) {
        SetFloatValue(target.Value, number);
    }
    number = target.MaxValue.floating.value;
    if (TwLoadDouble(item, "MaxValue", number, DefaultStoredMaxValue, 0.0, 1.0)) {
        SetFloatValue(target.MaxValue, number);
    }
    number = target.Range.floating.value;
    if (TwLoadDouble(item, "Range", number, DefaultRange, 0.0, 1.0)) {
        SetFloatValue(target.Range, number);
    }
    // The limits are those of the range modes, 0 to RangeModeCount - 1, and an element without the
    // attribute reads as RangeUpAndDown.
    TwLoadInt(item, "FullRange", target.FullRange, Adapter::RangeUpAndDown, 0,
              Adapter::RangeModeCount - 1);
    TwLoadFlag(item, "Invert", target.Invert, false);
    TwLoadFlag(item, "UseFirstRange", target.UseFirstRange, false);
    // The shape is optional on loading. A target just appended then keeps the straight line with
    // ShapeEnabled false from its constructor.
    TwXMLItem* const shape = item.FindSubItem("Shape");
    if (shape == nullptr) {
        return; // the entry keeps its shape and ShapeEnabled
    }
    TwLoadFlag(item, "ShapeEnabled", target.ShapeEnabled, false);
    TwStoreContext shapeContext(false, shape);
    target.Shape.StoreSettings(shapeContext);
    // Map evaluates ShapeComputer, not Shape, so without this the target would go on using the
    // curve from before the load.
    target.RebuildShape();
}

// Loads in place and keeps this object and its first target object, since automation adapters
// point at their records. The lock is held throughout, because the target list is shorter or
// longer than the stored one while it is being rebuilt.
void MultiParameter::Store(TwStoreContext& context) {
    TwXMLItem& item = *context.item;
    // Re-entrant: the clipboard routines already hold it.
    TwLocker locker(MultiParameterLock());
    if (context.storing) {
        StoreText(item, "Name", Name);
        TwStoreFlag(item, "Enabled", EnabledRecord.switchValues.value != 0);
        StoreText(item, "Group", Group);
        StoreText(item, "Info", Info);
        // A Mode outside the known modes is written under the name of the normal mode, so the name
        // lookup only gets a valid index. ValueMode below is treated alike and falls back to
        // percent.
        item.SetAttribute("Mode", Adapter::GetMultiParameterModeName(
                                      Mode >= 0 && Mode < Adapter::MultiParameterModeCount
                                          ? Mode
                                          : Adapter::MultiParameterNormal));
        item.SetAttribute("ValueMode",
                          Adapter::GetMultiParameterValueModeName(
                              ValueMode >= 0 && ValueMode < Adapter::MultiParameterValueModeCount
                                  ? ValueMode
                                  : Adapter::MultiParameterValuePercents));
        TwStoreDoubleUnlessDefault(item, "SwitchTime", SwitchTimeRecord.floating.value,
                                   DefaultSwitchTime, StoredEqualityTolerance);
        // Written even when it equals the default: on loading a missing "Value" means "keep the
        // current value", so leaving it out would lose the 0.5.
        item.SetAttributeExactDouble("Value", ValueRecord.floating.value);
        TwStoreDoubleUnlessDefault(item, "DefaultValue", ValueRecord.floating.defaultValue,
                                   DefaultMultiParameterValue, StoredEqualityTolerance);
        // The list is never empty, so at least one "Parameter" element is written. Loading relies
        // on this to tell the current form from the older one.
        for (int index = 0; index < GetTargetCount(); ++index) {
            TwStoreContext targetContext(true, item.AddSubItem("Parameter"));
            TwStoreParameterToEdit(*GetTarget(index), targetContext, plugin);
        }
        return;
    }

    Name = item.GetAttribute("Name");
    bool enabled = false;
    TwLoadFlag(item, "Enabled", enabled, false);
    // The record holds the switch as a number, so the flag is loaded into a local bool and
    // converted.
    EnabledRecord.switchValues.value = enabled ? 1 : 0;
    Group = item.GetAttribute("Group");
    Info = item.GetAttribute("Info");
    Mode = Adapter::ParseMultiParameterModeName(item.GetAttribute("Mode"));
    ValueMode = Adapter::ParseMultiParameterValueModeName(item.GetAttribute("ValueMode"));
    double number = SwitchTimeRecord.floating.value;
    if (TwLoadDouble(item, "SwitchTime", number, DefaultSwitchTime, 0.0, LongestSwitchTime)) {
        SetFloatValue(SwitchTimeRecord, number);
    }
    // An absent "Value" keeps the current value, like a damaged one.
    number = ValueRecord.floating.value;
    // FindAttribute separates "absent" from "present", which the default passed to TwLoadDouble
    // could not do for the caller.
    if (item.FindAttribute("Value") != nullptr &&
        TwLoadDouble(item, "Value", number, number, 0.0, 1.0)) {
        SetFloatValue(ValueRecord, number);
    }
    number = ValueRecord.floating.defaultValue;
    if (TwLoadDouble(item, "DefaultValue", number, DefaultMultiParameterValue, 0.0, 1.0)) {
        ValueRecord.floating.defaultValue = number;
    }

    {
        // Only the old first entry stays, as a placeholder for the stored ones to be appended
        // behind. With stored targets A and B the list goes from [old] to [old, A, B], and
        // RemoveAt(0) then copies A over old and drops the second entry, leaving [A, B] with the
        // first object still in place.
        RemoveFrom(1);
        TwXMLItemIterator parameters(&item, "Parameter");
        TwXMLItem* stored = parameters.Next();
        if (stored == nullptr) {
            // Older states keep the single target's keys on the multiparameter's element.
            TwStoreContext targetContext(false, &item);
            TwStoreParameterToEdit(First(), targetContext, plugin);
        } else {
            for (; stored != nullptr; stored = parameters.Next()) {
                Target* const target = AppendTarget();
                TwStoreContext targetContext(false, stored);
                TwStoreParameterToEdit(*target, targetContext, plugin);
            }
            // The first entry read replaces the old first entry, so the list equals the stored one.
            RemoveAt(0);
        }
        // Comes after the last removal, so it works on the final list of targets.
        ConnectCallbacks();
    }
    // A load ends a running learn; otherwise the next parameter change would alter the targets
    // just loaded.
    learning = false;
    ResetSwitch();
}

// Runs inside TwGuardEntry, so the return statements leave only the lambda. Nothing is stored or
// loaded when the feature is off, there is no item, or the first slot is still empty.
void Adapter::StoreMultiParameters(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters", [&] {
        if (!features.multiParameters || context.item == nullptr || !multiParameters[0]) {
            return;
        }
        // On loading, a missing element is created empty and goes through the same code, so a
        // state without multiparameters still runs Store for each one. Their ValueRecord values
        // stay, as "Value" is absent.
        TwXMLItem* const element = context.item->GetOrAddSubItem("MultiParameters");
        const TwString baseName("MultiParameter");
        for (int index = 0; index < MultiParameterCount; ++index) {
            if (!multiParameters[index]) {
                continue;
            }
            TwString name = baseName;
            // Element names count from 0 ("MultiParameter0"), unlike the names given to the
            // automation adapters, which start at 1. Saved states depend on this numbering.
            name.Append(Int64ToString(index));
            TwXMLItem* const item =
                context.storing ? element->AddSubItem(name) : element->GetOrAddSubItem(name);
            TwStoreContext itemContext(context.storing, item);
            multiParameters[index]->Store(itemContext);
        }
        // The editor refreshes its multiparameter buttons when it shows them; without an editor
        // there is nothing to refresh.
    });
}

// ---- clipboard ----

TwClipboardFormatRegistrar
SetClipboardFormatRegistrar(TwClipboardFormatRegistrar registrar) noexcept {
    // Answers the registrar installed before, so a caller can put it back later.
    return formatRegistrar.exchange(registrar);
}

void TwCopyMultiParameterToClipboard(TwClipboard& clipboard, std::uint32_t format,
                                     MultiParameter& multi) {
    // Taken here as well as in Store, so that the lock also covers the writing to the clipboard.
    TwLocker locker(MultiParameterLock());
    TwXMLItem root(TwMultiParameterClipboardRoot);
    TwStoreContext context(true, &root);
    multi.Store(context);
    SaveXMLToClipboard(clipboard, format, root);
}

void TwPasteMultiParameterFromClipboard(TwClipboard& clipboard, std::uint32_t format,
                                        MultiParameter& multi) {
    TwLocker locker(MultiParameterLock());
    TwXMLItem root;
    // Reads into a local tree first. An exception here leaves before Store has touched the
    // multiparameter.
    LoadXMLFromClipboard(clipboard, format, root);
    TwStoreContext context(false, &root);
    multi.Store(context);
}

namespace {

// The registrar is loaded once into a local, so the pointer tested is the one called even if
// another thread exchanges it in between.
std::uint32_t RegisteredFormat() {
    const TwClipboardFormatRegistrar registrar = formatRegistrar.load();
    if (registrar == nullptr) {
        TwThrowTranslated("Error opening system clipboard. ");
    }
    return registrar(TwMultiParameterClipboardFormatName);
}

TwClipboard& ProcessClipboard() {
    TwClipboard* const clipboard = GetClipboardService();
    if (clipboard == nullptr) {
        TwThrowTranslated("Error opening system clipboard. ");
    }
    return *clipboard;
}

} // namespace

void TwCopyMultiParameterToClipboard(MultiParameter& multi) {
    // The order in which the two arguments are evaluated is not fixed; both helpers throw the same
    // message, so the error does not depend on it.
    TwCopyMultiParameterToClipboard(ProcessClipboard(), RegisteredFormat(), multi);
}

void TwPasteMultiParameterFromClipboard(MultiParameter& multi) {
    TwPasteMultiParameterFromClipboard(ProcessClipboard(), RegisteredFormat(), multi);
}
