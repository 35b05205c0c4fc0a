# Compiles each of the plugin's sources and each of the messenger's headers
# as C++98 would take it, with the plugin's own definitions and include
# directories and Qt's headers as system headers: clang in C++11 mode with
# its C++98 compatibility warnings as errors. Any construct that C++98 lacks
# fails the check with its file and line.
#
#   cmake -DCLANGXX=clang++ -DFLAGS=flags.rsp -DSOURCES=sources.txt -P cxx98check.cmake
#
# FLAGS holds the compiler's arguments (a response file), SOURCES one file
# to check per line.

if(NOT CLANGXX)
    message(FATAL_ERROR "clang++ not found: the C++98 check of the plugin's code needs it "
        "(apt-get install clang), then configure the build again")
endif()

file(STRINGS "${SOURCES}" sources)
set(failed)
foreach(source IN LISTS sources)
    set(language)
    if(source MATCHES "\\.h$")
        set(language -x c++)
    endif()
    execute_process(
        COMMAND "${CLANGXX}" "@${FLAGS}" -std=c++11 -Wc++98-compat -Wc++98-compat-pedantic -Werror
                -fsyntax-only ${language} "${source}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(output)
        message("${output}")
    endif()
    if(NOT status EQUAL 0 OR output)
        list(APPEND failed "${source}")
    endif()
endforeach()

list(LENGTH sources total)
if(failed)
    list(LENGTH failed count)
    list(JOIN failed "\n  " names)
    message(FATAL_ERROR "${count} of ${total} files are not C++98 as the plugin's code must be:\n  ${names}")
endif()
message("${total} files checked as C++98")
