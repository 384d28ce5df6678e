# Installs the build to a scratch prefix and runs the installed program from another directory:
# the programs, the assets and the settings file land in bin/ and share/clavora/, and the program
# finds its assets from where it is, not from the source tree or the working directory.
#   cmake -DBUILD=<build tree> -DWORK=<scratch directory> [-DSOUNDFONT=<file>] -P InstallRun.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/clavora bin/clavora-cloud bin/clavora-import share/clavora/clavora-links.json
             share/clavora/songs/ode_to_joy.json share/clavora/content/song_library.json)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(SOUNDFONT AND NOT EXISTS ${prefix}/share/clavora/piano.sf2)
  message(FATAL_ERROR "the SoundFont ${SOUNDFONT} is not linked as share/clavora/piano.sf2")
endif()

set(elsewhere ${WORK}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
unset(ENV{CLAVORA_ASSETS})
unset(ENV{CLAVORA_LINKS_FILE})
execute_process(COMMAND ${prefix}/bin/clavora --headless --render-audio out.wav
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed clavora --headless --render-audio: ${status}\n${out}\n${err}")
endif()
file(SIZE ${elsewhere}/out.wav size)
if(size LESS 100000)
  message(FATAL_ERROR "out.wav holds ${size} bytes\n${out}")
endif()
message(STATUS "installed clavora rendered ${size} bytes from ${elsewhere}:\n${out}")
