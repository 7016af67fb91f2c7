# Clipper 6.4.2, fetched by scripts/fetch-third-party.sh into third_party/clipper, in
# two builds whose copies are made here in the build tree (the fetched files are never
# edited in place):
#   brivex_clipper_v2   namespace ClipperLibV2, 32-bit coordinates (use_int32) with a
#                       third coordinate (use_xyz): the build every fill works in.
#   brivex_clipper_wide namespace ClipperLibWide, 64-bit coordinates with the third
#                       coordinate: only the pattern fill's clip, whose shifted copies
#                       reach beyond the 32-bit build's range.
# The wide copy renames the option macros too, so that the two headers can meet in one
# translation unit without the 32-bit build's options reaching the wide one.
set(BRIVEX_CLIPPER_SOURCE_DIR "${PROJECT_SOURCE_DIR}/third_party/clipper")
if(NOT EXISTS "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.cpp" OR NOT EXISTS "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.hpp")
  message(FATAL_ERROR "Clipper sources are missing in ${BRIVEX_CLIPPER_SOURCE_DIR}: run scripts/fetch-third-party.sh")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.cpp" "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.hpp")

set(BRIVEX_CLIPPER_OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/clipper")
file(READ "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.hpp" BRIVEX_CLIPPER_HPP)
file(READ "${BRIVEX_CLIPPER_SOURCE_DIR}/clipper.cpp" BRIVEX_CLIPPER_CPP)

# brivex_clipper_copy(<namespace> <macro prefix or "">): writes <namespace>.hpp/.cpp.
function(brivex_clipper_copy name macro_prefix)
  set(hpp "${BRIVEX_CLIPPER_HPP}")
  set(cpp "${BRIVEX_CLIPPER_CPP}")
  string(REPLACE "namespace ClipperLib" "namespace ${name}" hpp "${hpp}")
  string(REPLACE "namespace ClipperLib" "namespace ${name}" cpp "${cpp}")
  string(REPLACE "clipper_hpp" "${name}_hpp" hpp "${hpp}")
  string(REPLACE "#include \"clipper.hpp\"" "#include \"${name}.hpp\"" cpp "${cpp}")
  if(macro_prefix)
    foreach(option use_int32 use_xyz)
      string(REPLACE "${option}" "${macro_prefix}${option}" hpp "${hpp}")
      string(REPLACE "${option}" "${macro_prefix}${option}" cpp "${cpp}")
    endforeach()
  endif()
  # file(CONFIGURE) rewrites only on change, so a re-configure recompiles nothing.
  file(CONFIGURE OUTPUT "${BRIVEX_CLIPPER_OUT_DIR}/${name}.hpp" CONTENT "${hpp}" @ONLY)
  file(CONFIGURE OUTPUT "${BRIVEX_CLIPPER_OUT_DIR}/${name}.cpp" CONTENT "${cpp}" @ONLY)
endfunction()

brivex_clipper_copy(ClipperLibV2 "")
brivex_clipper_copy(ClipperLibWide "ClipperLibWide_")

# Clipper's 32-bit slope tests multiply coordinate differences past the int range and
# rely on wrapping arithmetic; its code is not ours to warn about.
add_library(brivex_clipper_v2 STATIC "${BRIVEX_CLIPPER_OUT_DIR}/ClipperLibV2.cpp")
target_include_directories(brivex_clipper_v2 SYSTEM PUBLIC "${BRIVEX_CLIPPER_OUT_DIR}")
target_compile_definitions(brivex_clipper_v2 PUBLIC use_int32 use_xyz)
target_compile_options(brivex_clipper_v2 PRIVATE -fwrapv -w)

add_library(brivex_clipper_wide STATIC "${BRIVEX_CLIPPER_OUT_DIR}/ClipperLibWide.cpp")
target_include_directories(brivex_clipper_wide SYSTEM PUBLIC "${BRIVEX_CLIPPER_OUT_DIR}")
target_compile_definitions(brivex_clipper_wide PUBLIC ClipperLibWide_use_xyz)
target_compile_options(brivex_clipper_wide PRIVATE -fwrapv -w)
