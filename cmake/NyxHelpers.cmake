# Shared build helpers.

# Where the public drawing corpus lives, seen from the project root. Tests that
# read it skip themselves when the folder is absent.
set(NYX_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus")

# Test programs are mostly GoogleTest macros, which are slow to optimise under
# the sanitizers and gain little from it; the libraries they test keep the
# build's optimisation level.
set(NYX_TEST_COMPILE_OPTIONS -O0)

function(nyx_setup_test_support)
  # One precompiled GoogleTest header, reused by every test program.
  file(WRITE ${CMAKE_BINARY_DIR}/nyx_pch_dummy.cpp "int nyx_pch_dummy;\n")
  add_library(nyx_test_pch OBJECT ${CMAKE_BINARY_DIR}/nyx_pch_dummy.cpp)
  target_link_libraries(nyx_test_pch PUBLIC GTest::gtest)
  # Test programs are position-independent executables; the header must be
  # compiled the same way or GCC refuses to reuse it.
  set_target_properties(nyx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(nyx_test_pch PRIVATE -fPIE ${NYX_TEST_COMPILE_OPTIONS})
  target_precompile_headers(nyx_test_pch PRIVATE <gtest/gtest.h> <string> <vector>)
endfunction()

# nyx_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#              [NO_MAIN] [LABELS <labels...>])
# Builds one GoogleTest program and registers it with CTest. The program runs
# in its own scratch folder under the build tree (it moves there itself when
# started elsewhere) and sees NYX_CORPUS_DIR, NYX_SOURCE_DIR, NYX_BINARY_DIR
# and NYX_TEST_WORK_DIR as compile definitions. Its profiles and
# registry go to a config folder inside that scratch folder.
function(nyx_add_test name)
  cmake_parse_arguments(T "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT NYX_TESTS)
    return()
  endif()
  set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  # The program moves into its work folder itself: tests that write relative
  # to the current folder stay in the build tree when started by hand.
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_workdir.cpp)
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
    NYX_TEST_WORK_DIR="${_work}")
  file(MAKE_DIRECTORY ${_work})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${_work})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;NYX_CONFIG_DIR=${_work}/config")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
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
