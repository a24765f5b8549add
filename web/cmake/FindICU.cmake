# The web build's ICU: session/ asks for ICU::uc, and gets the small stand-in of web/unicode/.
if(NOT TARGET ICU::uc)
  add_library(ICU::uc ALIAS zt_unicode_subset)
endif()
set(ICU_FOUND TRUE)
