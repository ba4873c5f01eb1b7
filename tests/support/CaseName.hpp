#pragma once
// Readable names for parameterised cases: a case's description becomes its test name ("over the
// cap, no length" -> "OverTheCapNoLength"), so test listings read as the cases and stay the same
// from run to run.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string caseName(const std::string& what) {
    std::string out;
    bool word = true;
    for (unsigned char c : what) {
        if (std::isalnum(c)) {
            out += word ? char(std::toupper(c)) : char(c);
            word = false;
        } else {
            word = true;
        }
    }
    return out.empty() ? "Case" : out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over cases that carry a `what`.
struct NameByWhat {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};
