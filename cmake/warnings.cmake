# Project-wide warnings. CI builds with VORELIA_WERROR=ON, so every warning fails the build there.
option(VORELIA_WERROR "Treat warnings as errors" OFF)

function(vorelia_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(VORELIA_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
        return()
    endif()
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
    if(VORELIA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
