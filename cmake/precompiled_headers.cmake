# Precompiled headers: the Qt, standard and test-framework headers every source file includes are parsed once
# per target instead of once per file. Each library, test program and benchmark gets them through
# veredan_precompile_headers(), so a folder that gains its first sources gets them too.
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
