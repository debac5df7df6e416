# Test registration helpers.

# Where the Windows build of the uninstaller put its programs. test.sh builds it (preset win32)
# right after the native build and before ctest runs.
set(OMBRIX_WIN32_BIN_DIR "${CMAKE_SOURCE_DIR}/build-win32/bin"
    CACHE PATH "Folder of OmbrixUninstall.exe and the case runner's Windows helpers")

# add_wine_test(NAME CASES_DIR): one ctest test that plays every case folder under CASES_DIR (a
# folder with an "expect" file) against the real uninstaller under Wine, with ombrix-case.
function(add_wine_test name cases_dir)
    file(GLOB case_files CONFIGURE_DEPENDS "${cases_dir}/*/expect")
    set(case_dirs)
    foreach(case_file IN LISTS case_files)
        get_filename_component(case_dir "${case_file}" DIRECTORY)
        list(APPEND case_dirs "${case_dir}")
    endforeach()
    list(SORT case_dirs)
    if(NOT case_dirs)
        message(WARNING "add_wine_test(${name}): no cases under ${cases_dir}")
        return()
    endif()
    add_test(NAME ${name}
             COMMAND $<TARGET_FILE:ombrix-case> --exe ${OMBRIX_WIN32_BIN_DIR}/OmbrixUninstall.exe
                     --shots ${CMAKE_BINARY_DIR}/wine-shots ${case_dirs})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
