# The sanitizer build (preset asan): AddressSanitizer with its leak checker, UndefinedBehavior-
# Sanitizer that stops at the first error instead of printing and going on, and libstdc++'s
# assertions (an index past the end of a vector, front() of an empty container, ...). The
# assertions leave the library's ABI alone, so Qt and GoogleTest link as they are. The preset
# builds at -O1 with line tables only (-g1): half the compile time of -O2 -g, reports still name
# file and line, and as a Debug build it keeps assert() and Q_ASSERT on.
option(VORELIA_SANITIZE "Build with AddressSanitizer, UBSan and libstdc++ assertions" OFF)

if(VORELIA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
    # Every program of this build carries its run-time options, so that a run under ctest, by
    # hand or GoogleTest's listing of its tests behaves the same.
    add_library(vorelia_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
    link_libraries(vorelia_sanitizer_options)
endif()
