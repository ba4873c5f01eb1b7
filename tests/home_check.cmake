# The test run's home folder: `prepare` empties it before the run, `check` fails when a test
# left anything in it (a test that fell back on the user's folders instead of its own).
#   cmake -DHOME_DIR=DIR -DMODE=prepare|check -P home_check.cmake
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${HOME_DIR}")
  file(MAKE_DIRECTORY "${HOME_DIR}")
elseif(MODE STREQUAL "check")
  file(GLOB_RECURSE _left LIST_DIRECTORIES true "${HOME_DIR}/*")
  if(_left)
    list(JOIN _left "\n  " _list)
    message(FATAL_ERROR "tests wrote into the home folder ${HOME_DIR}:\n  ${_list}")
  endif()
else()
  message(FATAL_ERROR "MODE must be prepare or check")
endif()
