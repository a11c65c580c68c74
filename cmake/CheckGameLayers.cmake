# Fails when a lower game folder includes a higher one. Run as
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckGameLayers.cmake
# Above the engine (which every folder may include) the order is the allowed
# direction: a folder may include itself and the folders before it, never one
# after it. Every scene lives in scenes/, the top, so no lower folder can call
# into a scene; the program (src/main.cpp) registers them.
set(LAYERS platform app ui stage adv scenes)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(bad 0)
set(n 0)
foreach(own IN LISTS LAYERS)
  list(FIND LAYERS "${own}" own_rank)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src
    ${SOURCE_DIR}/src/${own}/*.h ${SOURCE_DIR}/src/${own}/*.cpp)
  foreach(f IN LISTS files)
    math(EXPR n "${n} + 1")
    file(STRINGS ${SOURCE_DIR}/src/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"([^/\"]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(target STREQUAL "engine")
          continue()
        endif()
        list(FIND LAYERS "${target}" target_rank)
        if(target_rank EQUAL -1 OR target_rank GREATER own_rank)
          message(SEND_ERROR "src/${f}: ${own} may not include ${target}: ${line}")
          set(bad 1)
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "game layering violated")
endif()
message(STATUS "game layering: ${n} files checked")
