#pragma once
// A driver script run in process, as `plumeroc --headless --script` runs it, on fresh temporary
// data and documents folders: its exit code, every state it answered, and its error text.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ScriptRun {
    int code = 0;
    std::vector<nlohmann::json> states;
    std::string err;
};

ScriptRun driveScript(const std::string& script);
