# layer_include: whether a layer's unit can include a header, compiled with
# that layer's include directories (INCLUDES, ;-separated) by CXX, as a
# test runs it:
#   cmake -DCXX=... -DINCLUDES=... -DHEADER=input.h -DWANT=missing -DSRC=src -DDIR=... -P layer_include.cmake
# WANT=found: the unit compiles. WANT=missing: HEADER is a header of some
# folder of SRC, and the unit fails for that reason alone, the compiler
# saying HEADER is not found; any other error fails the test too, so that
# a wrong flag or a misspelt name cannot pass for a layer held.
foreach(v CXX INCLUDES HEADER WANT SRC DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "layer_include: -D${v}= is needed")
  endif()
endforeach()

string(MAKE_C_IDENTIFIER "${HEADER}" id)
set(probe ${DIR}/layer_${id}.cpp)
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${probe} "#include \"${HEADER}\"\nint main() { return 0; }\n")
set(flags)
foreach(d IN LISTS INCLUDES)
  list(APPEND flags -I${d})
endforeach()
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${flags} ${probe}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)

if(WANT STREQUAL "found")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reachable from this layer, but the unit failed:\n${err}")
  endif()
elseif(WANT STREQUAL "missing")
  file(GLOB owner ${SRC}/*/${HEADER})
  if(NOT owner)
    message(FATAL_ERROR "${HEADER} is no header of a folder of ${SRC}")
  endif()
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} is a header of a layer above, but this layer's unit compiled with it")
  endif()
  # gcc: "input.h: No such file or directory"; clang: "'input.h' file not found".
  string(REGEX MATCHALL "error:[^\n]*" errors "${err}")
  list(LENGTH errors count)
  if(NOT count EQUAL 1 OR NOT errors MATCHES "${HEADER}'?:? (No such file or directory|file not found)")
    message(FATAL_ERROR "the unit failed, but not only for want of ${HEADER}:\n${err}")
  endif()
else()
  message(FATAL_ERROR "layer_include: WANT is found or missing, not ${WANT}")
endif()
