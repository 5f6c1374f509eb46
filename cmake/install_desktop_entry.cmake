# Run by `cmake --install`: writes the desktop entry from VEREDAN_DESKTOP_TEMPLATE
# with the installed executable in its Exec key.
set(program "${CMAKE_INSTALL_PREFIX}/bin/veredan")
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
  set(VEREDAN_EXEC "${program}")
else()
  # A quoted Exec argument: ", `, $ and \ take a backslash and % is doubled;
  # as a desktop-entry string value every backslash is then doubled again.
  string(REPLACE "\\" "\\\\" quoted "${program}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" VEREDAN_EXEC "\"${quoted}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/veredan.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${VEREDAN_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
