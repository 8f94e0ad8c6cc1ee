/*
 * Makes the folder, copies its path, then points three home variables into it.
 */
#include "testing/test_data_folder.h"

TwTestDataFolder::TwTestDataFolder() : folder("tw_effect_test"), path(folder.GetPath().string()) {
    environment.Set("HOME", path);
    environment.Set("XDG_DATA_HOME", path + "/.local/share");
    environment.Set("XDG_CONFIG_HOME", path + "/.config");
}
