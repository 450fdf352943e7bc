# `cmake --install` lays out the program folder, bin/ under the prefix, as the build does in its bin/: the
# programs side by side with the files they read from their own folder ("fonts.conf"; the runner also
# finds included scripts there and in its "Scripts" folder). Folders that build other files of the program
# folder (the engine file, the command help) install them into bin/ too.
set(OSTWICK_INSTALLED_PROGRAMS ostwick vantorel zumalink)
foreach(program IN LISTS OSTWICK_INSTALLED_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/platform/gfx/fonts.conf DESTINATION bin)

# The installation test installs everything: what the install rules name must be built before it runs.
if(TARGET runner_tests)
  foreach(target IN LISTS OSTWICK_INSTALLED_PROGRAMS ITEMS tavenko)
    if(TARGET ${target})
      add_dependencies(runner_tests ${target})
    endif()
  endforeach()
endif()
