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
    NO_PRETTY_TYPES
    NO_PRETTY_VALUES
    PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      RESOURCE_LOCK ${T_NAME}
      ENVIRONMENT "CORVANE_BUILD_DIR=${PROJECT_BINARY_DIR}")
  # The labels (a list, which the discovery's properties cannot carry) are given to every listed
  # case by a script CTest reads after the list.
  set(CORVANE_TEST_LIST "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}[1]_tests.cmake")
  set(CORVANE_TEST_LABELS "${T_LABELS}")
  set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
  file(CONFIGURE OUTPUT "${label_script}" @ONLY CONTENT [==[
if(EXISTS "@CORVANE_TEST_LIST@")
  file(STRINGS "@CORVANE_TEST_LIST@" corvane_lines REGEX "^add_test")
  foreach(corvane_line IN LISTS corvane_lines)
    # add_test([=[Suite.Case]=] ...: the name stands between the first brackets.
    string(FIND "${corvane_line}" "]=]" corvane_end)
    if(corvane_end GREATER 12)
      math(EXPR corvane_length "${corvane_end} - 12")
      string(SUBSTRING "${corvane_line}" 12 ${corvane_length} corvane_name)
      set_tests_properties("${corvane_name}" PROPERTIES LABELS "@CORVANE_TEST_LABELS@")
    endif()
  endforeach()
endif()
]==])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
  if(NOT "gui" IN_LIST T_LABELS)
    add_dependencies(non_gui_tests ${T_NAME})
  endif()
endfunction()
