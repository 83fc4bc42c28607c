# The real installer driven through its headless input script against corvane-services, on a fresh
# machine root per case.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WORKFLOW_TEST_JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
corvane_add_test(NAME workflow_tests
  SOURCES workflow_test.cc workflow_run.cc ${PROJECT_SOURCE_DIR}/tests/analytics/services_process.cc
  LIBS PkgConfig::WORKFLOW_TEST_JSONCPP Threads::Threads
  LABELS workflow e2e TIMEOUT 1200)
add_dependencies(workflow_tests corvane-installer corvane-services corvane-machine corvane-demo-package)

# The same installer's real window under an X display (xvfb-run), photographed by view.
corvane_add_test(NAME workflow_gui_tests
  SOURCES workflow_gui_test.cc workflow_run.cc ${PROJECT_SOURCE_DIR}/tests/analytics/services_process.cc
  LIBS PkgConfig::WORKFLOW_TEST_JSONCPP Threads::Threads
  LABELS gui TIMEOUT 600)
add_dependencies(workflow_gui_tests corvane-installer corvane-services corvane-machine corvane-demo-package)
