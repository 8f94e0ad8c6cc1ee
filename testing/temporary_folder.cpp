/*
 * Makes temporary folders and changes environment variables for a scope, and undoes both in
 * destructors; TemporaryHome joins the two by making its folder first and then pointing the home
 * variables into it.
 */
#include "testing/temporary_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = (temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp");
    pattern += "/" + prefix + "_XXXXXX";
    // mkdtemp writes the name it chose over the six X characters in place, so pattern holds the
    // real path only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder " + pattern);
    }
    path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, remove_all reports a file system failure there instead of throwing,
    // which in a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ScopedEnvironment::~ScopedEnvironment() {
    // Newest first matters when a name was changed twice: HOME at a, set to b and then c, saves a
    // and then b, and undoing b before a ends at a.
    for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry) {
        if (entry->second.has_value()) {
            ::setenv(entry->first.c_str(), entry->second->c_str(), 1);
        } else {
            ::unsetenv(entry->first.c_str());
        }
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // nullopt keeps an unset variable apart from one set to an empty string. The value is copied
    // because a later setenv may change what getenv pointed at.
    saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

// environment is declared after folder, so it is destroyed first and the variables are put back
// before the folder is removed.
TemporaryHome::TemporaryHome(const std::string& prefix) : folder(prefix) {
    std::filesystem::create_directories(GetDataHome());
    environment.Set("HOME", GetRoot().string());
    environment.Set("XDG_DATA_HOME", GetDataHome().string());
    environment.Set("XDG_CONFIG_HOME", GetConfigHome().string());
}
