# Extraction, engine installation and system integration (label install): real archives, the
# machine's 7-Zip tool, the product's programs from the build and fresh machine roots.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
file(GLOB install_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/install/*.cc)
corvane_add_test(NAME install_tests
  SOURCES ${install_test_sources}
    ${PROJECT_SOURCE_DIR}/tests/sysutil/corvane_machine_tool_fixture.cc
    ${PROJECT_SOURCE_DIR}/tests/platform/machine_root_fixture.cc
  LIBS corvane_ui PkgConfig::LIBARCHIVE
  LABELS install
  TIMEOUT 600)
add_dependencies(install_tests corvane-machine corvane-un7za ${CORVANE_PRODUCT_PROGRAMS})
