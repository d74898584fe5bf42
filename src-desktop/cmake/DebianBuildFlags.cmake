# Debian's compiler and linker flags with every hardening feature (what dpkg-buildflags gives a package built with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all), asked from the repository's root so that -ffile-prefix-map maps it to ".".
# A GNU build id ties the executable to its debug symbols package.
find_program(SHELL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT SHELL_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags not found: install dpkg-dev (scripts/setup.sh) or configure with -DSHELL_DEBIAN_BUILD_FLAGS=OFF")
endif()
foreach(kind CXXFLAGS CFLAGS CPPFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${SHELL_DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/.. OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(shell_debian_${kind} UNIX_COMMAND "${flags}")
endforeach()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${shell_debian_CXXFLAGS}>" "$<$<COMPILE_LANGUAGE:C>:${shell_debian_CFLAGS}>"
                    ${shell_debian_CPPFLAGS})
add_link_options(${shell_debian_LDFLAGS} LINKER:--build-id=sha1)
