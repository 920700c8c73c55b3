# Every mutable object the layers keep outside a function's frame, read
# from their libraries (an object in .data or .bss, not a constant), must
# be one named in cmake/file_scope_state.txt: each layer keeps its state in
# its named structs, so a new object at file scope fails here until it is
# folded into one (or named there, with the reason it cannot be).
#   cmake -DNM=nm -DLIBS="a.a|b.a" -DALLOWED=file -P file_scope_state.cmake
string(REPLACE "|" ";" libs "${LIBS}")
file(STRINGS ${ALLOWED} allowed_lines)
set(allowed)
foreach(line ${allowed_lines})
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    list(APPEND allowed "${line}")
  endif()
endforeach()

set(found)
foreach(lib ${libs})
  execute_process(COMMAND ${NM} -C --format=sysv --defined-only ${lib}
                  OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${lib}")
  endif()
  string(REPLACE ";" "," out "${out}")
  string(REPLACE "\n" ";" rows "${out}")
  get_filename_component(lib_name ${lib} NAME_WE)
  foreach(row ${rows})
    # name|value|class|type|size|line|section
    string(REGEX MATCH "^([^|]*)\\|[^|]*\\|[^|]*\\|[^|]*\\|[^|]*\\|[^|]*\\|[ ]*([^| ]*)" m "${row}")
    if(NOT m)
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    if(NOT section MATCHES "^\\.(data|bss|tdata|tbss)" OR section MATCHES "rel\\.ro")
      continue()
    endif()
    string(STRIP "${name}" name)
    # What the compiler keeps for itself.
    if(name MATCHES "^(guard variable for |DW\\.ref\\.|std::__ioinit|__)")
      continue()
    endif()
    # A function's parameters and the anonymous namespaces say nothing here.
    string(REPLACE "(anonymous namespace)::" "" name "${name}")
    set(before "")
    while(NOT before STREQUAL name)
      set(before "${name}")
      string(REGEX REPLACE "\\([^()]*\\)" "#" name "${name}")
    endwhile()
    string(REPLACE "#" "()" name "${name}")
    list(FIND allowed "${lib_name} ${name}" at)
    if(at EQUAL -1)
      list(APPEND found "${lib_name} ${name}")
    endif()
  endforeach()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "mutable objects outside the layers' named state structs:\n  ${shown}\n"
                      "fold them into the layer's state struct, or name them in ${ALLOWED} with why")
endif()
message(STATUS "every mutable object at file scope is a named one")
