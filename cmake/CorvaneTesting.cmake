# corvane_add_test(NAME name SOURCES ... LIBS ... LABELS ... [TIMEOUT seconds])
# One GoogleTest binary per call. CTest lists each of its cases as a test of its own
# (gtest_discover_tests: "Suite.Case"), so `ctest -R Case` finds one case and the summary counts
# cases. Every case carries the binary's labels and timeout; `ctest -L gui` selects the cases that
# need an X server (the test script runs them under a private one).
#
# The cases of one binary never run at the same moment (a resource lock named after the binary):
# they were written to run one after another in one process and may share fixed names, while
# different binaries still run side by side under `ctest -j`.
find_package(GTest REQUIRED)
include(GoogleTest)

# Builds every test binary that has cases outside the label "gui" (what the sanitizer stage of the
# test script runs).
if(NOT TARGET non_gui_tests)
  add_custom_target(non_gui_tests)
endif()

function(corvane_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Listed when the binary is built: a build folder holds tests only for binaries it has built, so a
  # stage that builds a few test binaries runs just those.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE POST_BUILD
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${T_LABELS}"
      TIMEOUT ${T_TIMEOUT}
      RESOURCE_LOCK ${T_NAME}
      ENVIRONMENT "CORVANE_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(NOT "gui" IN_LIST T_LABELS)
    add_dependencies(non_gui_tests ${T_NAME})
  endif()
endfunction()
