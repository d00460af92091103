# Run as the first and the last test (cmake -DMODE=list|check -DROOT=<build
# tree> -DLIST=<file> -P BuildTreeGuard.cmake): the first lists the build
# tree, the last lists it again and fails when a test added, removed or
# changed anything outside the tests' own work folders (the shared program
# folder bin/ above all: a test that puts files beside a program does it in
# its own program folder).
cmake_policy(SET CMP0007 NEW)

function(list_tree out)
  # Files with size, time and inode; folders by name; the times of the
  # program folders too, which change when a file is made there and removed.
  execute_process(
    COMMAND find "${ROOT}" "(" -name *.work -o -path "${ROOT}/Testing" ")" -prune
            -o -type d -printf "folder %P\\n" -o -printf "file %P %s %T@ %i\\n"
    OUTPUT_VARIABLE _tree RESULT_VARIABLE _failed)
  execute_process(COMMAND find "${ROOT}/bin" -type d -printf "program folder bin/%P %T@\\n"
                  OUTPUT_VARIABLE _bin)
  if(_failed)
    message(FATAL_ERROR "cannot list ${ROOT}")
  endif()
  string(REPLACE "\n" ";" _lines "${_tree}${_bin}")
  list(SORT _lines)
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

list_tree(_now)
if(MODE STREQUAL "list")
  get_filename_component(_dir "${LIST}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  string(REPLACE ";" "\n" _text "${_now}")
  file(WRITE "${LIST}" "${_text}")
  return()
endif()
if(NOT EXISTS "${LIST}")
  message(FATAL_ERROR "no listing of the build tree at ${LIST}")
endif()
file(STRINGS "${LIST}" _before)
set(_gone ${_before})
list(REMOVE_ITEM _gone ${_now})
set(_new ${_now})
list(REMOVE_ITEM _new ${_before})
if(_gone OR _new)
  string(REPLACE ";" "\n  " _gone "${_gone}")
  string(REPLACE ";" "\n  " _new "${_new}")
  message(FATAL_ERROR "the tests changed the build tree outside their work folders\n"
                      "before:\n  ${_gone}\nafter:\n  ${_new}")
endif()
message("the build tree outside the tests' work folders is as the build left it")
