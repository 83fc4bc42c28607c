# Warnings of our own code. They are errors when CORVANE_WARNINGS_AS_ERRORS is on, as every preset
# and CI set it; a plain build (`cmake -S . -B build`) reports them and still builds, so a newer
# compiler's new warning never stops someone who only wants the program.
option(CORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (on in the presets and CI)" OFF)

add_compile_options(
  -Wall -Wextra -Wpedantic
  -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  # g++ 12 reports overlapping copies inside libstdc++'s own std::string code at -O2 (a known false
  # positive of its -Wrestrict); it would fail optimised builds of correct string code.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
)
if(CORVANE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
