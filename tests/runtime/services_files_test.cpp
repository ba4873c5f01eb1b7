/*
 * Checks how rt::Files turns relative names into paths under its root, and how it writes and reads
 * whole files. The path checks work on names alone, while the write checks use a temporary folder
 * and read the bytes back to see what a write, or a failed one, left behind.
 */
#include <gtest/gtest.h>

#include "runtime/Files.hpp"
#include "services_tmpdir.hpp"

namespace fs = std::filesystem;

// A name may go up as long as it stays below the root: "a/../b.txt" does, "a/../../x" climbs out.
// Refused names, the empty one included, give an empty path.
TEST(ServicesFiles, ResolveStaysInsideDocuments) {
    rt::Files files("/home/u/Documents");
    struct Case {
        const char* in;
        const char* out;
    };
    for (Case c : {Case{"TidewellClient/TidewellMobile.apk",
                        "/home/u/Documents/TidewellClient/TidewellMobile.apk"},
                   Case{"a/../b.txt", "/home/u/Documents/b.txt"},
                   Case{"./c", "/home/u/Documents/c"}, Case{"/etc/passwd", ""}, Case{"../x", ""},
                   Case{"a/../../x", ""}, Case{"..", ""}, Case{"", ""}})
        EXPECT_EQ(files.resolve(c.in), fs::path(c.out)) << c.in;
    EXPECT_TRUE(fs::path(rt::Files::nativePath("rel/x")).is_absolute());
}

TEST(ServicesFiles, WriteAtomicCreatesFoldersAndReplacesWhole) {
    ServicesTmpDir dir;
    fs::path target = dir.path / "TidewellClient" / "deep" / "pkg.apk";
    std::string err;
    ASSERT_TRUE(rt::Files::writeAtomic(target, {1, 2, 3, 4}, &err)) << err;
    // Shorter than the first write, so any bytes left over from it would show.
    ASSERT_TRUE(rt::Files::writeAtomic(target, {9, 8}, &err)) << err;
    std::vector<uint8_t> back;
    ASSERT_TRUE(rt::Files::readAll(target, back));
    EXPECT_EQ(back, (std::vector<uint8_t>{9, 8}));
    int entries = 0;
    for (auto& e : fs::directory_iterator(target.parent_path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1) << "no temporary file left beside the target";
    EXPECT_FALSE(rt::Files::readAll(dir.path / "missing", back));
}

TEST(ServicesFiles, WriteAtomicFailureReportsAndKeepsOld) {
    ServicesTmpDir dir;
    fs::path blocker = dir.path / "file";
    ASSERT_TRUE(rt::Files::writeAtomic(blocker, {7}));
    std::string err;
    EXPECT_FALSE(rt::Files::writeAtomic(blocker / "under", {1}, &err));  // parent is a file
    EXPECT_FALSE(err.empty());
    std::vector<uint8_t> back;
    ASSERT_TRUE(rt::Files::readAll(blocker, back));
    EXPECT_EQ(back, std::vector<uint8_t>{7});
}
