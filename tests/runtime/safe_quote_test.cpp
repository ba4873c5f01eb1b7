// Quoting outside text in a diagnostic line: control bytes escaped, a long text cut without
// splitting a character, and marked with its length.

#include <gtest/gtest.h>

#include "runtime/SafeQuote.hpp"

TEST(SafeQuote, EscapesCutsAndMarks) {
    struct Case {
        std::string text;
        size_t max;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain text", 300, "plain text"},
        {"bell\x07 esc\x1b[2J del\x7f nl\n", 300, "bell\\x07 esc\\x1B[2J del\\x7F nl\\x0A"},
        {std::string("nul\0x", 5), 300, "nul\\x00x"},
        {"caf\xc3\xa9 \xe2\x82\xac", 300, "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 kept
        {"c1 \xc2\x9b"
         "31m",
         300, "c1 \\xC2\\x9B31m"},                                               // a C1 CSI
        {"bad \xff\xc3( \xed\xa0\x80", 300, "bad \\xFF\\xC3( \\xED\\xA0\\x80"},  // not UTF-8
        {"abcdef", 4, "abcd... (6 bytes)"},
        {"ab\xe2\x82\xac", 4, "ab... (5 bytes)"},  // the euro sign is not split
        {"abcd", 4, "abcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::safeQuote(c.text, c.max), c.quoted) << c.text;
    EXPECT_EQ(rt::safeQuote("abc", 200, 5000), "abc... (5000 bytes)") << "the start of a longer";
    EXPECT_EQ(rt::safeQuote(std::string(900000, 'a')),
              std::string(300, 'a') + "... (900000 bytes)");
}
