# brevant_version_resource(TARGET DESCRIPTION): gives a Windows executable its
# version information, from the project's version (the one place it is set).
function(brevant_version_resource target description)
  set(BREVANT_RC_NAME ${target})
  set(BREVANT_RC_FILE ${target}.exe)
  set(BREVANT_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
