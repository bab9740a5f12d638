# The code hash a replay carries: the sources whose change may alter how a game plays out (the
# engine's objects, clocks and physics, the game's rules and its kinds). A replay of another hash
# is of another build and is not proved by this one. Made at build time from the files' contents.
file(GLOB_RECURSE LOBTOSS_REPLAY_HASHED CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/engine/physics/*.cpp ${PROJECT_SOURCE_DIR}/engine/physics/*.h
  ${PROJECT_SOURCE_DIR}/engine/object/*.cpp ${PROJECT_SOURCE_DIR}/engine/object/*.h
  ${PROJECT_SOURCE_DIR}/engine/time/*.cpp ${PROJECT_SOURCE_DIR}/engine/time/*.h
  ${PROJECT_SOURCE_DIR}/engine/Engine.cpp ${PROJECT_SOURCE_DIR}/engine/platform/Random.cpp
  ${PROJECT_SOURCE_DIR}/core/*.cpp ${PROJECT_SOURCE_DIR}/core/*.h
  ${PROJECT_SOURCE_DIR}/targets/*.cpp ${PROJECT_SOURCE_DIR}/targets/*.h
  ${PROJECT_SOURCE_DIR}/services/Def.h ${PROJECT_SOURCE_DIR}/profile/GameResult.h)
list(SORT LOBTOSS_REPLAY_HASHED)
set(LOBTOSS_REPLAY_HASH_LIST ${CMAKE_BINARY_DIR}/generated/replay-hashed.txt)
set(LOBTOSS_REPLAY_HASH_CPP ${CMAKE_BINARY_DIR}/generated/ReplayCodeHash.cpp)
string(REPLACE ";" "\n" _lobtoss_hashed_text "${LOBTOSS_REPLAY_HASHED}")
file(CONFIGURE OUTPUT ${LOBTOSS_REPLAY_HASH_LIST} CONTENT "${_lobtoss_hashed_text}\n")
add_custom_command(OUTPUT ${LOBTOSS_REPLAY_HASH_CPP}
  COMMAND ${CMAKE_COMMAND} -DLIST=${LOBTOSS_REPLAY_HASH_LIST} -DROOT=${PROJECT_SOURCE_DIR} -DOUT=${LOBTOSS_REPLAY_HASH_CPP}
          -P ${PROJECT_SOURCE_DIR}/cmake/ReplayBuildHashRun.cmake
  DEPENDS ${LOBTOSS_REPLAY_HASHED} ${LOBTOSS_REPLAY_HASH_LIST} ${PROJECT_SOURCE_DIR}/cmake/ReplayBuildHashRun.cmake
  COMMENT "Hashing the code a replay depends on")
target_sources(lobtoss_core PRIVATE ${LOBTOSS_REPLAY_HASH_CPP})
