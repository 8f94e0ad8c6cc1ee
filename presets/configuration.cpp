// Reading and writing "GlobalConfiguration.xml" and "TwPluginConfiguration.xml" and their keys.
#include "presets/configuration.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

// More decimal digits than this cannot be a valid editor dimension.
constexpr int MaxDimensionDigits = 5;

TwDocumentFileState LoadConfigurationFile(const TwString& path, TwXMLItem& item) {
    const TwDocumentFileState state = LoadDocumentFile(path, item);
    // Missing and Damaged are treated alike here. A loaded document keeps the root name found in
    // the file until SaveConfigurationFile renames it.
    if (state != TwDocumentFileState::Loaded) {
        item.name = TwConfigurationRootName;
    }
    return state;
}

void SaveConfigurationFile(const TwString& path, TwXMLItem& item) {
    item.name = TwConfigurationRootName;
    SaveDocumentFile(item, path);
}

// Reads the decimal integer at the start of the text: false when there is none. nonZero tells
// whether any digit read is not 0, which stays right for numbers of any length.
static bool ReadLeadingInteger(const TwString& text, bool& nonZero) {
    // A minus sign is skipped but a plus sign is not, so "+1" has no leading integer.
    int start = 0;
    if (text.GetAt(0) == u'-') {
        start = 1;
    }
    int position = start;
    nonZero = false;
    // Only the presence of a nonzero digit is noted and no number is built up, so nothing can
    // overflow. The loop has no length check and relies on GetAt giving a non-digit at the end of
    // the text. For "-010x" it runs from 1 to 4 and nonZero becomes true.
    while (text.GetAt(position) >= u'0' && text.GetAt(position) <= u'9') {
        nonZero = nonZero || text.GetAt(position) != u'0';
        ++position;
    }
    // A lone "-" leaves position equal to start, which counts as no integer.
    return position > start;
}

// Text after the digits is ignored: "12abc" gives true, and "0x1" gives false whatever the
// default, because reading stops after the 0. "true" has no digits and gives the default.
static bool ReadFlagText(const TwXMLItem& configuration, const TwString& key, bool defaultValue,
                         bool trimmed) {
    const TwAttribute* attribute = configuration.FindAttribute(key);
    if (attribute == nullptr) {
        return defaultValue;
    }
    bool nonZero = false;
    if (!ReadLeadingInteger(trimmed ? attribute->value.Trimmed() : attribute->value, nonZero)) {
        return defaultValue;
    }
    return nonZero;
}

bool ReadConfigurationFlag(const TwXMLItem& configuration, const TwString& key, bool defaultValue) {
    return ReadFlagText(configuration, key, defaultValue, true);
}

bool ReadUntrimmedConfigurationFlag(const TwXMLItem& configuration, const TwString& key,
                                    bool defaultValue) {
    return ReadFlagText(configuration, key, defaultValue, false);
}

void WriteConfigurationFlag(TwXMLItem& configuration, const TwString& key, bool value) {
    // Both values start with a digit, so the trimmed and the untrimmed reader get the same flag
    // back.
    configuration.SetAttribute(key, value ? "1" : "0");
}

// ---------------------------------------------------------------------------------------------
// GlobalConfiguration.xml

TwString GetModuleDataPath(const TwString& moduleName) {
    // Only joins names; the folder is not created until something is saved into it.
    return CombinePath(
        CombinePath(GetSystemPath(TwSystemPathUserApplicationData), TwMakerFolderName), moduleName);
}

TwString GetGlobalConfigurationPath(const TwString& dataPath) {
    return CombinePath(dataPath, TwGlobalConfigurationFileName);
}

TwDocumentFileState LoadGlobalConfiguration(const TwString& path, TwXMLItem& item) {
    return LoadConfigurationFile(path, item);
}

void SaveGlobalConfiguration(const TwString& path, TwXMLItem& item) {
    SaveConfigurationFile(path, item);
}

// "My Shaper" gives "DefaultSizeMyShaper". Names that differ only in whitespace share one key.
TwString GetDefaultSizeKey(const TwString& pluginName) {
    TwString compactName = pluginName;
    compactName.RemoveWhitespace();
    return ConcatLiteral(TwDefaultSizeKeyPrefix, compactName);
}

