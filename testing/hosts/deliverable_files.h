// The deliverables a program is built beside and their library files in the build's bundle
// folder. The program defines TW_DELIVERABLES (the names, comma-separated), TW_BUNDLE_FOLDER and
// TW_BUNDLE_ARCHITECTURE.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> TwBuiltDeliverables() {
    std::vector<std::string> names;
    std::stringstream list(TW_DELIVERABLES);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

inline std::string TwDeliverableVst3File(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst3/" + name + ".vst3/Contents/" +
           TW_BUNDLE_ARCHITECTURE + "/" + name + ".so";
}

inline std::string TwDeliverableVst2File(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst/" + name + ".so";
}
