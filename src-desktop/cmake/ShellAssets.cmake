# shell_pack_web_assets(TARGET name DIST dir): a static library defining
# `kShellEmbeddedAssets`, the web layer found in DIST packed with Brotli, plus
# the scripts the host injects into the page (with their CSP hashes).
function(shell_pack_web_assets)
  cmake_parse_arguments(A "" "TARGET;DIST" "" ${ARGN})
  file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS ${A_DIST}/*)
  set(relay_script ${CMAKE_SOURCE_DIR}/base/platform/bridge/relay.js)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${A_TARGET})
  add_custom_command(
    OUTPUT ${out}/embedded_assets.cpp ${out}/assets.bin
    COMMAND asset_pack_tool ${out} ${A_DIST} bridge-relay=${relay_script}
    DEPENDS asset_pack_tool ${dist_files} ${relay_script}
    COMMENT "Packing the web layer (${A_DIST})"
    VERBATIM)
  add_library(${A_TARGET} STATIC ${out}/embedded_assets.cpp)
  target_link_libraries(${A_TARGET} PUBLIC platform_core)
endfunction()
