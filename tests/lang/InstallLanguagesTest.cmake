# cmake -DSCRATCH=<empty folder to use> -P InstallLanguagesTest.cmake
# Installs small stand-in language files into a LANGUAGE folder again and again and checks that
# missing files are added, untouched ones follow new versions, and files the user changed stay.
include("${CMAKE_CURRENT_LIST_DIR}/../../lang/InstallLanguages.cmake")

file(REMOVE_RECURSE "${SCRATCH}")
set(src "${SCRATCH}/src")
set(lang "${SCRATCH}/LANGUAGE")
set(names "English.lng" "Français.lng" "Français.bmp" "Español.lng")
set(failures 0)

function(ship version)
    set(files "")
    foreach(name IN LISTS names)
        file(WRITE "${src}/${name}" "${name} version ${version}\n")
        list(APPEND files "${src}/${name}")
    endforeach()
    tessaro_install_languages("${lang}" ${files})
endfunction()

function(expect case name content)
    set(path "${lang}/${name}")
    if(NOT EXISTS "${path}")
        message(SEND_ERROR "${case}: ${name} is missing")
        return()
    endif()
    file(READ "${path}" actual)
    if(NOT actual STREQUAL "${content}")
        message(SEND_ERROR "${case}: ${name} holds '${actual}', expected '${content}'")
    endif()
endfunction()

# A first installation into a folder that does not exist yet.
ship(1)
foreach(name IN LISTS names)
    expect("first installation" "${name}" "${name} version 1\n")
endforeach()

# The user edits one file, deletes another and brings a file of their own with a shipped name.
file(WRITE "${lang}/Français.lng" "my own French\n")
file(REMOVE "${lang}/Español.lng")
ship(1)
expect("same version again: edited file kept" "Français.lng" "my own French\n")
expect("same version again: deleted file back" "Español.lng" "Español.lng version 1\n")
expect("same version again: untouched file" "English.lng" "English.lng version 1\n")

# A new version replaces what is untouched and still leaves the user's edit alone, now and later.
ship(2)
expect("new version: untouched file follows" "English.lng" "English.lng version 2\n")
expect("new version: untouched picture follows" "Français.bmp" "Français.bmp version 2\n")
expect("new version: edited file kept" "Français.lng" "my own French\n")
ship(3)
expect("third version: edited file still kept" "Français.lng" "my own French\n")
expect("third version: untouched file follows" "Español.lng" "Español.lng version 3\n")

# A file that was there before any installation recorded it is the user's.
file(REMOVE_RECURSE "${lang}")
file(WRITE "${lang}/English.lng" "written by hand\n")
ship(4)
expect("file older than any installation kept" "English.lng" "written by hand\n")
expect("others added beside it" "Español.lng" "Español.lng version 4\n")
ship(5)
expect("still kept on the next installation" "English.lng" "written by hand\n")

file(GLOB leftovers "${lang}/*.part")
if(leftovers)
    message(SEND_ERROR "temporary files left behind: ${leftovers}")
endif()
