# Fuzz targets: fuzz/<name>_fuzz.cpp, one per reader of outside bytes.
#
# Normally each is a small executable whose driver feeds every file of its seed
# corpus (fuzz/corpus/<name>/) to the target once, registered as the test
# fuzz.<name>; in the sanitizer configuration that is a regression run under
# ASan and UBSan. With MIROKAN_FUZZ=ON (clang only, scripts/fuzz.sh) the whole
# build is instrumented and the targets link libFuzzer instead of the driver.
option(MIROKAN_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(MIROKAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIROKAN_FUZZ needs clang (scripts/fuzz.sh sets it)")
  endif()
  target_compile_options(mirokan_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(mirokan_flags INTERFACE -fsanitize=address,undefined)
endif()

file(GLOB MIROKAN_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
add_library(mirokan_fuzz_support STATIC
  ${CMAKE_SOURCE_DIR}/fuzz/FuzzEnvironment.cpp ${CMAKE_SOURCE_DIR}/fuzz/FuzzStage.cpp)
target_include_directories(mirokan_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/fuzz)
target_link_libraries(mirokan_fuzz_support PUBLIC mirokan_tools mirokan_core)
target_compile_definitions(mirokan_fuzz_support PRIVATE MIROKAN_FUZZ_ASSETS="${CMAKE_BINARY_DIR}/assets")
add_dependencies(mirokan_fuzz_support mirokan_assets)

set(MIROKAN_FUZZ_TARGETS)
foreach(source IN LISTS MIROKAN_FUZZ_SOURCES)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  set(target fuzz_${name})
  if(MIROKAN_FUZZ)
    add_executable(${target} ${source})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/fuzz/FuzzDriver.cpp)
    add_test(NAME fuzz.${name} COMMAND ${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz.${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1")
  endif()
  target_link_libraries(${target} PRIVATE mirokan_fuzz_support)
  list(APPEND MIROKAN_FUZZ_TARGETS ${target})
endforeach()
add_custom_target(mirokan_fuzz_targets DEPENDS ${MIROKAN_FUZZ_TARGETS})
