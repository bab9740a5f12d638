# Runs the layer checker on small trees of its own, one include each, and checks its verdict.
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P check-layers.cmake
cmake_minimum_required(VERSION 3.25)
set(layers "engine:|core:engine|ui:engine,core")
# file | its include line | passes?
set(cases
  "core/Ball.cpp|#include \"core/Game.h\"|1"
  "core/Ball.cpp|#include \"engine/Log.h\"|1"
  "core/Ball.cpp|#include \"core/a..b.h\"|1"
  "core/Ball.cpp|#include <core/../x.h>|1"
  "core/Ball.cpp|#include \"ui/UIKit.h\"|0"
  "core/Ball.cpp|#include \"core/../ui/UIKit.h\"|0"
  "core/Ball.cpp|  #  include \"core/../ui/UIKit.h\"|0"
  "core/Ball.cpp|#include \"../ui/UIKit.h\"|0"
  "core/Ball.cpp|#include \"core/..\"|0"
  "ui/kit/Button.h|#include \"ui/kit/../../core/Game.h\"|0"
  "ui/kit/Button.h|#include \"./../Ease.h\"|0"
  "tests/core/BallTest.cpp|#include \"support/../../ui/UIKit.h\"|0"
  "bench/PlayBench.cpp|#include \"../core/Game.h\"|0"
  "fuzz/LevelFuzz.cpp|#include \"core/../core/Game.h\"|0")
set(failures 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 passes)
  math(EXPR n "${n} + 1")
  set(tree ${WORK}/case${n})
  file(REMOVE_RECURSE ${tree})
  # Every layer has a clean file, so only the case's line can fail the tree.
  foreach(dir engine core ui)
    file(WRITE ${tree}/${dir}/Clean.h "#pragma once\n#include \"engine/Log.h\"\n")
  endforeach()
  file(WRITE ${tree}/${file} "#pragma once\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} "-DLAYERS=${layers}" -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(passed 1)
  else()
    set(passed 0)
  endif()
  if(NOT passed EQUAL passes)
    message(SEND_ERROR "${file}: `${line}` gave ${rc}, expected to pass: ${passes}\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT passes AND NOT err MATCHES "${file}")
    message(SEND_ERROR "${file}: `${line}` failed without naming its file:\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT passes AND line MATCHES "\\.\\./" AND NOT err MATCHES "`\\.\\.` in an include path")
    message(SEND_ERROR "${file}: `${line}` failed, but not for its `..`:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${n} cases wrong")
endif()
message(STATUS "${n} cases as expected")
