// The work folder of the running test program (NYX_TEST_WORK_DIR names it in tests).
#pragma once

// The program's work folder under the build tree, or the folder of its shard
// there when CTest runs it as one of several shards.
const char* nyx_test_work_folder();
