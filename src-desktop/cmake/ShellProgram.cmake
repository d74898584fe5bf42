# shell_add_program(TARGET name [DIRECTORY dir] WEB_DIST dir DEV_BUILD bool IDENTIFIER id PROD_SUFFIX suffix
#                   STAGING_SUFFIX suffix TRUST_STAGING bool RESOURCE_DIR dir [EXCLUDE_FROM_ALL]): an executable named
# brenko-pdv (in DIRECTORY below the build's app/, default app/ itself) over the host compiled once
# (shell_desktop_lib), with its own settings unit (lib/settings.hpp) and its own packed web layer. Programs differ in
# these two only, so a second program of the same build costs two small units and a link.
function(shell_add_program)
  cmake_parse_arguments(P "EXCLUDE_FROM_ALL"
                        "TARGET;DIRECTORY;WEB_DIST;DEV_BUILD;IDENTIFIER;PROD_SUFFIX;STAGING_SUFFIX;TRUST_STAGING;RESOURCE_DIR"
                        "" ${ARGN})
  # The names settings.cpp.in reads; the program-wide ones (vault, extra origins, body limit) come from the cache.
  set(SHELL_PROGRAM ${P_TARGET})
  set(SHELL_APP_IDENTIFIER ${P_IDENTIFIER})
  set(SHELL_PROD_DOMAIN_SUFFIX ${P_PROD_SUFFIX})
  set(SHELL_STAGING_DOMAIN_SUFFIX ${P_STAGING_SUFFIX})
  set(SHELL_RESOURCE_DIR ${P_RESOURCE_DIR})
  foreach(flag DEV_BUILD TRUST_STAGING)
    if(P_${flag})
      set(SHELL_${flag}_BOOL true)
    else()
      set(SHELL_${flag}_BOOL false)
    endif()
  endforeach()
  if(SHELL_OPEN_EXTERNAL_LINKS)
    set(SHELL_OPEN_EXTERNAL_LINKS_BOOL true)
  else()
    set(SHELL_OPEN_EXTERNAL_LINKS_BOOL false)
  endif()
  set(settings_source ${CMAKE_CURRENT_BINARY_DIR}/generated/${P_TARGET}/settings.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/src/lib/settings.cpp.in ${settings_source} @ONLY)
  add_library(${P_TARGET}_settings STATIC ${settings_source})
  target_link_libraries(${P_TARGET}_settings PRIVATE shell_desktop_core)
  if(P_DEV_BUILD)
    target_link_libraries(${P_TARGET}_settings PRIVATE shell_test_fault)
  endif()

  shell_pack_web_assets(TARGET ${P_TARGET}_assets DIST ${P_WEB_DIST})

  set(exclude)
  if(P_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${P_TARGET} ${exclude} ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(${P_TARGET} PRIVATE shell_desktop_lib ${P_TARGET}_settings ${P_TARGET}_assets)
  if(P_DIRECTORY)
    set_target_properties(${P_TARGET} PROPERTIES OUTPUT_NAME brenko-pdv
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${P_DIRECTORY})
  endif()
endfunction()
