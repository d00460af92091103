// The distance page on corpus drawings: two clicks near the ends of a LINE
// of a DWG, snapped to its end points by the engine, measure what
// python3-ezdxf reads from the DXF twin of the same drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include "DOLVControl.h"
#include "DistDlg2D.h"
#include "EcadLogic.h"
#include "FakePanView.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(NYX_SOURCE_DIR) / ".." / "shared" / "corpus";

// The output of a python3-ezdxf script (/usr/bin/python3), or nullopt when
// ezdxf is missing or the script fails.
std::optional<std::string> Ezdxf(const std::string& script, const std::string& dxf) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return std::nullopt;
  fs::path py = fs::temp_directory_path() / ("distance_" + std::to_string(getpid()) + ".py");
  std::ofstream(py) << script;
  std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + dxf + "'";
  FILE* f = popen(cmd.c_str(), "r");
  std::string out;
  int rc = -1;
  if (f) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    rc = pclose(f);
  }
  fs::remove(py);
  if (rc != 0) return std::nullopt;
  return out;
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(CorpusDistance, SnappedLineEndsMeasureTheDxfTwinsLength) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  // The first LINE of the model space: its two ends and its length in the
  // drawing's plane.
  const char* script = R"(import sys, math, ezdxf
d = ezdxf.readfile(sys.argv[1])
for e in d.modelspace():
    if e.dxftype() == 'LINE':
        s, t = e.dxf.start, e.dxf.end
        print(repr(s.x), repr(s.y), repr(t.x), repr(t.y), repr(math.hypot(t.x - s.x, t.y - s.y)))
        break
)";
  CWinApp app("CorpusDistance");
  std::string profile = (fs::current_path() / "corpusdist.ini").string();
  std::ofstream(profile) << "";
  app.m_pszProfileName = strdup(profile.c_str());
  LoadDOLVControls("nyxtest.ini");
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 600, nullptr, nullptr));
  int checked = 0;
  for (const char* name : {"2007/Line", "2000/entities-2d", "r14/Leader"}) {
    fs::path dwg = kCorpus / "dwg" / (std::string(name) + ".dwg"), dxf = kCorpus / "dxf" / (std::string(name) + ".dxf");
    if (!fs::exists(dwg) || !fs::exists(dxf)) continue;
    auto out = Ezdxf(script, dxf.string());
    if (!out) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::istringstream in(*out);
    double x0, y0, x1, y1, length;
    ASSERT_TRUE(in >> x0 >> y0 >> x1 >> y1 >> length) << name << ": " << *out;

    CDOLVControl c;
    ASSERT_TRUE(c.Create(RECT{0, 0, 600, 600}, &parent, 1));
    c.SetFile(dwg.string().c_str());
    double margin = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    tagPAN_Rect extents{{std::min(x0, x1) - margin, std::min(y0, y1) - margin, 0},
                        {std::max(x0, x1) + margin, std::max(y0, y1) + margin, 0}};
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    CEcadLogic access(c.GetHwnd());
    PAN_CtlFileInfo info{};
    access.GetFile(info);
    // Shown in the drawing's own unit.
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", info.Insert.nUnits);
    CFakePanView view;
    view.access = &access;
    view.fileInfo = info;
    {
      C2DDistDlg page(&parent, &view);
      ASSERT_TRUE(page.CreatePage(&parent)) << name;
      page.CheckDlgButton(IDC_SNAP_FREE, BST_UNCHECKED);
      auto* snap = dynamic_cast<C2DVertexSnap*>(view.snap);
      ASSERT_TRUE(snap) << name;
      // Clicks two pixels off each end: the snap finds the end points.
      for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
        C2DSnapSettings settings;
        page.GetSnapSettings(&settings);
        CPoint at = WorldToClient2D(&access, CPanPoint(x, y, 0));
        snap->Snap(&settings, CPoint(at.x + 2, at.y - 1));
        EXPECT_TRUE(snap->IsHit()) << name;
        snap->PostResult(MK_LBUTTON);
        Pump();
      }
      EXPECT_NEAR(page.GetDistance(), length, 1e-9 * length) << name;
      EXPECT_NEAR(page.GetDeltaX(), std::fabs(x1 - x0), 1e-9 * length) << name;
      EXPECT_NEAR(page.GetDeltaY(), std::fabs(y1 - y0), 1e-9 * length) << name;
      page.DestroyWindow();
    }
    delete view.snap;
    view.snap = nullptr;
    c.DestroyWindow();
    ++checked;
  }
  parent.DestroyWindow();
  FreeDOLVControls();
  EXPECT_GT(checked, 0) << "none of the twins is in the corpus";
}

}  // namespace
