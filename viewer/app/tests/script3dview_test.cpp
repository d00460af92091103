// A 3D model converted and printed from a script after VPOINT and ROTATE:
// the pictures follow the view direction and keep their aspect, measured on
// the PNG and on the printed PDF as poppler draws it.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "app_fixture.h"
#include "program_fixture.h"

namespace {

using nyxtest::fs::path;
using nyxtest::Shell;
using Script3DViewTest = nyxtest::AppTest;

// A blue bar 60 long and 20 wide with a red disc of radius 8 on its middle.
const char kModel[] = R"({"kind": "vector", "model": {"name": "Disc on a bar", "children": [
  {"type": "part", "name": "Bar", "color": "#2040c0", "children": [{"name": "Slab", "box": [0, 0, 0, 60, 20, 2]}]},
  {"type": "part", "name": "Disc", "color": "#ff0000",
   "children": [{"name": "Top", "cylinder": {"base": [30, 10, 2], "radius": 8, "height": 1}}]}]}})";

// Width and height of the red and of the blue pixels' boxes of a picture.
struct Inks {
  double discWidth = 0, discHeight = 0, barWidth = 0, barHeight = 0;
};

std::map<std::string, Inks> Measure(const std::vector<path>& pictures) {
  std::string list;
  for (const path& p : pictures) list += "'" + p.string() + "',";
  int status = 0;
  const std::string said = Shell(
      "/usr/bin/python3 -c \"from PIL import Image\n"
      "for p in [" + list + "]:\n"
      "    im = Image.open(p).convert('RGB')\n"
      "    red = []; blue = []\n"
      "    w, h = im.size\n"
      "    px = im.load()\n"
      "    for y in range(h):\n"
      "        for x in range(w):\n"
      "            r, g, b = px[x, y]\n"
      "            if r > 90 and r > 2 * g and r > 2 * b: red.append((x, y))\n"
      "            elif b > 90 and b > 2 * r and b > g: blue.append((x, y))\n"
      "    box = lambda s: (max(q[0] for q in s) - min(q[0] for q in s) + 1,"
      " max(q[1] for q in s) - min(q[1] for q in s) + 1) if s else (0, 0)\n"
      "    print(p, *box(red), *box(blue))\"",
      &status);
  EXPECT_EQ(status, 0) << said;
  std::map<std::string, Inks> out;
  std::istringstream lines(said);
  std::string name;
  Inks i;
  while (lines >> name >> i.discWidth >> i.discHeight >> i.barWidth >> i.barHeight) out[name] = i;
  return out;
}

TEST_F(Script3DViewTest, ConversionAndPrintFollowTheViewpointAndKeepARotatedDiscRound) {
  const path out = dir / "out";
  nyxtest::fs::create_directories(out);
  nyxtest::WriteText(dir / "disc.json", kModel);
  auto png = [&](const char* name) { return (out / (std::string(name) + ".png")).string(); };
  auto pdf = [&](const char* name) { return (out / (std::string(name) + ".pdf")).string(); };
  const std::string script = "VIEW \"" + (dir / "disc.json").string() + "\"\n" +
                             "CONVERT-OPTION FORMAT PNG\n"
                             "CONVERT-OPTION OUTPUT \"" + png("top") + "\"\nCONVERT\n"
                             "VPOINT 1 -1 1\n"
                             "CONVERT-OPTION OUTPUT \"" + png("turned") + "\"\nCONVERT\n"
                             "PRINT-OPTION OUTPUTFILE \"" + pdf("turned") + "\"\nPRINT\n"
                             "VPOINT 0 0 1\n"
                             "ROTATE 90\n"
                             "CONVERT-OPTION OUTPUT \"" + png("rotated") + "\"\nCONVERT\n"
                             "PRINT-OPTION OUTPUTFILE \"" + pdf("rotated") + "\"\nPRINT\n";
  nyxtest::WriteText(dir / "view3d.txt", script);
  nyxtest::Viewer run(dir / "run.log", {"-s", (dir / "view3d.txt").string()}, dir.c_str(), dir / "run.err");
  ASSERT_GT(run.pid, 0);
  ASSERT_EQ(run.Wait(120), 0) << run.Output() << run.Errors();
  for (const char* printed : {"turned", "rotated"}) {
    int status = 0;
    const std::string said =
        Shell("pdftoppm -r 72 -png -singlefile '" + pdf(printed) + "' '" + (out / printed).string() + "_pdf'", &status);
    ASSERT_EQ(status, 0) << said;
  }
  auto inks = Measure({png("top"), png("turned"), out / "turned_pdf.png", png("rotated"), out / "rotated_pdf.png"});

  const Inks& top = inks[png("top")];
  ASSERT_GT(top.discWidth, 20) << "the disc is drawn";
  EXPECT_NEAR(top.discHeight / top.discWidth, 1.0, 0.05);
  EXPECT_GT(top.barWidth, 2.5 * top.barHeight) << "from above the bar lies along x";

  // From (1, -1, 1) the disc's plane is seen at 35 degrees: an ellipse half
  // as high as wide or a little more (sin 35.3 = 0.58).
  for (const std::string& turned : {png("turned"), (out / "turned_pdf.png").string()}) {
    SCOPED_TRACE(turned);
    const Inks& i = inks[turned];
    ASSERT_GT(i.discWidth, 10);
    EXPECT_NEAR(i.discHeight / i.discWidth, 0.58, 0.08);
  }
  // A quarter turn stands the bar up and leaves the disc round.
  for (const std::string& rotated : {png("rotated"), (out / "rotated_pdf.png").string()}) {
    SCOPED_TRACE(rotated);
    const Inks& i = inks[rotated];
    ASSERT_GT(i.discWidth, 10);
    EXPECT_NEAR(i.discHeight / i.discWidth, 1.0, 0.05);
    EXPECT_GT(i.barHeight, 2.5 * i.barWidth);
  }
}

}  // namespace
