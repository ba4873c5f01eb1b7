#pragma once
// The headless driver run in process over a script, on fresh temporary folders.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct DriverRun {
    int code;
    std::vector<nlohmann::json> states;  // one per `state` command
    std::string err;
};

DriverRun driveScript(const std::string& script);
