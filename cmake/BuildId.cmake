# Writes OUT (a C++ source) with the build id: the commit the tree was built from, "-dirty" when
# it had changes, "unknown" outside a git checkout. Rewritten only when the id changes, so an
# unchanged tree recompiles nothing.
execute_process(COMMAND git -C ${SRC} describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE id OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR id STREQUAL "")
  set(id unknown)
endif()
set(text "// Made by cmake/BuildId.cmake at build time.\n#include \"engine/platform/BuildInfo.h\"\n\nnamespace {\nconst bool told = (engine::setBuildId(\"${id}\"), true);\n}\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
