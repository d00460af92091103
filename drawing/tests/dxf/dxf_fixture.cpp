// Helpers of the DXF reader tests: DXF text from groups, scratch files, walks, the corpus, ezdxf.
#include "dxf_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dxftest {

// Turns lists of code and value groups into DXF text, puts the text into files named after the
// running test, and opens, walks and closes drawings through the CE_ calls. Groups flow from
// table() into drawing(), which wraps them in sections and renders them here; write_file() then
// gives the path a test hands to open(). The file names come from gtest's current test, so these
// helpers need a running test. DxfTest holds one drawing in opened_, and the Python helpers share
// one error file per test.
std::string ascii(const Groups& groups) {
  std::string out;
  for (const G& g : groups) {
    char code[16];
    std::snprintf(code, sizeof(code), "%3d\n", g.code);
    out += code;
    out += g.value;
    out += '\n';
  }
  return out;
}

std::string drawing(const Groups& header, const Groups& tables, const Groups& blocks,
                    const Groups& entities) {
  Groups all;
  // An empty body drops its section, except for ENTITIES, which is written even when nothing is in
  // it.
  auto section = [&](const char* name, const Groups& body, bool always) {
    if (body.empty() && !always) return;
    all.push_back({0, "SECTION"});
    all.push_back({2, name});
    all.insert(all.end(), body.begin(), body.end());
    all.push_back({0, "ENDSEC"});
  };
  section("HEADER", header, false);
  section("TABLES", tables, false);
  section("BLOCKS", blocks, false);
  section("ENTITIES", entities, true);
  all.push_back({0, "EOF"});
  return ascii(all);
}

Groups table(const std::string& type, const std::vector<Groups>& entries) {
  Groups out = {{0, "TABLE"}, {2, type}, {70, std::to_string(entries.size())}};
  for (const Groups& entry : entries) {
    out.push_back({0, type});
    out.insert(out.end(), entry.begin(), entry.end());
  }
  out.push_back({0, "ENDTAB"});
  return out;
}

std::string scratch_name(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = std::string(info->test_suite_name()) + "_" + info->name() + "_" + name;
  // Names of parameterised and typed tests contain slashes, which would otherwise be read as
  // folders.
  for (char& c : path)
    if (c == '/') c = '_';
  return path;
}

std::string write_file(const std::string& name, const std::string& content) {
  const std::string path = scratch_name(name);
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // path is returned. Binary mode keeps byte offsets equal to those in the string.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::vector<CE_Entity> walk(int drawing) {
  std::vector<CE_Entity> entities;
  int32_t position = 0;
  if (!CE_GetFirstEntityPosition(drawing, &position)) return entities;
  CE_Entity entity;
  while (CE_GetNextEntity(drawing, &entity)) entities.push_back(entity);
  return entities;
}

CE_TableEntry entry(int drawing, int kind, int index) {
  CE_TableEntry e;
  std::memset(&e, 0, sizeof(e));
  CE_GetTableEntryByIndex(drawing, kind, index, &e);
  return e;
}

std::string corpus_dir() {
  const char* env = std::getenv("NYX_CORPUS_DIR");
  struct stat info;
  // A variable that is unset, empty or names no folder falls through to the build's folder.
  for (const char* dir : {env, static_cast<const char*>(NYX_CORPUS_DIR)})
    if (dir && *dir && stat(dir, &info) == 0 && S_ISDIR(info.st_mode)) return dir;
  return "";
}

int run_python(const std::string& script, const std::vector<std::string>& args,
               const std::string& out) {
  const std::string file = write_file("script.py", script);
  std::string command = "/usr/bin/python3 '" + file + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += out.empty() ? " >/dev/null" : " >'" + out + "'";
  command += " 2>'" + scratch_name("python.err") + "'";
  const int status = std::system(command.c_str());
  // A shell ended by a signal has no exit code and also gives -1.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string python_errors() {
  std::ifstream in(scratch_name("python.err"));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool have_ezdxf() {
  // The static keeps the answer for the whole process, so Python is started for this question
  // once.
  static const int result =
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0 ? 0 : 1;
  return result == 0;
}

void DxfTest::SetUp() { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }

void DxfTest::TearDown() {
  // The drawing is closed before the library that owns it is unloaded; 0 stands for none open.
  if (opened_) CE_Close(opened_);
  CE_UnloadLibrary();
}

int DxfTest::open(const std::string& path) {
  // One drawing is held at a time: a number from an earlier open() is dead after this call. A test
  // that needs two at once opens the second with CE_Open and closes it itself.
  if (opened_) CE_Close(opened_);
  opened_ = CE_Open(path.c_str(), CE_OPEN_READ);
  EXPECT_GT(opened_, 0) << path;
  return opened_;
}

}  // namespace dxftest
