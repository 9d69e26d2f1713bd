# Sound through DirectSound under Wine (tests/win32/sound): Wine's ALSA
# output goes to a file through a .asoundrc in a HOME of the test's own.
add_executable(veltrano_sound_tests tests/win32/sound/directsound_render_test.cpp
  tests/support/audio_scenes.cpp tests/support/audio_test_sounds.cpp)
target_include_directories(veltrano_sound_tests PRIVATE tests)
target_link_libraries(veltrano_sound_tests PRIVATE veltrano_test_main ${VELTRANO_LIBS} veltrano_ogg_writer)
add_dependencies(veltrano_sound_tests veltrano)
if(TARGET content_archive)
  add_dependencies(veltrano_sound_tests content_archive)
endif()
set(VELTRANO_SOUND_HOME ${CMAKE_BINARY_DIR}/sound-home)
add_test(NAME sound_tests COMMAND veltrano_sound_tests ${VELTRANO_SHUFFLED} --gtest_brief=1)
set_tests_properties(sound_tests PROPERTIES TIMEOUT 600 ENVIRONMENT
  "HOME=${VELTRANO_SOUND_HOME};VELTRANO_SOUND_HOME=${VELTRANO_SOUND_HOME}")
# One saver at a time holds the session's sound output: none of the other
# Windows tests' saver runs may take it while this test's run wants it.
set_tests_properties(sound_tests veltrano_win32_tests PROPERTIES RESOURCE_LOCK veltrano_session_sound)
