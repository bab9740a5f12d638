# The layers of the game, lowest first, each with the layers it may use. docs/architecture.md
# draws the same picture. A layer includes its own folder and the folders listed here, nothing
# else: its include root in the build tree holds links to those folders only, so an include
# against the order does not compile, and the layer_includes test reads the sources to be sure.
set(LOBTOSS_LAYERS
  "engine:"
  "services:engine"
  "profile:engine,services"
  "core:engine,services,profile"
  "targets:engine,services,profile,core"
  "ui:engine,services,profile,core,targets"
  "online:engine,services,profile,core,targets,ui"
  "relay:engine"
  "server:engine"
  "tools:engine,services,profile,core,targets,ui,online"
  "app:engine,services,profile,core,targets,ui,online,tools,relay")

# Layers that stand on the engine's base only (engine/CMakeLists.txt): no window, GL, audio or
# physics reaches them, so the services server and the relay link none of SDL, GL or Bullet.
set(LOBTOSS_ENGINE_BASE_LAYERS server relay)

# The folders layer `name` may use, itself included.
function(lobtoss_layer_folders name out)
  foreach(entry IN LISTS LOBTOSS_LAYERS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 layer)
    if(layer STREQUAL name)
      set(deps)
      list(LENGTH parts n)
      if(n GREATER 1)
        list(GET parts 1 csv)
        string(REPLACE "," ";" deps "${csv}")
      endif()
      set(${out} ${name} ${deps} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no layer named ${name}")
endfunction()

# Sources of some folders, picked up so that adding a file needs no edit here. Each folder keeps
# its headers beside its sources.
function(lobtoss_glob_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    # A folder's main.cpp belongs to its program, not its library.
    list(FILTER found EXCLUDE REGEX ".*/main\\.cpp$")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Gives `target` an include root that reaches the listed folders and no others.
function(lobtoss_include_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Made afresh at the first call of each configure, so a folder the target no longer may use
  # does not linger from an earlier one (later calls add to it).
  get_property(made GLOBAL PROPERTY LOBTOSS_ROOT_MADE_${target})
  if(NOT made)
    file(GLOB stale LIST_DIRECTORIES true ${root}/*)
    foreach(entry IN LISTS stale)
      if(IS_SYMLINK ${entry})
        file(REMOVE ${entry})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY LOBTOSS_ROOT_MADE_${target} TRUE)
  endif()
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} AND NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# The libraries built so far, lowest first; the game's static initialisers (templates, kinds,
# scenes, hooks between layers) must all be linked, so programs take them whole.
set(LOBTOSS_GAME_LIBRARIES "" CACHE INTERNAL "")

# One static library for the game folder `name` (sources given, or its folder's), linked to the
# layers below it. A folder without sources yet builds nothing.
function(lobtoss_layer name)
  cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
  if(NOT L_SOURCES)
    lobtoss_glob_sources(L_SOURCES ${name})
  endif()
  if(NOT L_SOURCES)
    return()
  endif()
  lobtoss_layer_folders(${name} folders)
  add_library(lobtoss_${name} STATIC ${L_SOURCES})
  foreach(dep IN LISTS folders)
    if(dep STREQUAL "engine" AND name IN_LIST LOBTOSS_ENGINE_BASE_LAYERS)
      target_link_libraries(lobtoss_${name} PUBLIC lobtoss_engine_base)
    elseif(NOT dep STREQUAL name AND TARGET lobtoss_${dep})
      target_link_libraries(lobtoss_${name} PUBLIC lobtoss_${dep})
    endif()
  endforeach()
  lobtoss_include_root(lobtoss_${name} ${folders})
  if(NOT name STREQUAL "engine")
    set(LOBTOSS_GAME_LIBRARIES ${LOBTOSS_GAME_LIBRARIES} lobtoss_${name} CACHE INTERNAL "")
  endif()
endfunction()

# Links a program to layer `top` and everything beneath it, every game library whole, and gives
# it the include root of that layer.
function(lobtoss_link_program target top)
  lobtoss_layer_folders(${top} folders)
  target_link_libraries(${target} PRIVATE lobtoss_${top})
  set(whole)
  foreach(lib IN LISTS LOBTOSS_GAME_LIBRARIES)
    string(REPLACE "lobtoss_" "" folder ${lib})
    if(folder IN_LIST folders)
      list(APPEND whole ${lib})
    endif()
  endforeach()
  if(whole)
    list(JOIN whole "," csv)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${csv}")
  endif()
  lobtoss_include_root(${target} ${folders})
endfunction()
