// What a host pays to load a deliverable: the shared libraries it needs. The network client and
// the TLS, Kerberos and directory libraries it brings are opened only by a network transfer.
#include "testing/child_process.h"
#include "testing/hosts/deliverable_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TwDeliverableDependenciesTest, NoDeliverableNeedsTheNetworkLibraries) {
    const char* const networkLibraries[] = {"libcurl", "gnutls", "libssl", "libcrypto", "krb5",
                                            "gssapi",  "ldap",   "sasl",   "libssh",    "nghttp"};
    const std::vector<std::string> names = TwBuiltDeliverables();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = TwDeliverableVst3File(name);
        const TwCommandResult listed = TwRunCommand("ldd '" + file + "'", std::chrono::seconds(60));
        ASSERT_TRUE(listed.finished);
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        std::istringstream lines(listed.output);
        std::string line;
        while (std::getline(lines, line)) {
            for (const char* library : networkLibraries) {
                EXPECT_EQ(line.find(library), std::string::npos) << line;
            }
        }
    }
}

} // namespace
