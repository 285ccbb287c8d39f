# Project-wide compile settings for our own targets (third-party code is never built here).
if(LUMEKO_SANITIZE)
  set(LUMEKO_SANITIZERS address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc's undefined-behaviour group leaves out float-to-int overflow; clang's has it.
    string(APPEND LUMEKO_SANITIZERS ",float-cast-overflow")
  endif()
  add_compile_options(-fsanitize=${LUMEKO_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${LUMEKO_SANITIZERS})
endif()

# gcc 12 with optimisation warns falsely that joining a literal and a std::string may overlap
# (its bug 105651, inside the standard library's own string code); every `"text" + str` in an -O3
# build would stop it.
set(LUMEKO_WARNINGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND LUMEKO_WARNINGS -Wno-restrict)
endif()

function(lumeko_target_defaults target)
  target_compile_options(${target} PRIVATE ${LUMEKO_WARNINGS})
  target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:LUMEKO_GL_CHECK=1>)
endfunction()

# A shared library that a host loads: every symbol must resolve when it is linked, or a missing one
# shows only when the host loads it. Under clang's sanitizers the runtime is not linked into shared
# libraries (the program or a preload brings it), so the check would fail on the runtime's symbols.
function(lumeko_shared_library_defaults target)
  lumeko_target_defaults(${target})
  if(NOT (LUMEKO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Collects the sources of one layer folder (recursively) so that adding a file needs no CMake edit.
function(lumeko_collect_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
