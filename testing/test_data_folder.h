// TwTestDataFolder: HOME and the XDG data and configuration variables pointed at a fresh
// temporary folder for the object's life, so that a plug-in's configuration, presets and
// defaults never touch the real home; the variables are put back and the folder removed after.
#pragma once

#include "testing/temporary_folder.h"

#include <string>

class TwTestDataFolder {
public:
    // XDG_DATA_HOME is <folder>/.local/share and XDG_CONFIG_HOME <folder>/.config; neither is
    // made. Throws std::runtime_error when no folder can be made.
    TwTestDataFolder();
    TwTestDataFolder(const TwTestDataFolder&) = delete;
    TwTestDataFolder& operator=(const TwTestDataFolder&) = delete;

    const std::string& GetPath() const noexcept { return path; }

private:
    TemporaryFolder folder;
    std::string path;
    // Last member: the variables are put back before the folder goes.
    ScopedEnvironment environment;
};
