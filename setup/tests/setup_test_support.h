// Test helpers of the installer: a fresh home folder per test, files as bytes, and a small
// installer built from fixture files.
#pragma once

#include "foundation/string/string.h"
#include "testing/exception_message.h"
#include "testing/read_file.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Points HOME (with the XDG data and configuration folders unset, so that they follow it) and
// TMPDIR at a new temporary folder for one test and restores them afterwards, so that no test
// touches the real home. folder is the temporary root; home lies in it.
class TwSetupTest : public ::testing::Test {
protected:
    void SetUp() override;

    // folder + rest as a TwString.
    TwString Path(const std::string& rest) const;
    std::string Native(const std::string& rest) const { return folder + rest; }

    TemporaryFolder temporary{"tw_setup_test"};
    std::string folder = temporary.GetPath().string();
    std::string home = folder + "/home";

private:
    ScopedEnvironment environment;
};

void WriteFile(const std::string& path, const std::string& bytes);

// The fixture's files as the payload builder stages them (the folders the Linux definition's
// sections name), with their contents.
struct TwFixtureFile {
    std::string staged;
    std::string content;
};
const std::vector<TwFixtureFile>& GetFixtureFiles();
