# Installation and the Debian package.
#
# The programs live in one folder of their own with the files they load from
# beside themselves (the user-interface file, the banner), lib/velmar-vudad of
# the prefix; bin/ holds links to them. A user's settings go to
# ~/.config/velmar-vudad when that folder is not writable (files/settings_file).
include(GNUInstallDirs)
set(VUDAD_PROGRAM_DIR lib/velmar-vudad)

# Called once per program: installs it into the programs' folder and a link to
# it into bin/.
function(vudad_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${VUDAD_PROGRAM_DIR})
  set(link ${CMAKE_BINARY_DIR}/install-links/${target})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ../${VUDAD_PROGRAM_DIR}/${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

install(FILES ${UIR_FILE} ${BANNER_FILES} DESTINATION ${VUDAD_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmar-vudad.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmar-vudad.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The example service that runs the command line's publisher for one sensor.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmar-vudad-cli@.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmar-vudad/examples)
# serve's register table, as PLC tools import it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/modbus-registers.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmar-vudad)
# The Wireshark dissector of the capture files, where Wireshark and tshark
# load their global Lua plugins from.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VUDAD_WIRESHARK_PLUGINS lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/plugins)
else()
  set(VUDAD_WIRESHARK_PLUGINS lib/wireshark/plugins)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmar-vudad.lua DESTINATION ${VUDAD_WIRESHARK_PLUGINS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar-vudad)
set(CPACK_PACKAGE_VENDOR "VELMAR-Vudad developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel for VELMAR surface-inspection sensors")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Connects to a VELMAR sensor over a serial line or TCP, identifies it, reads and writes its "
    "parameter sets and teach tables, shows live evaluation results, video signal and spectrum, "
    "teaches reference vectors and records results. Includes the simulated sensor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The release build carries debugging information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # velmar-vudad_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VELMAR-Vudad developers <velmar-vudad@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared libraries the programs link (libssl3, whose libcrypto hashes the
# audit log, among them) are found by dpkg-shlibdeps; what they
# load at run time is named here: Qt's platform plugins and the fonts the
# panels are laid out for. libmodbus5 (serve's Modbus TCP server) and the
# protocol buffers runtime of the Sparkplug B payloads are named as well, so
# that they stay declared whatever dpkg-shlibdeps makes of how they are linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, libmodbus5, libprotobuf32")
# The dissector is of use where Wireshark or tshark is.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wireshark | tshark")
include(CPack)
