# Story data: each story's pictures under storydata/cNNN/ (cut-ins
# images/cutin/, animations images/anim/) are packed into one zip in the build
# tree's resource root, assets/data/cNNN.zip, the archive the loading scene
# installs into the cache folder. The entries keep their paths below cNNN/;
# tools/pack (mirokan-pack) fixes their times so that the same pictures make
# the same archive.
add_executable(mirokan-pack tools/pack/main.cpp)
target_link_libraries(mirokan-pack PRIVATE mirokan_flags PkgConfig::LIBZIP)
set(MIROKAN_STORY_NUMBERS 9 17 20)
set(MIROKAN_STORY_ARCHIVES)
foreach(story IN LISTS MIROKAN_STORY_NUMBERS)
  if(story LESS 10)
    set(folder c00${story})
  elseif(story LESS 100)
    set(folder c0${story})
  else()
    set(folder c${story})
  endif()
  set(source_dir ${CMAKE_SOURCE_DIR}/storydata/${folder})
  file(GLOB_RECURSE pictures CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${source_dir} ${source_dir}/*)
  list(SORT pictures)
  if(NOT pictures)
    continue()  # the game logs the missing archive and plays on
  endif()
  set(sources)
  foreach(p IN LISTS pictures)
    list(APPEND sources ${source_dir}/${p})
  endforeach()
  set(output ${CMAKE_BINARY_DIR}/assets/data/${folder}.zip)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets/data
    COMMAND mirokan-pack ${output} ${source_dir} ${pictures}
    DEPENDS ${sources} mirokan-pack
    COMMENT "Packing the story data of story ${story}"
    VERBATIM)
  list(APPEND MIROKAN_STORY_ARCHIVES ${output})
endforeach()
add_custom_target(mirokan_story_archives ALL DEPENDS ${MIROKAN_STORY_ARCHIVES})
add_dependencies(mirokan_assets mirokan_story_archives)
