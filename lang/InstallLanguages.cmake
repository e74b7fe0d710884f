# Installs the shipped language files and flag pictures into a LANGUAGE folder without losing a user's
# work. A file is copied when it is missing, or when it is still exactly what an earlier installation
# put there (its SHA-256 is recorded in LANGUAGE/.shipped); a file the user changed, or one of the same
# name that no installation wrote, is left as it is.
#
# tessaro_install_languages(<LANGUAGE folder> <file>...)
function(tessaro_install_languages dir)
    set(manifest "${dir}/.shipped")
    file(MAKE_DIRECTORY "${dir}")
    set(recorded "")
    if(EXISTS "${manifest}")
        file(STRINGS "${manifest}" recorded ENCODING UTF-8)
    endif()

    set(lines "")
    foreach(src IN LISTS ARGN)
        get_filename_component(name "${src}" NAME)
        set(dst "${dir}/${name}")
        file(SHA256 "${src}" new_hash)
        set(previous "")
        foreach(line IN LISTS recorded)
            if(line MATCHES "^([0-9a-f]+) (.*)$" AND CMAKE_MATCH_2 STREQUAL name)
                set(previous "${CMAKE_MATCH_1}")
            endif()
        endforeach()

        if(NOT EXISTS "${dst}")
            set(state install)
        else()
            file(SHA256 "${dst}" installed_hash)
            if(installed_hash STREQUAL new_hash)
                set(state current)
            elseif(previous AND installed_hash STREQUAL previous)
                set(state install) # untouched since the last installation: take the new version
            else()
                set(state kept)
            endif()
        endif()

        if(state STREQUAL "install")
            # Copied beside the target and renamed over it, so the target is never half written.
            file(COPY_FILE "${src}" "${dst}.part")
            file(RENAME "${dst}.part" "${dst}")
            message(STATUS "Installing: ${dst}")
        elseif(state STREQUAL "current")
            message(STATUS "Up-to-date: ${dst}")
        else()
            message(STATUS "Kept as changed by the user: ${dst}")
        endif()
        if(NOT state STREQUAL "kept")
            list(APPEND lines "${new_hash} ${name}")
        endif()
    endforeach()

    list(JOIN lines "\n" text)
    file(WRITE "${manifest}.part" "${text}\n")
    file(RENAME "${manifest}.part" "${manifest}")
endfunction()
