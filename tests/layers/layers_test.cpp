// The include rule holds in the source tree, and the check catches an include that breaks it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "layers/LayerCheck.hpp"

namespace fs = std::filesystem;

namespace {

// Puts each entry on its own line, so a failed expectation prints the fault list in readable form.
// An empty list gives an empty string.
std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

// The parent folders come first because an ofstream does not create them. Opening truncates a file
// that is already there, which lets a later call replace the doc. The stream is a temporary, so it
// is closed when the statement ends and the next check reads the full text.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Layer mid has two folders, which makes the peer case possible, and low has an empty Uses cell.
// The prose after the table is there so that reading must end at the last row.
const char* kTable = R"(# Layers

| Layer | Folders | Uses |
|---|---|---|
| top | `src/top` | mid |
| mid | `src/mid` `src/side` | low |
| low | `src/low` | |

Text after the table.
)";

// A small repository: the doc above, one clean header per folder, and the file under test.
class FixtureTree {
  public:
    // The process id keeps test processes that run side by side apart. Within one process the path
    // is the same for every tree, so two trees must not live at once. Clearing the folder first
    // removes what an aborted run left behind.
    FixtureTree()
        : root_(fs::path(::testing::TempDir()) /
                ("plumeroc-layers-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        write(root_ / "docs/architecture.md", kTable);
        write(root_ / "src/top/A.hpp", "#pragma once\n#include \"mid/M.hpp\"\n");
        write(root_ / "src/mid/M.hpp", "#pragma once\n#include \"low/L.hpp\"\n");
        write(root_ / "src/side/S.hpp", "#pragma once\n#include <vector>\n");
        write(root_ / "src/low/L.hpp", "#pragma once\n");
    }
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    ~FixtureTree() {
        std::error_code e;
        fs::remove_all(root_, e);
    }
    const fs::path& root() const { return root_; }
    std::vector<std::string> check() const {
        return checkIncludes(root_, readLayerTable(root_ / "docs/architecture.md"));
    }

  private:
    fs::path root_;
};

}  // namespace

TEST(Layers, TheSourceTreeFollowsTheArchitectureDocTable) {
    const fs::path repo = PLUMEROC_SOURCE_DIR;
    auto table = readLayerTable(repo / "docs/architecture.md");
    auto faults = checkIncludes(repo, table);
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(Layers, AnIncludeAgainstTheTableIsNamedByFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* fault;  // a part of the one expected fault; "" for none
    };
    const Case cases[] = {
        {"down through a used layer", "src/top/B.cpp",
         "#include \"top/A.hpp\"\n#include \"low/L.hpp\"\n", ""},
        {"its own folder, found beside the file", "src/low/L.cpp", "#include \"L.hpp\"\n", ""},
        {"up against the table", "src/low/Bad.cpp",
         "// the one wrong include\n#include \"low/L.hpp\"\n#include \"top/A.hpp\"\n",
         "src/low/Bad.cpp:3: \"top/A.hpp\" is in layer top, but low (src/low) uses only nothing"},
        {"into a peer folder", "src/mid/N.cpp", "#include \"side/S.hpp\"\n",
         "src/mid/N.cpp:1: \"side/S.hpp\" reaches src/side, a peer of src/mid in layer mid"},
        {"to a folder the table does not name", "src/mid/O.cpp", "  #  include \"gone/X.hpp\"\n",
         "src/mid/O.cpp:1: \"gone/X.hpp\" is in no layer of the table"},
        {"from a folder the table does not name", "src/extra/X.cpp", "#include \"low/L.hpp\"\n",
         "src/extra/X.cpp:1: folder src/extra is in no row of the layer table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTree tree;
        // The tree must be without faults before the file is added, so that a fault found
        // afterwards comes from that file.
        EXPECT_TRUE(tree.check().empty()) << lines(tree.check());
        write(tree.root() / c.file, c.text);
        auto faults = tree.check();
        if (*c.fault == 0) {
            EXPECT_TRUE(faults.empty()) << lines(faults);
        } else {
            // A fatal check, because faults[0] below needs an entry. The full text is then
            // compared, including path, line number and wording.
            ASSERT_EQ(faults.size(), 1u) << lines(faults);
            EXPECT_EQ(faults[0], c.fault);
        }
    }
}

TEST(Layers, ATableThatCannotHoldIsRefused) {
    // In order: two layers that use each other, a use of a layer that has no row, one folder
    // claimed by two layers, and a doc without a table.
    const char* bad[] = {
        "| Layer | Folders | Uses |\n|---|---|---|\n| a | `src/a` | b |\n| b | `src/b` | a |\n",
        "| Layer | Folders | Uses |\n|---|---|---|\n| a | `src/a` | nowhere |\n",
        "| Layer | Folders | Uses |\n|---|---|---|\n| a | `src/a` | |\n| b | `src/a` | |\n",
        "# No table here\n",
    };
    FixtureTree tree;
    for (const char* doc : bad) {
        SCOPED_TRACE(doc);
        write(tree.root() / "docs/architecture.md", doc);
        EXPECT_THROW(readLayerTable(tree.root() / "docs/architecture.md"), std::runtime_error);
    }
}
