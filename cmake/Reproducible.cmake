# The same commit built twice, in two folders at two times, gives the same bytes: no folder of
# the build in what the compiler writes (__FILE__, debug information), and one time for all
# that takes one, the commit's (SOURCE_DATE_EPOCH, as Debian's tools and rcc read it), unless
# the environment gives one. scripts/reproducible.sh shows it.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(VIRELTA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE VIRELTA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET)
    endif()
endif()
if(NOT VIRELTA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # Not a checkout: the time of the source's top CMakeLists.txt.
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt VIRELTA_SOURCE_DATE_EPOCH "%s" UTC)
endif()
