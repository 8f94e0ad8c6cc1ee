// Export and import of preset folders.
#include "presets/preset_folder_files.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "presets/exchange/preset_exchange.h"
#include "presets/preset_files.h"
#include "xml/document_file.h"
#include "xml/xml_item.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

// Export writes a folder element straight to a file, while import takes two calls that must run in
// order. The first loads the file into a private item, checks size, depth and element count,
// cleans the names and only then hands the tree over. The second puts that tree into the live
// document and saves it, undoing the change if the save fails. It repeats none of the checks, so
// it relies on a tree that the first call has prepared.
std::filesystem::path FileSystemPath(const TwString& path) {
    const TwCharBuffer bytes = path.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::filesystem::path()
               : std::filesystem::path(
                     std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize())));
}

// Counts the item itself plus its subtree, but stops once the limit is passed, so the result is at
// most limit + 1. With limit 2 and five childless children, the count goes 1, 2, 3 and the loop
// ends.
int CountElements(const TwXMLItem& item, int limit) {
    int count = 1;
    for (int i = 0; i < item.GetSubItemCount() && count <= limit; ++i) {
        count += CountElements(*item.GetSubItem(i), limit - count);
    }
    return count;
}

TwString CleanFolderName(const TwString& name) {
    TwString cleaned = TwCleanPresetName(name);
    TwString safe;
    for (int i = 0; i < cleaned.GetLength(); ++i) {
        const char16_t unit = cleaned[i] == u'/' || cleaned[i] == u'\\' ? u'_' : cleaned[i];
        safe = safe.Concat(TwString::FromChar(unit));
    }
    if (safe.IsEmpty() || safe == TwString(".") || safe == TwString("..")) {
        return safe.IsEmpty() ? TwString("Folder") : TwString("_");
    }
    return safe;
}

struct NameLess {
    bool operator()(const TwString& a, const TwString& b) const {
        return TwString::Compare(a, b) < 0;
    }
};

// The names of one level: each name handed out once, equal names (without case and accents)
// turned into "name (2)", "name (3)" ... The next number of every name is kept, so many equal
// names cost no repeated search.
class LevelNames {
public:
    // The loop skips numbers the file already uses: after "Lead" and "Lead (2)", a second "Lead"
    // becomes "Lead (3)".
    TwString Take(const TwString& name) {
        TwString unique = name;
        if (taken.count(unique) != 0) {
            int& next = nextNumber.try_emplace(name, 2).first->second;
            do {
                unique = name.Concat(" (").Concat(Int64ToString(next++)).Concat(")");
            } while (taken.count(unique) != 0);
        }
        taken.insert(unique);
        return unique;
    }

private:
    std::set<TwString, NameLess> taken;
    std::map<TwString, int, NameLess> nextNumber;
};

// Presets and folders have separate name sets, so a preset and a folder on one level may share a
// name. Each recursive call starts with new sets, which limits uniqueness to a single level.
void CleanLevel(TwXMLItem& item) {
    LevelNames presets;
    LevelNames folders;
    for (int i = 0; i < item.GetSubItemCount(); ++i) {
        TwXMLItem& child = *item.GetSubItem(i);
        if (TwString::Compare(child.name, "preset") == 0) {
            const TwAttribute* name = child.FindAttribute("name");
            if (name != nullptr) {
                TwString cleaned = TwCleanPresetName(name->value);
                if (cleaned.IsEmpty()) {
                    cleaned = "Preset";
                }
                child.SetAttribute("name", presets.Take(cleaned));
            }
        } else if (TwString::Compare(child.name, "Directory") == 0) {
            const TwAttribute* name = child.FindAttribute("Name");
            child.SetAttribute(
                "Name", folders.Take(CleanFolderName(name != nullptr ? name->value : TwString())));
            CleanLevel(child);
        }
    }
}

} // namespace

void TwExportPresetFolder(const TwXMLItem& folder, const TwString& path) {
    SaveDocumentFile(folder, path);
}

void TwReadPresetFolderFile(const TwString& path, TwXMLItem& loaded) {
    loaded.ClearContent();
    std::error_code error;
    const auto size = std::filesystem::file_size(FileSystemPath(path), error);
    // A failed size query is passed over here, so that a missing file gets its own message from
    // the load below.
    if (!error && size > static_cast<std::uintmax_t>(TwPresetFolderMaxFileBytes)) {
        TwThrowTranslated("The preset directory file is too large.");
    }
    TwXMLItem read;
    TwString failure;
    switch (LoadDocumentFile(path, read, &failure)) {
    case TwDocumentFileState::Missing:
        TwThrowTranslated("The preset directory file does not exist.");
    case TwDocumentFileState::Damaged:
        TwThrow(TranslateText("The preset directory file is damaged: ", "").Concat(failure));
    case TwDocumentFileState::Loaded:
        break;
    }
    // Depth is checked before the elements are counted, because CountElements and CleanLevel both
    // recurse once per level.
    if (read.CountLevels(TwPresetFolderMaxLevels) > TwPresetFolderMaxLevels) {
        TwThrowTranslated("The preset directory file is nested too deeply.");
    }
    if (CountElements(read, TwPresetFolderMaxElements) > TwPresetFolderMaxElements) {
        TwThrowTranslated("The preset directory file holds too many entries.");
    }
    CleanLevel(read);
    loaded.Assign(read);
}

void TwImportPresetFolder(TwXMLItem& folder, const TwXMLItem& loaded, TwXMLItem& document,
                          const TwString& presetsFilePath) {
    TwXMLItem former;
    former.Assign(folder);
    // Only sub-items are exchanged, so the target folder keeps its own name and attributes
    // whatever the root of the imported file carries.
    const auto replaceContent = [&folder](const TwXMLItem& source) {
        while (folder.GetSubItemCount() > 0) {
            folder.RemoveSubItems(folder.GetSubItem(0)->name);
        }
        for (int i = 0; i < source.GetSubItemCount(); ++i) {
            const TwXMLItem& child = *source.GetSubItem(i);
            folder.AddSubItem(child.name)->Assign(child);
        }
    };
    replaceContent(loaded);
    try {
        SavePresetsFile(document, presetsFilePath);
    } catch (const TwException&) {
        // The copy was taken before the save, so the folder's presets also return to their earlier
        // plain or compressed form. Presets elsewhere in the document that SavePresetsFile
        // compressed stay compressed.
        replaceContent(former);
        throw;
    }
}
