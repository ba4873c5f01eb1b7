/*
 * Runs the headless driver over a script held in a string and returns its exit code, parsed output
 * and error text.
 */
#include "support/DriverScript.hpp"

#include <sstream>

#include "app/HeadlessDriver.hpp"
#include "support/HeadlessRoot.hpp"

DriverRun driveScript(const std::string& script) {
    TempDir data("plumeroc-data"), docs("plumeroc-docs");
    HeadlessOptions opt;
    opt.dataDir = data.path();
    opt.documentsDir = docs.path();
    opt.assetsDir = PLUMEROC_TEST_ASSETS;
    std::istringstream in(script);
    std::ostringstream out, err;
    DriverRun r;
    r.code = HeadlessDriver::run(opt, in, out, err);
    std::istringstream lines(out.str());
    // Each output line must be JSON on its own; parse throws on anything else.
    for (std::string l; std::getline(lines, l);) r.states.push_back(nlohmann::json::parse(l));
    r.err = err.str();
    return r;
}
