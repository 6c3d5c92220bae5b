# The release: Brevant-<version>-win64.zip or -win32.zip, holding the three
# programs, the user's README.txt and the licence in one folder "Brevant".
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(BREVANT_ARCH win64)
else()
  set(BREVANT_ARCH win32)
endif()
set(BREVANT_PACKAGE Brevant-${PROJECT_VERSION}-${BREVANT_ARCH})
set(BREVANT_ZIP ${CMAKE_BINARY_DIR}/${BREVANT_PACKAGE}.zip)
set(package_root ${CMAKE_BINARY_DIR}/package)
set(stage ${package_root}/Brevant)

# Plain text for Windows users: CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/docs/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt COPYONLY)

add_custom_command(OUTPUT ${BREVANT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_root}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Brevant> $<TARGET_FILE:BrevantApp> $<TARGET_FILE:BrevantApply>
          ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt ${stage}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BREVANT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root} ${CMAKE_COMMAND} -E tar cf ${BREVANT_ZIP} --format=zip Brevant
  DEPENDS Brevant BrevantApp BrevantApply ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
  COMMENT "Packing ${BREVANT_PACKAGE}.zip"
  VERBATIM)
add_custom_target(release DEPENDS ${BREVANT_ZIP})
