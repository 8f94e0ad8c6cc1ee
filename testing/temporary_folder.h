// Test helpers: temporary folders, environment variables set for a scope, and a temporary home.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh folder $TMPDIR/<prefix>_XXXXXX (/tmp without TMPDIR), removed with everything in it
// when the object goes. Throws std::runtime_error when no folder can be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "tw_test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& GetPath() const noexcept { return path; }

private:
    std::filesystem::path path;
};

// Environment variables changed for the object's life: each one is put back as it was (or
// unset again) when the object goes, the last change first.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Save(const std::string& name);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A temporary folder as HOME, with XDG_DATA_HOME at <root>/data (made) and XDG_CONFIG_HOME at
// <root>/config, for the object's life: nothing a test does reaches the real home.
class TemporaryHome {
public:
    explicit TemporaryHome(const std::string& prefix = "tw_home");

    const std::filesystem::path& GetRoot() const noexcept { return folder.GetPath(); }
    std::filesystem::path GetDataHome() const { return GetRoot() / "data"; }
    std::filesystem::path GetConfigHome() const { return GetRoot() / "config"; }

private:
    TemporaryFolder folder;
    ScopedEnvironment environment;
};
