// examples/convert-folder.sh run on a program of the test's own that
// "converts" a drawing by copying it: folders whose names end in a line
// break, and drawings that would share an output name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(ConvertFolder, EachDrawingBecomesItsOwnFileOrIsRefusedAloud) {
  const fs::path work = fs::absolute("convert_folder");
  fs::remove_all(work);
  const fs::path top = work / "drawings", out = work / "out", program = work / "nyxwin";
  // The job names the drawing (VIEW in.EXT) and the output (OUTPUT out.EXT)
  // in the run's folder; the start-up run has neither.
  Write(program,
        "#!/bin/sh\n"
        "mkdir -p \"$NYX_CONFIG_DIR\"\n"
        "job=$2 dir=${2%/*}\n"
        "in=$(sed -n 's/^VIEW //p' \"$job\")\n"
        "to=$(sed -n 's/^CONVERT-OPTION OUTPUT //p' \"$job\")\n"
        "[ -z \"$in\" ] || cp \"$dir/$in\" \"$dir/$to\"\n");
  fs::permissions(program, fs::perms::owner_all);
  Write(top / "a\n" / "d.dxf", "the folder with a line break");
  Write(top / "a" / "d.dxf", "the plain folder");
  Write(top / "x" / "y.dxf", "below x");
  Write(top / "x_y.dxf", "beside x");
  const std::string command = "NYXWIN='" + program.string() + "' sh '" + std::string(NYX_SOURCE_DIR) +
                              "/examples/convert-folder.sh' '" + top.string() + "' '" + out.string() + "' PNG 2 2>'" +
                              (work / "errors").string() + "' >/dev/null";
  const int status = std::system(command.c_str());
  const std::string errors = Read(work / "errors");
  EXPECT_EQ(Read(out / "a\n_d.png"), "the folder with a line break") << errors;
  EXPECT_EQ(Read(out / "a_d.png"), "the plain folder") << errors;
  // One of the two drawings named x_y is converted, the other told of, and
  // the status says a drawing was left out.
  const std::string shared = Read(out / "x_y.png");
  EXPECT_TRUE(shared == "below x" || shared == "beside x") << shared;
  EXPECT_NE(errors.find("another drawing also becomes " + (out / "x_y.png").string()), std::string::npos) << errors;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  int files = 0;
  for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

}  // namespace
