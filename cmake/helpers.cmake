# Test registration helpers.

# Where the Windows build of the uninstaller put its programs. test.sh builds it (preset win32)
# right after the native build and before ctest runs.
set(OMBRIX_WIN32_BIN_DIR "${CMAKE_SOURCE_DIR}/build-win32/bin"
    CACHE PATH "Folder of OmbrixUninstall.exe and the case runner's Windows helpers")

# add_wine_test(NAME CASES_DIR): ctest tests that play every case folder under CASES_DIR (a
# folder with an "expect" file) against the real uninstaller under Wine, with ombrix-case. The
# cases are split into groups (NAME-1, NAME-2, ...), each in a Wine session of its own, so that
# ctest runs them side by side. NAME-prefix prepares the Wine prefix they all copy each case's from
# (over a gigabyte: one for all groups, not one each) and NAME-prefix-end removes it when they are
# done; ctest runs both with any group it is asked for.
set(OMBRIX_CASES_PER_TEST 6 CACHE STRING "Uninstaller cases played by one ctest test")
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
    set(prefix ${CMAKE_BINARY_DIR}/wine-prefix-${name})
    add_test(NAME ${name}-prefix
             COMMAND $<TARGET_FILE:ombrix-case> --exe ${OMBRIX_WIN32_BIN_DIR}/OmbrixUninstall.exe
                     --prefix ${prefix} --prepare)
    add_test(NAME ${name}-prefix-end COMMAND ${CMAKE_COMMAND} -E rm -rf ${prefix})
    set_tests_properties(${name}-prefix PROPERTIES TIMEOUT 600 LABELS wine
                         FIXTURES_SETUP ${name}-prefix)
    set_tests_properties(${name}-prefix-end PROPERTIES LABELS wine FIXTURES_CLEANUP ${name}-prefix)
    list(LENGTH case_dirs count)
    set(group 0)
    set(start 0)
    while(start LESS count)
        math(EXPR group "${group} + 1")
        list(SUBLIST case_dirs ${start} ${OMBRIX_CASES_PER_TEST} group_dirs)
        add_test(NAME ${name}-${group}
                 COMMAND $<TARGET_FILE:ombrix-case> --exe ${OMBRIX_WIN32_BIN_DIR}/OmbrixUninstall.exe
                         --prefix ${prefix} --shots ${CMAKE_BINARY_DIR}/wine-shots ${group_dirs})
        set_tests_properties(${name}-${group} PROPERTIES TIMEOUT 900 LABELS wine
                             FIXTURES_REQUIRED ${name}-prefix)
        math(EXPR start "${start} + ${OMBRIX_CASES_PER_TEST}")
    endwhile()
endfunction()

# vorelia_add_test(NAME
#                  SOURCES file...            the test program's sources (default: NAME.cpp)
#                  LIBRARIES target...        what it links
#                  LABELS unit|db|gui|wine    ctest labels (ctest -L db runs the database tests)
#                  [ARGS arg...]              command-line arguments
#                  [ENVIRONMENT VAR=value...]
#                  [TIMEOUT seconds] [RUN_SERIAL] [GTEST])
# One test program and its ctest entry. GTEST registers every GoogleTest case as its own test
# (gtest_discover_tests); every test that draws widgets gets QT_QPA_PLATFORM=offscreen from the
# "gui" label.
function(vorelia_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 T "RUN_SERIAL;GTEST" "TIMEOUT"
                          "SOURCES;LIBRARIES;LABELS;ARGS;ENVIRONMENT")
    if(NOT T_LABELS)
        message(FATAL_ERROR "vorelia_add_test(${name}): give it LABELS (unit, db, gui or wine)")
    endif()
    if(NOT T_SOURCES)
        set(T_SOURCES ${name}.cpp)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBRARIES})
    vorelia_warnings(${name})
    vorelia_precompiled(${name})
    # A test whose sources are .cpp files alone includes its own moc output, so the automoc file
    # of the target is empty: loading the precompiled header would be all of its compile time.
    set(headers ${T_SOURCES})
    list(FILTER headers INCLUDE REGEX "\\.h$")
    if(NOT headers)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    set(environment ${T_ENVIRONMENT})
    if("gui" IN_LIST T_LABELS)
        list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    # The properties as CMake code: LABELS and ENVIRONMENT hold lists, which bracket arguments
    # keep whole.
    set(properties "LABELS [==[${T_LABELS}]==]")
    if(environment)
        string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
    endif()
    if(T_TIMEOUT)
        string(APPEND properties " TIMEOUT ${T_TIMEOUT}")
    endif()
    if(T_RUN_SERIAL)
        string(APPEND properties " RUN_SERIAL TRUE")
    endif()
    if(T_GTEST)
        include(GoogleTest)
        gtest_discover_tests(${name} EXTRA_ARGS ${T_ARGS} DISCOVERY_TIMEOUT 60
                             TEST_LIST ${name}_TESTS)
        # The discovered tests get their properties from a script ctest runs after the discovery:
        # gtest_discover_tests' own PROPERTIES splits list values (two labels would become one).
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
        file(WRITE "${script}" "foreach(test IN LISTS ${name}_TESTS)\n"
                               "    set_tests_properties(\"\${test}\" PROPERTIES ${properties})\n"
                               "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    else()
        add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
        cmake_language(EVAL CODE "set_tests_properties(${name} PROPERTIES ${properties})")
    endif()
endfunction()
