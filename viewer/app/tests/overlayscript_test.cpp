// The OVERLAY command over a raster drawing: the overlay's event reaches the
// notification procedure once, and [Options] TILEMODE is as it was before.
#include <NyxView.h>
#include <Overlays.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class OverlayScriptTest : public DocTest {};

struct Seen {
  int event;
  WPARAM w;
  std::string path;
};
std::vector<Seen> g_seen;
void RecordOverlayNotify(HWND, int event, LPCSTR text, LPARAM data) {
  if (event == 1224 && reinterpret_cast<WPARAM>(text) == 2)
    g_seen.push_back({event, reinterpret_cast<WPARAM>(text), reinterpret_cast<const char*>(data)});
}

TEST_F(OverlayScriptTest, AnOverlayReportsItselfOnceAndLeavesTileModeAsItWas) {
  const std::string scan = File("scan.json", R"({"kind": "raster", "pages": [{"width": 200, "height": 100}]})");
  const std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 200, "height": 100,
    "entities": [{"type": "line", "points": [[0, 10], [200, 10]]}]}]})");
  Run("VIEW " + scan);
  ASSERT_NE(View()->m_pOverlays, nullptr);

  struct {
    const char* before;  // null: absent
    const char* after;
  } cases[] = {{nullptr, ""}, {"5", "5"}};
  for (const auto& c : cases) {
    app->WriteProfileString("Options", "TILEMODE", c.before);
    g_seen.clear();
    app->SetNotifyProc(&RecordOverlayNotify);
    Run("OVERLAY " + plan + " 0 100 1");
    app->SetNotifyProc(nullptr);
    ASSERT_EQ(g_seen.size(), 1u) << (c.before ? c.before : "absent");
    EXPECT_EQ(g_seen[0].path, plan);
    EXPECT_EQ(std::string((LPCSTR)app->GetProfileString("Options", "TILEMODE", "")), c.after);
    EXPECT_EQ(View()->m_pOverlays->RemoveOverlay(plan.c_str()), 1);
  }
  app->WriteProfileString("Options", "TILEMODE", nullptr);
}

}  // namespace
}  // namespace nyxtest
