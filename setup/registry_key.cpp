// The key store: hive files of nested keys and their values.
#include "setup/registry_key.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/text/string_list.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

namespace {

const char* const RootName = "registry";
const char* const KeyName = "key";
const char* const ValueName = "value";

[[noreturn]] void ThrowKeyError(const char* prefix, const TwString& name) {
    TwString message = TranslateText(TwString(prefix));
    message.Append(name);
    message.AppendLiteral(".");
    TwThrow(message);
}

// The hive's tree; a missing file is an empty hive. Damaged files throw the reader's errors.
void LoadHive(const TwString& file, TwXMLItem& root) {
    root.name = TwString(RootName);
    if (PathExists(file) && !IsDirectoryPath(file)) {
        root.LoadFromFile(file);
    }
}

void SaveHive(const TwString& file, const TwXMLItem& root) {
    CreatePath(GetPathDirectory(file));
    SaveXmlToFile(root, file, false, TwString("utf-8"));
}

TwXMLItem* FindNamedChild(const TwXMLItem& item, const char* element, const TwString& name) {
    for (TwXMLItem* child : item.GetSubItems()) {
        if (TwString::Compare(child->name, TwString(element)) == 0 &&
            TwString::Compare(child->GetAttribute(TwString("name")), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

TwString JoinPath(const TwString& parent, const TwString& path) {
    if (parent.IsEmpty()) {
        return path;
    }
    if (path.IsEmpty()) {
        return parent;
    }
    return parent.Concat(TwString("\\")).Concat(path);
}

// The key at path below root; with create set missing keys are added. Null when missing.
TwXMLItem* FindKey(TwXMLItem& root, const TwString& path, bool create) {
    TwStringList names;
    path.Split(u'\\', &names);
    TwXMLItem* key = &root;
    for (const TwString& name : names) {
        if (name.IsEmpty()) {
            continue;
        }
        TwXMLItem* child = FindNamedChild(*key, KeyName, name);
        if (child == nullptr) {
            if (!create) {
                return nullptr;
            }
            child = key->AddSubItem(TwString(KeyName));
            child->SetAttribute(TwString("name"), name);
        }
        key = child;
    }
    return key;
}

} // namespace

TwString GetKeyStoreFolder(bool allUsers) {
    return CombinePath(GetSystemPath(allUsers ? TwSystemPathCommonApplicationData
                                              : TwSystemPathUserApplicationData),
                       TwString("Tarvelwork/Registry"));
}

TwRegistryKey TwRegistryKey::OpenHive(const TwString& storeFolder, const TwString& hive) {
    TwRegistryKey key;
    key.hiveFile = CombinePath(storeFolder, hive.Concat(TwString(".xml")));
    key.open = true;
    return key;
}

void TwRegistryKey::Open(const TwRegistryKey& parent, const TwString& subPath) {
    const TwString file = parent.hiveFile;
    const TwString full = JoinPath(parent.path, subPath);
    Close();
    bool found = false;
    if (parent.open) {
        try {
            TwXMLItem root;
            LoadHive(file, root);
            found = FindKey(root, full, false) != nullptr;
        } catch (const TwException&) {
            found = false;
        }
    }
    if (!found) {
        ThrowKeyError("Cannot open registry key ", subPath);
    }
    hiveFile = file;
    path = full;
    open = true;
}

void TwRegistryKey::Create(const TwRegistryKey& parent, const TwString& subPath) {
    const TwString file = parent.hiveFile;
    const TwString full = JoinPath(parent.path, subPath);
    const bool parentOpen = parent.open;
    Close();
    try {
        if (!parentOpen) {
            TwThrow(TwString());
        }
        TwXMLItem root;
        LoadHive(file, root);
        if (FindKey(root, full, false) == nullptr) {
            FindKey(root, full, true);
            SaveHive(file, root);
        }
    } catch (const TwException&) {
        ThrowKeyError("Cannot create registry key ", subPath);
    }
    hiveFile = file;
    path = full;
    open = true;
}

TwString TwRegistryKey::GetValue(const TwString& name) const {
    try {
        if (open) {
            TwXMLItem root;
            LoadHive(hiveFile, root);
            const TwXMLItem* key = FindKey(root, path, false);
            const TwXMLItem* value =
                key != nullptr ? FindNamedChild(*key, ValueName, name) : nullptr;
            if (value != nullptr) {
                return value->text;
            }
        }
    } catch (const TwException&) {
        // Reported below like a missing value.
    }
    ThrowKeyError("Cannot get registry value ", name);
}

void TwRegistryKey::SetValue(const TwString& name, const char* type, const TwString& data) {
    try {
        if (!open) {
            TwThrow(TwString());
        }
        TwXMLItem root;
        LoadHive(hiveFile, root);
        TwXMLItem* key = FindKey(root, path, false);
        if (key == nullptr) {
            TwThrow(TwString());
        }
        TwXMLItem* value = FindNamedChild(*key, ValueName, name);
        if (value == nullptr) {
            value = key->AddSubItem(TwString(ValueName));
            value->SetAttribute(TwString("name"), name);
        }
        value->SetAttribute(TwString("type"), TwString(type));
        value->text = data;
        SaveHive(hiveFile, root);
    } catch (const TwException&) {
        ThrowKeyError("Cannot set registry value ", name);
    }
}

void TwRegistryKey::SetDword(const TwString& name, int value) {
    SetValue(name, "REG_DWORD", TwString::FromChars(std::to_string(value).c_str()));
}

void TwRegistryKey::SetString(const TwString& name, const TwString& value) {
    SetValue(name, "REG_SZ", value);
}

void TwRegistryKey::Close() noexcept {
    hiveFile = TwString();
    path = TwString();
    open = false;
}

void DeleteRegistryKey(const TwRegistryKey& parent, const TwString& name) {
    try {
        if (!parent.IsOpen()) {
            TwThrow(TwString());
        }
        TwXMLItem root;
        LoadHive(parent.GetHiveFile(), root);
        TwXMLItem* key = FindKey(root, parent.GetPath(), false);
        TwXMLItem* child = key != nullptr ? FindNamedChild(*key, KeyName, name) : nullptr;
        if (child == nullptr || child->FindSubItem(TwString(KeyName)) != nullptr) {
            TwThrow(TwString());
        }
        // Remove just this child: take the others out of the way by name first.
        child->name = TwString("deleted");
        key->RemoveSubItems(TwString("deleted"));
        SaveHive(parent.GetHiveFile(), root);
    } catch (const TwException&) {
        ThrowKeyError("Cannot delete registry key ", name);
    }
}
