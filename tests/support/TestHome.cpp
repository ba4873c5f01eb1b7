// Part of every test executable: before any test runs, the home folder and the user folders the
// runtime falls back on (data, documents) point at the build's test-home folder, never the
// user's. A test that forgets to pass its own temporary folders leaves files there, and the
// home_untouched check at the end of the run names them.
#include <stdlib.h>

#ifndef PLUMEROC_TEST_HOME
#error "PLUMEROC_TEST_HOME names the test run's home folder"
#endif

namespace {
const bool homeMoved = [] {
    setenv("HOME", PLUMEROC_TEST_HOME, 1);
    setenv("XDG_DATA_HOME", PLUMEROC_TEST_HOME "/.local/share", 1);
    setenv("XDG_DOCUMENTS_DIR", PLUMEROC_TEST_HOME "/Documents", 1);
    return true;
}();
}  // namespace
