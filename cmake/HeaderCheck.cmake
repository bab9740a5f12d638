# Every header compiles on its own: one generated source per header, each including only that
# header, built as an object library with the default build. A header that leans on what its
# includer happened to include before it breaks here rather than in the next file to use it.
option(LOBTOSS_HEADER_CHECK "Compile every header on its own as part of the build" ON)
if(NOT LOBTOSS_HEADER_CHECK)
  return()
endif()

file(GLOB_RECURSE LOBTOSS_HEADERS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*.h)
list(FILTER LOBTOSS_HEADERS EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
set(header_sources)
foreach(header IN LISTS LOBTOSS_HEADERS)
  string(MAKE_C_IDENTIFIER ${header} id)
  set(src ${CMAKE_BINARY_DIR}/header-check/${id}.cpp)
  # Twice, so a missing include guard shows as well.
  set(text "#include \"${header}\"\n#include \"${header}\"\n")
  if(EXISTS ${src})
    file(READ ${src} old)
  endif()
  if(NOT EXISTS ${src} OR NOT old STREQUAL text)
    file(WRITE ${src} "${text}")
  endif()
  list(APPEND header_sources ${src})
endforeach()

add_library(lobtoss_header_check OBJECT ${header_sources})
target_include_directories(lobtoss_header_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
# libpq: the tests' throwaway PostgreSQL (tests/support/PostgresCluster.h) speaks to it directly.
target_link_libraries(lobtoss_header_check PRIVATE lobtoss_engine GTest::gtest GTest::gmock benchmark::benchmark
  PkgConfig::LIBPQ)
# Nothing here is linked or run: no code or debug info to make, only the parse.
target_compile_options(lobtoss_header_check PRIVATE -O0 -g0)
# The physics internals are Bullet's neighbours; only they see its headers.
target_include_directories(lobtoss_header_check SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
