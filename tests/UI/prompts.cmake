# The prompt dialog (CUIUpDate) on the headless window layer: kinds, results, the text fit of every
# prompt of every language, and its renderings in <build>/artifacts/ui/.
corvane_add_test(NAME prompt_dialog_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prompt_dialog_test.cc
    ${PROJECT_SOURCE_DIR}/tests/ui_framework/ui_test_support.cc
    ${PROJECT_SOURCE_DIR}/tests/window/window_test_support.cc
  LIBS corvane_ui corvane_resources
  LABELS ui
  TIMEOUT 300)
