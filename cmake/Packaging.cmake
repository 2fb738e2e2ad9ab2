# Debian packages with CPack (scripts/package.sh builds them): tavrolin-cli from the "cli"
# component, without Qt, and tavrolin, the desktop program, from the "gui" component.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrolin)
set(CPACK_PACKAGE_VENDOR "The Tavrolin developers")
set(CPACK_PACKAGE_CONTACT "The Tavrolin developers <tavrolin@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the packaging creates get the usual modes whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET tavrolin)
    list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/tavrolin/tavrolin)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME tavrolin-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "mail merge for e-mail, command line program
Tavrolin sends one personal copy of a message to every selected record of a
mailing list, a tab- or comma-delimited text file, through an SMTP server, and
records for each record whether it was sent, had a bad address, or was reached
when the run was paused.
.
This package holds tavrolin-cli, which creates projects, lists and selects
records, changes the settings, previews a record's mail and runs the send from
the terminal. It does not need Qt.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME tavrolin)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS tavrolin-cli)
set(CPACK_COMPONENT_GUI_DESCRIPTION
    "mail merge for e-mail, desktop program
Tavrolin sends one personal copy of a message to every selected record of a
mailing list, a tab- or comma-delimited text file, through an SMTP server, and
records for each record whether it was sent, had a bad address, or was reached
when the run was paused.
.
This package holds the Qt desktop program: the records above, the message
with its placeholders below, a wizard for new projects, queries, and sending
with pause and resume. The command line program is in tavrolin-cli.")

include(CPack)
