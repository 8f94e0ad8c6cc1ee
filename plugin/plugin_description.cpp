// The effect's description: the records in use and the release of the dynamic record lists.
#include "plugin/plugin_description.h"

#include "plugin/parameter_description.h"

// Both loops run whatever the flags say, so entries put into a list while FlagDynamicParameters is
// clear are released too.
TwPluginDescription::~TwPluginDescription() {
    for (int index = 0; index < recordList.Count(); ++index) {
        delete recordList[index];
    }
    for (int index = 0; index < specialList.Count(); ++index) {
        delete specialList[index];
    }
}

int TwPluginDescription::GetRecordCount() const noexcept {
    if (IsDynamic()) {
        return recordList.Count();
    }
    // A null array or a negative count reads as 0, which makes GetRecord turn down each index
    // before it touches the array.
    return records != nullptr && recordCount > 0 ? recordCount : 0;
}

TwParameterDescription* TwPluginDescription::GetRecord(int index) const noexcept {
    if (index < 0 || index >= GetRecordCount()) {
        return nullptr;
    }
    // A list entry can itself be null, whereas an array slot yields a real address, so callers
    // test the result even for a valid index.
    return IsDynamic() ? recordList[index] : &records[index];
}

int TwPluginDescription::GetSpecialCount() const noexcept {
    if (IsDynamic()) {
        return specialList.Count();
    }
    return specials != nullptr && specialCount > 0 ? specialCount : 0;
}

TwSpecialParameterDescription* TwPluginDescription::GetSpecial(int index) const noexcept {
    if (index < 0 || index >= GetSpecialCount()) {
        return nullptr;
    }
    return IsDynamic() ? specialList[index] : &specials[index];
}
