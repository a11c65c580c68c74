# Checks of the generated art (tools/art/). The art scripts draw with Debian's
# Pillow, which is installed for Debian's own Python: prefer /usr/bin/python3
# over another python3 that may come first on PATH.
find_program(MIROKAN_ART_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT MIROKAN_ART_PYTHON)
  find_program(MIROKAN_ART_PYTHON NAMES python3)
endif()

if(MIROKAN_ART_PYTHON)
  # Every make_*.py regenerated into a temporary folder equals the committed
  # files byte for byte; 77 = Pillow or the UI font missing (scripts/setup.sh --art).
  add_test(NAME art.deterministic
    COMMAND ${MIROKAN_ART_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/check_art.py)
  # No bytecode caches in the source tree.
  set_tests_properties(art.deterministic PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  # The tools' own tests (tools/art/test_*.py): the check names altered, missing
  # and doubly written files; the committed pictures keep what the game needs.
  add_test(NAME art.tool_tests
    COMMAND ${MIROKAN_ART_PYTHON} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tools/art -p "test_*.py" -v)
  set_tests_properties(art.tool_tests PROPERTIES TIMEOUT 900 ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  # The music and effects (tools/art/sound/): the same check over their own
  # scripts, apart so that a machine without fluidsynth, sox or lame skips
  # only this one (77) and still checks the pictures. All of it renders in
  # well under a minute.
  add_test(NAME art.sound_deterministic
    COMMAND ${MIROKAN_ART_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/check_art.py
            --scripts ${CMAKE_SOURCE_DIR}/tools/art/sound)
  set_tests_properties(art.sound_deterministic PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  # The committed sound files as the game decodes them: seamless loops of the
  # composed length, even levels, no clipping, every name the stories use.
  add_test(NAME art.sound_tests
    COMMAND ${MIROKAN_ART_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/sound/test_sound.py)
  set_tests_properties(art.sound_tests PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
else()
  add_test(NAME art.deterministic
    COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: no python3 to run the art scripts")
  set_tests_properties(art.deterministic PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
endif()
