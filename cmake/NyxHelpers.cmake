# Shared build helpers.

# Where the public drawing corpus lives: "../shared/corpus" beside the project
# root, wherever the build tree is. The root of a git worktree is its main
# checkout, so a worktree finds the corpus its checkout has. A folder given
# to the configure (-DNYX_CORPUS_DIR=...) or in the environment variable of
# that name comes first. Tests that read the corpus skip themselves when it is
# absent; the test "drawing_corpus" says so once in the test output.
function(nyx_find_corpus out)
  set(_candidates)
  if(NOT "$ENV{NYX_CORPUS_DIR}" STREQUAL "")
    list(APPEND _candidates "$ENV{NYX_CORPUS_DIR}")
  endif()
  list(APPEND _candidates "${CMAKE_SOURCE_DIR}/../shared/corpus")
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-common-dir
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _common
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _failed)
    if(NOT _failed AND _common)
      get_filename_component(_checkout "${_common}" DIRECTORY)
      list(APPEND _candidates "${_checkout}/../shared/corpus")
    endif()
  endif()
  foreach(_dir ${_candidates})
    if(IS_DIRECTORY "${_dir}")
      get_filename_component(_dir "${_dir}" ABSOLUTE)
      set(${out} "${_dir}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(GET _candidates 0 _first)
  get_filename_component(_first "${_first}" ABSOLUTE)
  set(${out} "${_first}" PARENT_SCOPE)
endfunction()

# A folder the configure was given is kept as it stands. One the search chose
# is looked for again while it is missing, so a corpus put in place later is
# found by the next configure.
if(NOT NYX_CORPUS_DIR OR (NYX_CORPUS_DIR STREQUAL "${NYX_CORPUS_SEARCHED}" AND NOT IS_DIRECTORY "${NYX_CORPUS_DIR}"))
  nyx_find_corpus(_corpus)
  set(NYX_CORPUS_DIR "${_corpus}" CACHE PATH "The public drawing corpus the conformance tests read" FORCE)
  set(NYX_CORPUS_SEARCHED "${_corpus}" CACHE INTERNAL "")
endif()
if(IS_DIRECTORY "${NYX_CORPUS_DIR}")
  message(STATUS "Drawing corpus: ${NYX_CORPUS_DIR}")
else()
  message(WARNING "No drawing corpus at ${NYX_CORPUS_DIR}: the tests that read it will skip. "
                  "Configure with -DNYX_CORPUS_DIR=<folder> to name it.")
endif()

# Test programs are mostly GoogleTest macros, which are slow to optimise under
# the sanitizers and gain little from it; the libraries they test keep the
# build's optimisation level. In sanitizer builds the test programs' own
# code is checked by AddressSanitizer alone, through calls rather than
# inline checks and without the checks of a block's variables after the
# block: that halves a test source's compile time at -O0. The libraries they
# test, and the code of theirs that the tests run, keep the checks the top
# CMakeLists.txt gives every source. (The
# framework stand-in's GetSafe... calls test `this`, as the framework does;
# GCC warns of that wherever the null check is off, as it then is in every
# test source that reads them.)
set(NYX_TEST_COMPILE_OPTIONS -O0)
if(NYX_SANITIZE)
  list(APPEND NYX_TEST_COMPILE_OPTIONS -fno-sanitize=undefined -fno-sanitize-address-use-after-scope
       --param=asan-instrumentation-with-call-threshold=0 -Wno-nonnull-compare)
endif()

# The standard headers most sources include, precompiled once for the
# libraries (nyx_lib_pch, position-independent code) and once with
# GoogleTest for the test programs (nyx_test_pch): parsing them is most of
# the compile time of a small source.
set(NYX_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
    <thread> <unordered_map> <unordered_set> <utility> <vector>)

function(nyx_setup_test_support)
  file(WRITE ${CMAKE_BINARY_DIR}/nyx_pch_dummy.cpp "int nyx_pch_dummy;\n")
  add_library(nyx_test_pch OBJECT ${CMAKE_BINARY_DIR}/nyx_pch_dummy.cpp)
  target_link_libraries(nyx_test_pch PUBLIC GTest::gtest)
  # Test programs are position-independent executables; the header must be
  # compiled the same way or GCC refuses to reuse it.
  set_target_properties(nyx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(nyx_test_pch PRIVATE -fPIE ${NYX_TEST_COMPILE_OPTIONS})
  # With it, every test source sees the declaration of its work folder.
  target_precompile_headers(nyx_test_pch PRIVATE <gtest/gtest.h> ${NYX_PCH_HEADERS}
    ${PROJECT_SOURCE_DIR}/cmake/test_workdir.h)
  # The start of every test program (its work folder, program folder and
  # runtime folder), compiled once; each program names its work folder in
  # a one-line source of its own.
  add_library(nyx_test_workdir OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_workdir.cpp)
  target_link_libraries(nyx_test_workdir PRIVATE GTest::gtest)
  set_target_properties(nyx_test_workdir PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(nyx_test_workdir PRIVATE -fPIE ${NYX_TEST_COMPILE_OPTIONS})
  target_precompile_headers(nyx_test_workdir REUSE_FROM nyx_test_pch)
endfunction()

function(nyx_setup_library_pch)
  file(WRITE ${CMAKE_BINARY_DIR}/nyx_lib_pch_dummy.cpp "int nyx_lib_pch_dummy;\n")
  add_library(nyx_lib_pch OBJECT ${CMAKE_BINARY_DIR}/nyx_lib_pch_dummy.cpp)
  target_precompile_headers(nyx_lib_pch PRIVATE ${NYX_PCH_HEADERS})
endfunction()

# Every target below the folder, in the folders' order.
function(nyx_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    nyx_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# nyx_unity_alone(): static libraries are not compiled in groups, and the
# sources of cmake/unity_alone.txt are kept out of the groups CMake makes in
# unity builds, in every target that has them: each keeps a name to itself
# that a neighbour in its group would see (cmake/unity_check.py finds them,
# and the test unity_groups fails on a new one). Those that clash with none
# of each other are grouped again as cmake/unity_alone_groups.txt says
# (written by cmake/unity_check.py too), a group to a generated source
# Unity/unity_alone_<n>_cxx.cxx of the target; the rest are compiled on their
# own.
function(nyx_unity_alone)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(_list ${PROJECT_SOURCE_DIR}/cmake/unity_alone.txt)
  set(_groups_file ${PROJECT_SOURCE_DIR}/cmake/unity_alone_groups.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_list} ${_groups_file})
  file(STRINGS ${_list} _alone REGEX "^[^#]")
  list(TRANSFORM _alone PREPEND ${PROJECT_SOURCE_DIR}/)
  # "<target> <group> <source>" lines.
  set(_grouped)
  if(EXISTS ${_groups_file})
    file(STRINGS ${_groups_file} _grouped REGEX "^[^#]")
  endif()
  nyx_targets_below(${PROJECT_SOURCE_DIR} _all)
  foreach(_t ${_all})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    # A static library keeps one member per source, so that a program takes
    # from it only the sources it uses (and their static initialisers).
    if(_type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${_t} PROPERTIES UNITY_BUILD OFF)
      continue()
    endif()
    get_target_property(_unity ${_t} UNITY_BUILD)
    get_target_property(_dir ${_t} SOURCE_DIR)
    get_target_property(_bin ${_t} BINARY_DIR)
    get_target_property(_sources ${_t} SOURCES)
    # This target's groups: the members it has, as they are compiled now.
    set(_members)
    set(_mine ${_grouped})
    list(FILTER _mine INCLUDE REGEX "^${_t} ")
    foreach(_line ${_mine})
      if(_line MATCHES "^${_t} ([0-9]+) (.+)$")
        list(APPEND _members "${CMAKE_MATCH_1}:${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_2}")
      endif()
    endforeach()
    set(_kept)
    set(_ids)
    foreach(_s ${_sources})
      if(_s MATCHES "^\\$<")
        list(APPEND _kept "${_s}")
        continue()
      endif()
      get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_dir})
      if(NOT _abs IN_LIST _alone)
        list(APPEND _kept "${_abs}")
        continue()
      endif()
      set_source_files_properties(${_abs} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      # A source with flags of its own is compiled with them, on its own.
      set(_own)
      foreach(_p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_PRECOMPILE_HEADERS)
        get_source_file_property(_v ${_abs} TARGET_DIRECTORY ${_t} ${_p})
        if(_v)
          set(_own ON)
        endif()
      endforeach()
      set(_id)
      foreach(_m ${_members})
        if(_m MATCHES "^([0-9]+):(.+)$" AND CMAKE_MATCH_2 STREQUAL _abs)
          set(_id ${CMAKE_MATCH_1})
        endif()
      endforeach()
      if(_unity AND NOT _own AND NOT "${_id}" STREQUAL "" AND EXISTS ${_abs})
        list(APPEND _group_${_id} ${_abs})
        list(APPEND _ids ${_id})
      else()
        list(APPEND _kept "${_abs}")
      endif()
    endforeach()
    if("${_ids}" STREQUAL "")
      continue()
    endif()
    list(REMOVE_DUPLICATES _ids)
    foreach(_id ${_ids})
      list(LENGTH _group_${_id} _n)
      if(_n LESS 2)
        list(APPEND _kept ${_group_${_id}})
        continue()
      endif()
      set(_file ${_bin}/CMakeFiles/${_t}.dir/Unity/unity_alone_${_id}_cxx.cxx)
      set(_text "/* generated: sources kept out of the unity groups that clash with none of each other */\n")
      foreach(_m ${_group_${_id}})
        string(APPEND _text "#include \"${_m}\"\n")
      endforeach()
      set(_old)
      if(EXISTS ${_file})
        file(READ ${_file} _old)
      endif()
      if(NOT "${_old}" STREQUAL "${_text}")
        file(WRITE ${_file} "${_text}")
      endif()
      set_source_files_properties(${_file} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      list(APPEND _kept ${_file})
    endforeach()
    foreach(_id ${_ids})
      unset(_group_${_id})
    endforeach()
    set_property(TARGET ${_t} PROPERTY SOURCES ${_kept})
  endforeach()
endfunction()

# nyx_share_library_pch(): every library of two or more C++ sources that has
# no precompiled header of its own reuses nyx_lib_pch. (Where its flags
# differ so that GCC cannot use it, the headers are read as they stand.)
function(nyx_share_library_pch)
  nyx_targets_below(${PROJECT_SOURCE_DIR} _all)
  foreach(_t ${_all})
    if(_t STREQUAL "nyx_lib_pch" OR _t STREQUAL "nyx_test_pch")
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_own ${_t} PRECOMPILE_HEADERS)
    get_target_property(_reuse ${_t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(_own OR _reuse)
      continue()
    endif()
    get_target_property(_sources ${_t} SOURCES)
    set(_cxx 0)
    foreach(_s ${_sources})
      if(_s MATCHES "\\.(cpp|cc|cxx)$")
        math(EXPR _cxx "${_cxx} + 1")
      endif()
    endforeach()
    if(_cxx GREATER_EQUAL 2)
      target_precompile_headers(${_t} REUSE_FROM nyx_lib_pch)
    endif()
  endforeach()
endfunction()

# nyx_guard_tests(<tests...>): the tests run between the two listings of the
# build tree (build_tree_list and build_tree_check), which fail the run when a
# test changed anything outside the tests' work folders. Every test of the
# project is guarded; nyx_add_test does it for its programs.
function(nyx_guard_tests)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED nyx_build_tree)
endfunction()

# nyx_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#              [NO_MAIN] [LABELS <labels...>] [SHARDS <n>])
# Builds one GoogleTest program and registers it with CTest. The program runs
# in its own scratch folder under the build tree (it moves there itself when
# started elsewhere) and sees NYX_CORPUS_DIR, NYX_SOURCE_DIR, NYX_BINARY_DIR
# and NYX_TEST_WORK_DIR (its work folder, a call) as compile definitions. Its
# profiles and registry go to a config folder inside that scratch folder.
# SHARDS registers a long program as n tests <name>_<i>, each running every
# n-th of its tests (GoogleTest's sharding) in a work folder of its own, so
# that parallel CTest slots share its time; the timeout is each shard's.
function(nyx_add_test name)
  cmake_parse_arguments(T "NO_MAIN" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT NYX_TESTS)
    return()
  endif()
  set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  # The program moves into its work folder itself: tests that write relative
  # to the current folder stay in the build tree when started by hand.
  set(_named ${CMAKE_CURRENT_BINARY_DIR}/${name}_workdir.cpp)
  set(_text "// Generated: the work folder of ${name}.\nextern \"C\" const char nyx_test_work_dir[] = \"${_work}\";\n")
  if(EXISTS ${_named})
    file(READ ${_named} _old)
  endif()
  if(NOT _old STREQUAL _text)
    file(WRITE ${_named} "${_text}")
  endif()
  add_executable(${name} ${T_SOURCES} ${_named} $<TARGET_OBJECTS:nyx_test_workdir>)
  set_source_files_properties(${_named} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  endif()
  target_precompile_headers(${name} REUSE_FROM nyx_test_pch)
  target_compile_options(${name} PRIVATE ${NYX_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    NYX_CORPUS_DIR="${NYX_CORPUS_DIR}"
    NYX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NYX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    "NYX_TEST_WORK_DIR=nyx_test_work_folder()")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(_env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    file(MAKE_DIRECTORY ${_work})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${_work})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${_env};NYX_CONFIG_DIR=${_work}/config")
    set(_tests ${name})
  else()
    set(_tests)
    math(EXPR _last "${T_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      # The folder the program chooses for itself from the shard's index.
      set(_shard ${_work}/shard${_i})
      file(MAKE_DIRECTORY ${_shard})
      add_test(NAME ${name}_${_i} COMMAND ${name} WORKING_DIRECTORY ${_shard})
      set_tests_properties(${name}_${_i} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${_env};NYX_CONFIG_DIR=${_shard}/config;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_i}")
      list(APPEND _tests ${name}_${_i})
    endforeach()
    # Started before the short tests, which then fill the slots to the end.
    set_tests_properties(${_tests} PROPERTIES COST 1000)
  endif()
  if(T_LABELS)
    set_tests_properties(${_tests} PROPERTIES LABELS "${T_LABELS}")
  endif()
  nyx_guard_tests(${_tests})
endfunction()

# nyx_add_mutation_driver(<name> SOURCES <files...> [LIBS <targets...>])
# A program beside a library's tests that reads damaged copies of seed files,
# each in a child process with a time and a memory limit (the loop in
# cmake/mutate); built with the tests, never run by CTest.
function(nyx_add_mutation_driver name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT NYX_TESTS)
    return()
  endif()
  if(NOT TARGET nyxmutate)
    add_library(nyxmutate STATIC ${PROJECT_SOURCE_DIR}/cmake/mutate/mutation.cpp)
    target_include_directories(nyxmutate PUBLIC ${PROJECT_SOURCE_DIR}/cmake/mutate)
  endif()
  add_executable(${name} ${M_SOURCES})
  # The driver's own code (the loop, the seeds) is compiled as the tests are;
  # the readers it runs keep their libraries' optimisation.
  target_compile_options(${name} PRIVATE ${NYX_TEST_COMPILE_OPTIONS})
  nyx_leak_suppressions(${name})
  target_link_libraries(${name} PRIVATE nyxmutate ${M_LIBS})
  target_compile_definitions(${name} PRIVATE NYX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NYX_CORPUS_DIR="${NYX_CORPUS_DIR}")
endfunction()

# nyx_leak_suppressions(<program>)
# Gives a program the leak checker's list of what libraries keep for the
# life of the process (in sanitizer builds; elsewhere it adds nothing).
function(nyx_leak_suppressions target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/leak_suppressions.cpp)
endfunction()

# nyx_embed_pictures(<target> PREFIX <prefix> DIR <folder> NAMES <names...>)
# Builds the PNG pictures <folder>/<name>.png into the target as byte arrays
# <prefix>_png_<name> with their sizes <prefix>_png_<name>_size.
function(nyx_embed_pictures target)
  cmake_parse_arguments(E "" "PREFIX;DIR" "NAMES" ${ARGN})
  set(_files ${E_NAMES})
  list(TRANSFORM _files PREPEND ${E_DIR}/)
  list(TRANSFORM _files APPEND .png)
  list(JOIN E_NAMES " " _names)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${E_PREFIX}_pictures.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_out} -DDIR=${E_DIR} -DPREFIX=${E_PREFIX} "-DNAMES=${_names}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedPictures.cmake
    DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/EmbedPictures.cmake
    COMMENT "Embedding the ${E_PREFIX} pictures"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
