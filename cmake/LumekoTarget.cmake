# Project-wide compile settings for our own targets (third-party code is never built here).
if(LUMEKO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(lumeko_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:LUMEKO_GL_CHECK=1>)
endfunction()

# Collects the sources of one layer folder (recursively) so that adding a file needs no CMake edit.
function(lumeko_collect_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
