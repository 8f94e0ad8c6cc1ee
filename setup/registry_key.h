// TwRegistryKey: keys and values of the installer's key store, the file-based stand-in for the
// system registry (one XML file per hive, the registry's key paths and value names).
#pragma once

#include "foundation/string/string.h"

// The hive of the uninstall entry.
inline constexpr const char* TwLocalMachineHive = "HKEY_LOCAL_MACHINE";
// The key under which installations are listed.
inline constexpr const char* TwUninstallKeyPath =
    "software\\microsoft\\windows\\currentversion\\uninstall";

// The key store's folder: "Tarvelwork/Registry" in the user's data folder, or in the data folder
// of all users.
TwString GetKeyStoreFolder(bool allUsers);

// One open key (or none). A hive is the file <store folder>/<hive>.xml: a root "registry" with
// nested "key" elements (attribute "name") holding "value" elements (attributes "name" and
// "type", the data as text). Key paths use "\" between names; names match without regard to
// letter case. Every change is written to the file at once, replacing it atomically. One thread
// at a time; the file is read again by every operation.
class TwRegistryKey {
public:
    // No key held.
    TwRegistryKey() = default;

    // The root of a hive in the store folder (the file need not exist yet).
    static TwRegistryKey OpenHive(const TwString& storeFolder, const TwString& hive);

    // Holds the existing key parent\path; "Cannot open registry key " + path + "." otherwise.
    void Open(const TwRegistryKey& parent, const TwString& path);
    // Creates parent\path with its missing keys, or opens it; "Cannot create registry key " +
    // path + "." when the hive cannot be written.
    void Create(const TwRegistryKey& parent, const TwString& path);
    // The value's text: strings as stored, numbers in decimal; "Cannot get registry value " +
    // name + "." when the key or the value is missing.
    [[nodiscard]] TwString GetValue(const TwString& name) const;
    // Writes a REG_DWORD or a REG_SZ value; "Cannot set registry value " + name + "." on failure.
    void SetDword(const TwString& name, int value);
    void SetString(const TwString& name, const TwString& value);
    // Lets the key go; nothing when none is held.
    void Close() noexcept;

    bool IsOpen() const noexcept { return open; }
    const TwString& GetHiveFile() const noexcept { return hiveFile; }
    const TwString& GetPath() const noexcept { return path; }

private:
    void SetValue(const TwString& name, const char* type, const TwString& data);

    TwString hiveFile;
    TwString path;
    bool open = false;
};

// Deletes parent's sub-key name, which must exist and have no sub-keys; "Cannot delete registry
// key " + name + "." otherwise.
void DeleteRegistryKey(const TwRegistryKey& parent, const TwString& name);
