# One place for the warning set, so every target is held to the same standard.
function(skyrally_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
        -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2
        -Wimplicit-fallthrough
        # GCC 12 reports impossible sizes inside libstdc++'s own string and vector code at -O2
        # (false positives, GCC bugs 105329/105651); they say nothing about our code.
        -Wno-restrict -Wno-stringop-overflow)
    if(SKYRALLY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
