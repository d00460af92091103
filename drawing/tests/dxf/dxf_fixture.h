// Helpers of the DXF reader tests: DXF text made from groups, files in the
// test's scratch folder, walking a drawing, the corpus and python3-ezdxf.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dwgacc.h"

namespace dxftest {

// One group of an ASCII DXF file.
struct G {
  int code;
  std::string value;
};
using Groups = std::vector<G>;

// The ASCII text of the groups, code right-aligned in three columns.
std::string ascii(const Groups& groups);

// A whole drawing: the HEADER groups (without SECTION/ENDSEC; none means no
// HEADER section), the TABLES groups, the BLOCKS groups and the ENTITIES
// groups, each section written only when given, then EOF.
std::string drawing(const Groups& header, const Groups& tables, const Groups& blocks,
                    const Groups& entities);

// A TABLE of the given type holding the entries (each entry's groups
// without its leading group 0).
Groups table(const std::string& type, const std::vector<Groups>& entries);

// A name of the current test in the scratch folder (nothing is created).
std::string scratch_name(const std::string& name);
// A file of the current test in the scratch folder; gives its path.
std::string write_file(const std::string& name, const std::string& content);

// Every entity of the main stream, from the first entity position.
std::vector<CE_Entity> walk(int drawing);

// The table entry of a kind by index (zeroed when absent).
CE_TableEntry entry(int drawing, int kind, int index);

// The corpus folder ("" when absent). NYX_CORPUS_DIR in the environment
// takes precedence over the build's.
std::string corpus_dir();

// Runs /usr/bin/python3 with the script and arguments; its exit code, or
// -1 when it cannot be started. Output goes to the file out when given.
int run_python(const std::string& script, const std::vector<std::string>& args,
               const std::string& out = "");
// What the last run_python of the test wrote to its error output.
std::string python_errors();
// True when python3 with the ezdxf module is there.
bool have_ezdxf();

class DxfTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a file for reading; fails the test when it does not open.
  int open(const std::string& path);
  int opened_ = 0;
};

}  // namespace dxftest
