// The deliverables a test program was built with: the comma-separated names its build passes in
// (TW_DELIVERABLES), as a list.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The names of the joined list, in order, without empty entries.
inline std::vector<std::string> TwSplitDeliverableNames(const std::string& joined) {
    std::vector<std::string> names;
    std::stringstream list(joined);
    std::string name;
    while (std::getline(list, name, ',')) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}
