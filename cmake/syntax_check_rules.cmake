# cmake -DBUILD_DIR=<dir> -P syntax_check_rules.cmake
# Writes <dir>/syntax_check.ninja: one edge per source file of the project in
# <dir>/compile_commands.json, running that file's own compile command with
# -fsyntax-only in place of its object file. The compiler parses, checks and
# instantiates everything but generates no code, so every file is checked
# with the flags and precompiled headers of its build at a fraction of the
# cost of compiling it. Files generated into the build folder (moc and
# resource code) and the precompiled headers themselves are left out.
if(NOT BUILD_DIR)
  message(FATAL_ERROR "BUILD_DIR is not set")
endif()
file(REAL_PATH "${BUILD_DIR}" build)
# CMake writes compile_commands.json one field a line ("command": "...",
# then "file": "..."), escaping only backslashes and quotes: read line by
# line, as parsing the whole document once per entry takes a minute.
file(STRINGS "${build}/compile_commands.json" lines REGEX "^  \"(command|file)\": ")

# Ninja reads `$` as its escape character, and space and colon end a path.
function(ninja_path out path)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE " " "$ " path "${path}")
  string(REPLACE ":" "$:" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(rules "# Its own log, apart from the build's.\nbuilddir = syntax_check\n\n")
string(APPEND rules "rule compile\n  command = $cmd -MD -MT $out -MF $out.d\n  depfile = $out.d\n  deps = gcc\n  description = Compiling $out\n\n")
string(APPEND rules "rule syntax\n  command = $cmd -MD -MT $out -MF $out.d && : > $out\n  depfile = $out.d\n  deps = gcc\n  description = Checking $in\n\n")
set(stamps)
set(headers)
set(i 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^  \"(command|file)\": \"(.*)\",?$" "\\2" value "${line}")
  string(REPLACE "\\\"" "\"" value "${value}")
  string(REPLACE "\\\\" "\\" value "${value}")
  if(line MATCHES "^  \"command\"")
    set(command "${value}")
    continue()
  endif()
  set(source "${value}")
  math(EXPR i "${i} + 1")
  if(source MATCHES "/cmake_pch\\.hxx\\.cxx$" AND command MATCHES " -o ([^ ]+) ")
    # A precompiled header the checks include: built as the build would.
    string(REPLACE "$" "$$" command "${command}")
    string(APPEND rules "build ${CMAKE_MATCH_1}: compile ${source}\n  cmd = cd \"${build}\" && ${command}\n")
    list(APPEND headers "${CMAKE_MATCH_1}")
    continue()
  endif()
  cmake_path(IS_PREFIX build "${source}" NORMALIZE generated)
  if(generated)
    continue()
  endif()
  string(REGEX REPLACE " -o [^ ]+ " " -fsyntax-only " command "${command}")
  string(REPLACE "$" "$$" command "${command}")
  ninja_path(path "${source}")
  # Each check waits for the precompiled headers: there are only a few.
  string(APPEND rules "build syntax_check/${i}.ok: syntax ${path} || precompiled_headers\n"
                      "  cmd = cd \"${build}\" && ${command}\n")
  list(APPEND stamps "syntax_check/${i}.ok")
endforeach()
list(JOIN headers " " headers)
string(APPEND rules "\nbuild precompiled_headers: phony ${headers}\n")
list(JOIN stamps " " stamps)
string(APPEND rules "\nbuild all: phony ${stamps}\ndefault all\n")
file(WRITE "${build}/syntax_check.ninja" "${rules}")
