# Story scripts: every source assets/Assets/cNNN/scripts/N.mas is assembled by
# mirokan-script into the build tree's resource root as
# assets/Assets/cNNN/scripts/N.bin, the file the game loads for story NNN,
# chapter N. A source with an error fails the build with file:line:column.
if(NOT TARGET mirokan-script)
  return()
endif()

file(GLOB_RECURSE MIROKAN_STORY_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/Assets/*/scripts/*.mas)

set(MIROKAN_STORY_SCRIPTS)
foreach(source IN LISTS MIROKAN_STORY_SOURCES)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/assets ${source})
  string(REGEX REPLACE "\\.mas$" ".bin" compiled ${relative})
  set(output ${CMAKE_BINARY_DIR}/assets/${compiled})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND mirokan-script asm ${source} -o ${output}
    DEPENDS ${source} mirokan-script
    COMMENT "Assembling ${relative}"
    VERBATIM)
  list(APPEND MIROKAN_STORY_SCRIPTS ${output})
endforeach()

add_custom_target(mirokan_story_scripts ALL DEPENDS ${MIROKAN_STORY_SCRIPTS})
# Whatever needs the resource root (the game's tests) gets the compiled scripts too.
add_dependencies(mirokan_assets mirokan_story_scripts)

# The soak's resource root, build/soak-assets (scripts/soak.sh, docs/soak.md): the
# build's resource root with the soak chapters' story 20 laid over it, that is
# their pictures (soak/assets/Assets/c020/images) and their scripts
# (soak/assets/Assets/c020/scripts/N.mas, assembled first into build/soak-scripts
# so that the copy of the shipped story's scripts cannot overwrite them).
file(GLOB_RECURSE MIROKAN_SOAK_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/soak/assets/Assets/*/scripts/*.mas)
set(MIROKAN_SOAK_SCRIPTS)
foreach(source IN LISTS MIROKAN_SOAK_SOURCES)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/soak/assets ${source})
  string(REGEX REPLACE "\\.mas$" ".bin" compiled ${relative})
  set(output ${CMAKE_BINARY_DIR}/soak-scripts/${compiled})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND mirokan-script asm ${source} -o ${output}
    DEPENDS ${source} mirokan-script
    COMMENT "Assembling soak/assets/${relative}"
    VERBATIM)
  list(APPEND MIROKAN_SOAK_SCRIPTS ${output})
endforeach()
add_custom_target(mirokan_soak_scripts DEPENDS ${MIROKAN_SOAK_SCRIPTS})
add_custom_target(mirokan_soak_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/soak-assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/assets ${CMAKE_BINARY_DIR}/soak-assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/soak/assets ${CMAKE_BINARY_DIR}/soak-assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/soak-scripts ${CMAKE_BINARY_DIR}/soak-assets
  COMMENT "The soak's resource root: build/soak-assets")
add_dependencies(mirokan_soak_assets mirokan_assets mirokan_soak_scripts)
