// The debug overlay's numbered lines and single-line runs.

#include "shell/Debug.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/Runtime.hpp"
#include "support/CaseName.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

// Builds the expected text of one numbered entry. The number and its full stop sit inside the font
// tag, the text follows outside it, and the closing newline lets entries be joined with plus to
// form a whole log.
std::string line(int n, const std::string& text) {
    return "<font color='0xeeeeee'>" + std::to_string(n) + ".</font>" + text + "\n";
}

class DebugTest : public ::testing::Test {
  protected:
    DebugTest() {
        runtime = std::make_unique<rt::Runtime>(testRuntimeConfig(data.path(), docs.path()));
        panel = rt::make<rt::Container>();
        runtime->stage()->addChild(panel);
    }
    // Debug keeps its field and its temp text in static members that outlive a fixture, so both
    // are reset here. Otherwise the "50%" one test stores would still be there in the next. The
    // overlay is detached while the panel and the runtime still exist.
    ~DebugTest() override {
        Debug::detach();
        Debug::temp.clear();
        panel.reset();
        runtime.reset();
    }
    TempDir data{"plumeroc-data"}, docs{"plumeroc-docs"};
    std::unique_ptr<rt::Runtime> runtime;
    rt::ContainerPtr panel;
};

// initDebug is deliberately not called, so both kinds of write have no field to go to. The count
// stays 0 and the log empty, while temp is a plain member that holds its value either way.
TEST_F(DebugTest, WithoutAnOverlayEveryLineIsDroppedButTempKeeps) {
    Debug::setDebugInfo("a");
    Debug::setSingleDebugInfo("b");
    Debug::temp = "50%";
    EXPECT_EQ(Debug::lineCount(), 0);
    EXPECT_EQ(Debug::log(), "");
    EXPECT_EQ(Debug::temp, "50%");
    EXPECT_FALSE(Debug::textField());
}

TEST_F(DebugTest, AttachingMakesABorderedFieldThatTakesNoInput) {
    Debug::initDebug(panel);
    auto field = Debug::textField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->parent(), panel.get());
    EXPECT_TRUE(field->border());
    EXPECT_EQ(field->borderColor(), 0xFF0000u);
    EXPECT_FALSE(field->mouseEnabled());
    Debug::setDebugInfo(42);
    EXPECT_EQ(field->htmlText(), line(1, "42"));
    // The field is sized from its content: its width follows the measured text with 10 to spare.
    EXPECT_DOUBLE_EQ(field->fieldWidth(), field->textWidth() + 10);
}

// One call to make on Debug: single picks setSingleDebugInfo, otherwise setDebugInfo is used.
struct Write {
    bool single;
    const char* text;
};
struct RunCase {
    const char* what;
    std::vector<Write> writes;
    std::string log;
    int count;
};

// GoogleTest finds this by argument lookup and prints a failing case by its description instead of
// its raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class DebugRuns : public DebugTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DebugRuns, ShowTheRightLines) {
    Debug::initDebug(panel);
    for (auto& w : GetParam().writes) {
        if (w.single)
            Debug::setSingleDebugInfo(w.text);
        else
            Debug::setDebugInfo(w.text);
    }
    EXPECT_EQ(Debug::log(), GetParam().log) << GetParam().what;
    EXPECT_EQ(Debug::lineCount(), GetParam().count) << GetParam().what;
    // The field must show the same markup the log holds, so a write that updated one without the
    // other fails here.
    EXPECT_EQ(Debug::textField()->htmlText(), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DebugRuns,
    ::testing::Values(
        RunCase{"lines are numbered in order",
                {{false, "a"}, {false, "b"}, {false, "c"}},
                line(1, "a") + line(2, "b") + line(3, "c"),
                3},
        RunCase{
            "a single-line run replaces its line until the next plain line",
            {{false, "a"}, {false, "b"}, {false, "c"}, {true, "p1"}, {true, "p2"}, {false, "d"}},
            line(1, "a") + line(2, "b") + line(3, "c") + line(4, "p2") + line(5, "d"),
            5},
        RunCase{"on an empty log a run replaces from its second write",
                {{true, "p1"}, {true, "p2"}, {true, "p3"}},
                line(1, "p1") + line(2, "p3"),
                2},
        RunCase{"a plain line after a run starts the next run afresh",
                {{true, "p1"}, {false, "a"}, {true, "q1"}, {true, "q2"}},
                line(1, "p1") + line(2, "a") + line(3, "q2"),
                3}),
    NameByWhat());

}  // namespace
