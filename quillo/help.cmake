# The workbench's on-line help: the help source in quillo/help/ is compiled
# by the freshly built quillo, from the DOS command line, into QUILLO.HLP at
# the top of the build tree. The step runs headless on a drive C: of its own
# (a copy of the sources); quillo exits with 1 when the source does not
# compile, so a broken source or compiler breaks the build.
file(GLOB QUILLO_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/*.HLS)
set(QUILLO_HELP_DRIVE ${CMAKE_BINARY_DIR}/quillo-help)
set(QUILLO_HELP_FILE ${CMAKE_BINARY_DIR}/QUILLO.HLP)

add_custom_command(
  OUTPUT ${QUILLO_HELP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILLO_HELP_DRIVE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_HELP_DRIVE}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLO_HELP_SOURCES} ${QUILLO_HELP_DRIVE}
  COMMAND ${CMAKE_COMMAND} -E env --unset=PCHOST_KEYS --unset=PCHOST_KEYS_FILE
          --unset=PCHOST_DUMP --unset=PCHOST_ADAPTER PCHOST_DISPLAY=headless
          PCHOST_DRIVE_C=${QUILLO_HELP_DRIVE} $<TARGET_FILE:quillo> QUILLO.HLS /D
  # New files on drive C: get lower-case host names.
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLO_HELP_DRIVE}/quillo.hlp ${QUILLO_HELP_FILE}
  DEPENDS quillo ${QUILLO_HELP_SOURCES}
  COMMENT "Compiling the on-line help into QUILLO.HLP"
  VERBATIM)
add_custom_target(quillo_help ALL DEPENDS ${QUILLO_HELP_FILE})
