# zt_options: the warnings and sanitizers the project's own targets are built with. Each target
# links it PRIVATE, so that the flags stay with our code and do not reach whatever else a build
# takes in. The hardening of cmake/Hardening.cmake is the platform's policy and covers everything.
add_library(zt_options INTERFACE)
# The language level travels with the options, so every target of ours asks for it itself.
target_compile_features(zt_options INTERFACE cxx_std_20)
target_compile_options(zt_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${ZT_WARNINGS_AS_ERRORS}>:-Werror>)
if(ZT_SANITIZE)
  target_compile_options(zt_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zt_options INTERFACE -fsanitize=address,undefined)
endif()
