# The workflow's steps without a window: install folder, machine checks, the events reporter.
corvane_add_test(NAME workflow_steps_tests
  SOURCES workflow_steps_test.cc
  LIBS corvane_ui corvane_resources
  LABELS workflow unit)
