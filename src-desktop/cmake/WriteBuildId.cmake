# Writes the build id source (cmake -DSOURCE_DIR=… -DOUT=… -DVERSION=… [-DBUILD_ID=…] -P WriteBuildId.cmake): the
# version and the commit the build comes from, rewritten only when they changed so that an unchanged commit rebuilds
# nothing. Both live in their own translation unit, so no caller's code can fold the text into its instructions: the
# executable holds each exactly once, as a plain string.
if(NOT BUILD_ID)
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD OUTPUT_VARIABLE BUILD_ID
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
  if(NOT git_status EQUAL 0 OR NOT BUILD_ID)
    set(BUILD_ID "unknown")
  endif()
endif()
if(NOT BUILD_ID MATCHES "^[A-Za-z0-9._+-]+$")
  message(FATAL_ERROR "build id \"${BUILD_ID}\" may hold only letters, digits and . _ + -")
endif()
file(WRITE "${OUT}.new" "#include \"lib/build_id.hpp\"\n\nnamespace shell_desktop {\n\nconst char kBuildId[] = \"${BUILD_ID}\";\nconst char kProgramVersion[] = \"${VERSION}\";\n\n}  // namespace shell_desktop\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
