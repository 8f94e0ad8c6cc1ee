// Factory presets: finding the shipped file and seeding the user's presets file from it.
#include "presets/factory_presets.h"

#include "foundation/core/exception.h"
#include "foundation/text/string_list.h"
#include "presets/configuration.h"
#include "presets/preset_files.h"
#include "streams/path.h"
#include "xml/xml_item.h"

// Builds an ordered list of possible source files, then tries them in turn until one loads as a
// whole document and is saved as the user's file. Listed paths may name missing files, because
// that is settled only when each one is loaded. The copy goes through SavePresetsFile, so plain
// named presets come out compressed and the result need not match the source byte for byte.
TwStringList TwFactoryPresetsPaths(const TwString& libraryPath, const TwString& managerName) {
    const TwString fileName = managerName.Concat("presets.xml");
    TwStringList paths;
    if (!libraryPath.IsEmpty()) {
        paths.Add(CombinePath(GetPathDirectory(libraryPath), fileName));
    }
    try {
        paths.Add(CombinePath(GetModuleDataPath(managerName), fileName));
    } catch (const TwException&) {
        // No data folder: only the library's folder is searched.
    }
    return paths;
}

bool TwSeedFactoryPresets(const TwString& presetsFilePath, const TwStringList& candidates) {
    if (presetsFilePath.IsEmpty() || PathExists(presetsFilePath)) {
        return false;
    }
    for (int i = 0; i < candidates.Count(); ++i) {
        TwXMLItem document("presets");
        if (LoadPresetsFile(candidates[i], document) != TwDocumentFileState::Loaded) {
            continue;
        }
        try {
            SavePresetsFile(document, presetsFilePath);
            return true;
        } catch (const TwException&) {
            // A failed write ends the search, since a later candidate would go to the same
            // destination.
            return false;
        }
    }
    return false;
}
