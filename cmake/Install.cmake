# What `cmake --install` lays out. Two components, which debian/rules turns into two packages:
# "cli" (tavrolin-cli, no Qt) and "gui" (tavrolin, the desktop program). Every rule names one.

set(TAVROLIN_METAINFO ${PROJECT_SOURCE_DIR}/res/${TAVROLIN_APP_ID}.metainfo.xml)

# The manual pages carry the date of the newest release in the metainfo.
file(READ ${TAVROLIN_METAINFO} metainfo)
if(NOT metainfo MATCHES "<release version=\"[^\"]+\" date=\"([0-9-]+)\"")
    message(FATAL_ERROR "${TAVROLIN_METAINFO} names no release with a date")
endif()
set(TAVROLIN_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVROLIN_METAINFO})

set(TAVROLIN_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(TAVROLIN_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${TAVROLIN_MAN_DIR} ${TAVROLIN_DOC_BUILD_DIR})

# Installed compressed as Debian wants them: gzip -9n, so the result is the same every time.
# The files are made by one target (at the end), so no two targets race to write one.
function(tavrolin_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY TAVROLIN_COMPRESSED_FILES ${output})
endfunction()

# Files every package carries in its own /usr/share/doc/PACKAGE/.
tavrolin_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${TAVROLIN_DOC_BUILD_DIR}/changelog.gz)
function(tavrolin_install_package_docs package component)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${TAVROLIN_DOC_BUILD_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# The manual page, the shell completions and the docs of one program.
function(tavrolin_install_program_extras program component)
    configure_file(${PROJECT_SOURCE_DIR}/doc/man/${program}.1.in ${TAVROLIN_MAN_DIR}/${program}.1
                   @ONLY)
    tavrolin_gzip(${TAVROLIN_MAN_DIR}/${program}.1 ${TAVROLIN_MAN_DIR}/${program}.1.gz)
    install(FILES ${TAVROLIN_MAN_DIR}/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/completion/bash/${program}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/completion/zsh/_${program}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/completion/fish/${program}.fish
            DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT ${component})
    tavrolin_install_package_docs(${program} ${component})
endfunction()

install(TARGETS tavrolin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
tavrolin_install_program_extras(tavrolin-cli cli)
# The demo project, to be copied before use (the commands save the project).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/demo
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrolin-cli/examples COMPONENT cli
        PATTERN .gitattributes EXCLUDE)
# The command line program's own AppStream component, in its own package.
install(FILES ${PROJECT_SOURCE_DIR}/res/${TAVROLIN_APP_ID}.Cli.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT cli)

if(TARGET tavrolin)
    install(TARGETS tavrolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
    tavrolin_install_program_extras(tavrolin gui)
    install(FILES ${PROJECT_SOURCE_DIR}/res/${TAVROLIN_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
    install(FILES ${TAVROLIN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
    # The project files' type, so file managers open them with the program.
    install(FILES ${PROJECT_SOURCE_DIR}/res/tavrolin-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavrolin.xml COMPONENT gui)
    # The program's icon, and that of its project files (named after their type).
    foreach(context_name apps/tavrolin mimetypes/application-x-tavrolin-project)
        get_filename_component(context ${context_name} DIRECTORY)
        get_filename_component(name ${context_name} NAME)
        foreach(size 16 22 24 32 48 64 128 256)
            install(FILES ${PROJECT_SOURCE_DIR}/res/icons/${name}-${size}.png
                    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context}
                    RENAME ${name}.png COMPONENT gui)
        endforeach()
        install(FILES ${PROJECT_SOURCE_DIR}/res/icons/${name}.svg
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context} COMPONENT gui)
    endforeach()
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/help/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrolin/help COMPONENT gui)
endif()

get_property(compressed GLOBAL PROPERTY TAVROLIN_COMPRESSED_FILES)
add_custom_target(tavrolin-compressed-docs ALL DEPENDS ${compressed})
