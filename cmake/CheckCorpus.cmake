# Run as a test (cmake -DCORPUS=<folder> -P CheckCorpus.cmake): tells once in
# the test output whether the drawing corpus the conformance tests read is
# there. Absent, the test is reported as skipped, or fails when the run asks
# for the corpus (NYX_REQUIRE_CORPUS set).
if(IS_DIRECTORY "${CORPUS}/dwg" AND IS_DIRECTORY "${CORPUS}/dxf" AND IS_DIRECTORY "${CORPUS}/dgn")
  message("drawing corpus at ${CORPUS}")
elseif(NOT "$ENV{NYX_REQUIRE_CORPUS}" STREQUAL "")
  message(FATAL_ERROR "no drawing corpus at ${CORPUS}, and this run needs it (NYX_REQUIRE_CORPUS): "
                      "configure with -DNYX_CORPUS_DIR=<folder>")
else()
  message("the drawing corpus is absent (${CORPUS}): the tests that read it skip")
endif()
