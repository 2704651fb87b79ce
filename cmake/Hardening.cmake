# The protections Debian builds its own packages with: checked buffer functions, a stack
# guard, and relocations made read-only before the program runs. Left out of the sanitizer
# and fuzzer builds, which instrument the same places themselves, and where the toolchain is
# not GNU on ELF.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT VIRELTA_SANITIZE AND NOT VIRELTA_FUZZ)
    # Checked functions need the optimiser; flags that already ask for them are left alone.
    if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
        add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
    add_compile_options(-fstack-protector-strong)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
