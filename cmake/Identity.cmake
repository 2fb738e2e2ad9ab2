# The project's names and addresses from packaging/identity (KEY=value lines, shell syntax),
# as CMake variables of the same names, so the program and the installed files state them as
# that file does.
set(TAVROLIN_IDENTITY_FILE ${PROJECT_SOURCE_DIR}/packaging/identity)
file(STRINGS ${TAVROLIN_IDENTITY_FILE} identity_lines REGEX "^TAVROLIN_[A-Z_]+=")
foreach(line IN LISTS identity_lines)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" _ "${line}")
    set(name ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    # A value with blanks is written in double quotes.
    if(value MATCHES "^\"(.*)\"$")
        set(value "${CMAKE_MATCH_1}")
    endif()
    set(${name} "${value}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVROLIN_IDENTITY_FILE})
if(NOT TAVROLIN_APP_ID)
    message(FATAL_ERROR "${TAVROLIN_IDENTITY_FILE} names no TAVROLIN_APP_ID")
endif()
