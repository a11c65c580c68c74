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
