# Included by tests/CMakeLists.txt: the crash rendered through the real mixer and measured
# (crash_mix.sh). The capture is written into this build tree.
add_executable(render_crash ${CMAKE_CURRENT_SOURCE_DIR}/mixcapture/render_crash.cpp)
target_link_libraries(render_crash PRIVATE plumeroc_app)
add_dependencies(render_crash assets)
add_test(NAME crash_mix
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mixcapture/crash_mix.sh $<TARGET_FILE:render_crash>
          ${PLUMEROC_ASSETS_DIR} ${CMAKE_CURRENT_BINARY_DIR}/mixcapture/crash.raw)
set_tests_properties(crash_mix PROPERTIES TIMEOUT 120)
