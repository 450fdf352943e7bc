# `cmake --install` lays out the program folder as the build does in bin/: the programs side by side with
# the files they read from their own folder ("fonts.conf"; the runner also finds included scripts there and
# in its "Scripts" folder). Each program joins the list when it is built.
set(OSTWICK_PROGRAM_FOLDER bin CACHE STRING "Folder under the install prefix that holds the programs")
set(OSTWICK_PROGRAMS ostwick vantorel zumalink)

foreach(program IN LISTS OSTWICK_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${OSTWICK_PROGRAM_FOLDER})
    # The installation test installs every program: it needs them built.
    if(TARGET runner_tests)
      add_dependencies(runner_tests ${program})
    endif()
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/platform/gfx/fonts.conf DESTINATION ${OSTWICK_PROGRAM_FOLDER})
