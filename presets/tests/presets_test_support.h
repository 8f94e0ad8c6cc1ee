// Helpers of the presets tests: a temporary home folder, file bytes, item dumps and a report
// observer.
#pragma once

#include "foundation/core/report.h"
#include "foundation/string/string.h"
#include "testing/read_file.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "testing/xml_dump.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

inline std::string DataFile(const char* name) {
    return ReadFile(std::filesystem::path(TW_TEST_DATA_DIR) / name);
}

// Points HOME and the XDG folders at a fresh temporary folder for the test and collects the
// texts passed to ReportException. The user's application-data folder is Data().
class TwPresetsHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.emplace("tw_presets");
        Reports().clear();
        previousObserver = SetReportExceptionObserver(
            [](const TwString& text) { Reports().push_back(Utf8(text)); });
    }

    void TearDown() override {
        SetReportExceptionObserver(previousObserver);
        home.reset();
    }

    std::filesystem::path Data() const { return home->GetDataHome(); }
    static TwString PathText(const std::filesystem::path& path) {
        return TwString::FromChars(path.c_str());
    }

    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }

private:
    std::optional<TemporaryHome> home;
    TwReportExceptionObserver previousObserver = nullptr;
};
