// Helpers of the presets tests: a temporary home folder, file bytes, item dumps and a report
// observer.
#pragma once

#include "foundation/core/report.h"
#include "foundation/string/string.h"
#include "testing/string_text.h"
#include "testing/xml_dump.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

inline std::string DataFile(const char* name) {
    return ReadFileBytes(std::filesystem::path(TW_TEST_DATA_DIR) / name);
}

// Points HOME and the XDG folders at a fresh temporary folder for the test and collects the
// texts passed to ReportException. The user's application-data folder is Data().
class TwPresetsHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tw_presets_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        SaveVariable("HOME");
        SaveVariable("XDG_DATA_HOME");
        SaveVariable("XDG_CONFIG_HOME");
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        std::filesystem::create_directories(Data());
        Reports().clear();
        previousObserver = SetReportExceptionObserver(
            [](const TwString& text) { Reports().push_back(Utf8(text)); });
    }

    void TearDown() override {
        SetReportExceptionObserver(previousObserver);
        for (const auto& [name, value] : savedVariables) {
            if (value.has_value) {
                ::setenv(name.c_str(), value.text.c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path Data() const { return root / "data"; }
    static TwString PathText(const std::filesystem::path& path) {
        return TwString::FromChars(path.c_str());
    }

    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }

    std::filesystem::path root;

private:
    struct SavedValue {
        bool has_value = false;
        std::string text;
    };

    void SaveVariable(const char* name) {
        const char* value = std::getenv(name);
        savedVariables.emplace_back(name, SavedValue{value != nullptr, value ? value : ""});
    }

    std::vector<std::pair<std::string, SavedValue>> savedVariables;
    TwReportExceptionObserver previousObserver = nullptr;
};
