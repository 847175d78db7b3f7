# One place for the warning set, so every target is held to the same standard.
function(skyrally_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
        -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2
        -Wimplicit-fallthrough)
    if(SKYRALLY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
