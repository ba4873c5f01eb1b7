// The version in CMakeLists.txt's project() line is the one the game shows and compares.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "save/ComInfo.hpp"

namespace {

std::string projectVersion() {
    std::ifstream in(std::string(PLUMEROC_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    std::string s = text.str();
    if (!std::regex_search(s, m, std::regex(R"(project\(Plumeroc VERSION ([0-9.]+))"))) return "";
    return m[1].str();
}

TEST(Version, TheUpdateCheckComparesTheProjectVersion) {
    std::string v = projectVersion();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(ComInfo::currentVersion, v);
}

#ifdef PLUMEROC_EXE
TEST(Version, TheVersionFlagPrintsItAndExits0) {
    FILE* p = popen((std::string("'") + PLUMEROC_EXE + "' --version </dev/null").c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(out, "plumeroc " + projectVersion() + "\n");
}
#endif

}  // namespace
