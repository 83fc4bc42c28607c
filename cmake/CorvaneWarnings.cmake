# Warnings are errors in every build of our own code.
add_compile_options(
  -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  # g++ 12 reports overlapping copies inside libstdc++'s own std::string code at -O2 (a known false
  # positive of its -Wrestrict); it would fail optimised builds of correct string code.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
)
