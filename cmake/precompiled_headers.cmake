# Precompiled headers: the Qt, standard and test-framework headers every source file includes are parsed once
# instead of once per file. A few targets own a precompiled header (the widget-free common library, the platform
# library, the test support library, the first benchmark) and every other target of the same kind reuses its
# owner's through veredan_reuse_precompiled_headers(): one header of a few hundred megabytes per kind instead of
# one per target, built once. A folder that gains its first sources gets them too.
#
# ccache caches compilations that use a precompiled header only with this sloppiness; without it every
# such compilation would miss the shared cache.
if(VEREDAN_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# veredan_precompile_headers(target [extra headers...])
function(veredan_precompile_headers target)
  if(NOT VEREDAN_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled_headers.h ${ARGN})
endfunction()

# veredan_reuse_precompiled_headers(target owner): target compiles with owner's precompiled header. Both must be
# compiled with the same flags and definitions (-Winvalid-pch with -Werror catches a mismatch).
function(veredan_reuse_precompiled_headers target owner)
  if(NOT VEREDAN_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
