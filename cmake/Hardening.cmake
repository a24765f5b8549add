# The hardening that Debian's packages are built with: stack protector, fortified C library
# calls where the optimiser can check them, read-only relocations bound at start-up, PIE.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
# Fortification needs optimisation (and a Debug build under the sanitizers has none); undefining
# first keeps a compiler that fortifies by default from warning about the redefinition.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