// One component of a stored size: a decimal integer from 0 to TwMaxDefaultEditorDimension with
// blanks around it; false for anything else.
static bool ReadDimension(const TwString& text, int& value) {
    const TwString trimmed = text.Trimmed();
    int count = 0;
    const std::int64_t number = ParseInteger(trimmed, 10, &count);
    // The whole trimmed text must be the number, so "800px" fails. The digit limit turns away very
    // long numbers without relying on their parsed value; it also rejects "000800", which has six
    // digits. "16384" has five and just passes, while "16385" fails the range test.
    if (count == 0 || count != trimmed.GetLength() || count > MaxDimensionDigits || number < 0 ||
        number > TwMaxDefaultEditorDimension) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ReadDefaultEditorSize(const TwXMLItem& configuration, const TwString& pluginName, int& width,
                           int& height) {
    // Cleared first so that each early return leaves both at 0.
    width = 0;
    height = 0;
    const TwAttribute* attribute = configuration.FindAttribute(GetDefaultSizeKey(pluginName));
    if (attribute == nullptr) {
        return false;
    }
    const TwString& text = attribute->value;
    // The semicolon is tried only when there is no comma. The split is at the first separator, so
    // "800,600,5" leaves "600,5" as the height, which ReadDimension rejects.
    int separator = text.IndexOf(u',');
    if (separator < 0) {
        separator = text.IndexOf(u';');
    }
    if (separator < 0) {
        return false;
    }
    int storedWidth = 0;
    int storedHeight = 0;
    // Both parts go into locals, so "800,abc" does not leave a width of 800 behind. A height of 0
    // is accepted: "800,0" gives true, but "0,600" gives false.
    if (!ReadDimension(text.Substring(0, separator), storedWidth) ||
        !ReadDimension(text.Substring(separator + 1, TwString::WholeString), storedHeight) ||
        storedWidth <= 0) {
        return false;
    }
    width = storedWidth;
    height = storedHeight;
    return true;
}

static int LimitDimension(int value) {
    // -20 becomes 0 and 20000 becomes 16384, which keeps what is written within the range
    // ReadDimension accepts.
    return value < 0 ? 0
                     : (value > TwMaxDefaultEditorDimension ? TwMaxDefaultEditorDimension : value);
}

// A width of 0 or less is stored as 0, which ReadDefaultEditorSize then treats as no stored size.
void WriteDefaultEditorSize(TwXMLItem& configuration, const TwString& pluginName, int width,
                            int height) {
    TwString text = Int32ToString(LimitDimension(width));
    text.AppendLiteral(",");
    text.Append(Int32ToString(LimitDimension(height)));
    configuration.SetAttribute(GetDefaultSizeKey(pluginName), text);
}

TwString ReadEditorModeName(const TwXMLItem& configuration) {
    return configuration.GetAttribute(TwEditorModeKey).Trimmed();
}

void WriteEditorModeName(TwXMLItem& configuration, const TwString& modeName) {
    // Stored as given; blanks around the name are dropped only on reading.
    configuration.SetAttribute(TwEditorModeKey, modeName);
}

void StoreDefaultSettings(TwXMLItem& configuration, const TwXMLItem& settings) {
    TwXMLItem* stored = configuration.GetOrAddSubItem(TwDefaultSettingsKey);
    // The text alone holds the settings: a sub-tree an earlier version wrote goes.
    stored->ClearContent();
    // With the old attributes and sub-items gone and the text filled, ReadDefaultSettings takes
    // its decoding path.
    stored->StoreItemAsText(settings, true);
}

// Text takes precedence: attributes and sub-items count only when the text is empty. A missing
// element gives false silently, whereas a failed decoding is also reported.
bool ReadDefaultSettings(const TwXMLItem& configuration, TwXMLItem& settings) {
    const TwXMLItem* stored = configuration.FindSubItem(TwDefaultSettingsKey);
    if (stored == nullptr) {
        return false;
    }
    // Earlier versions kept the settings as the element's own attributes and sub-items.
    if (stored->text.IsEmpty() &&
        (stored->GetAttributeCount() != 0 || stored->GetSubItemCount() != 0)) {
        // The stored element is taken whole, so the settings item gets its name as well.
        settings.Assign(*stored);
        return true;
    }
    // Decoding into a separate item keeps the caller's settings intact if it fails halfway.
    TwXMLItem decoded;
    try {
        TwMemoryStream bytes;
        stored->ReadTextAsData(bytes, false);
        decoded.LoadCompressedOrPlain(bytes);
        // An item without a name means no element was read. Throwing inside the try sends this
        // case through the same report as a decoding failure.
        if (decoded.name.IsEmpty()) {
            TwThrowTranslated("The XML does not contain any elements.");
        }
    } catch (const TwException& exception) {
        TwString report("Could not read the default settings: ");
        report.Append(exception.GetMessage());
        ReportException(report);
        return false;
    }
    settings.Assign(decoded);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TwPluginConfiguration.xml

TwString GetPluginConfigurationPath() {
    return CombinePath(GetSystemPath(TwSystemPathUserApplicationData),
                       TwPluginConfigurationFileName);
}

TwDocumentFileState LoadPluginConfiguration(TwXMLItem& item) {
    TwString path;
    // Only the path lookup is guarded. The item still gets its root name, so callers can read
    // defaults from it as they would after a missing file.
    try {
        path = GetPluginConfigurationPath();
    } catch (const TwException&) {
        item.name = TwConfigurationRootName;
        return TwDocumentFileState::Missing;
    }
    return LoadConfigurationFile(path, item);
}

void SavePluginConfiguration(TwXMLItem& item) {
    // Unlike loading, saving lets a failed folder lookup reach the caller.
    SaveConfigurationFile(GetPluginConfigurationPath(), item);
}

// The file is read again on each call, with nothing cached. The load state can be ignored because
// a missing or damaged file leaves the new item without keys, which yields the default.
static bool LoadPluginFlag(const char* key, bool defaultValue) {
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    return ReadConfigurationFlag(configuration, key, defaultValue);
}

static void StorePluginFlag(const char* key, bool value) {
    TwXMLItem configuration;
    // Loading first preserves the other options: storing "ConfirmationEnabled" in a file with
    // Surround="1" writes both back. Saving an item with just this key would drop the rest.
    LoadPluginConfiguration(configuration);
    WriteConfigurationFlag(configuration, key, value);
    SavePluginConfiguration(configuration);
}

bool LoadSurroundSetting() {
    return LoadPluginFlag(TwSurroundKey, false);
}

void StoreSurroundSetting(bool enabled) {
    StorePluginFlag(TwSurroundKey, enabled);
}

bool LoadConfirmationEnabled() {
    // With a default of true, only a leading integer of zero switches this off: "0" gives false,
    // but "no" or an absent key gives true.
    return LoadPluginFlag(TwConfirmationEnabledKey, true);
}

void StoreConfirmationEnabled(bool enabled) {
    StorePluginFlag(TwConfirmationEnabledKey, enabled);
}
