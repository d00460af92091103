// Message maps of command targets: lookup through base maps, ranges,
// handlers that decline, and update handlers.
#include <afxwin.h>
#include <gtest/gtest.h>

namespace {
enum { ID_A = 100, ID_B = 101, ID_R1 = 200, ID_R2 = 209, ID_EX = 300 };

class CBaseTarget : public CCmdTarget {
 public:
  std::vector<std::string> log;
  void OnA() { log.push_back("base A"); }
  void OnB() { log.push_back("base B"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
  ON_COMMAND(ID_A, &CBaseTarget::OnA)
  ON_COMMAND(ID_B, &CBaseTarget::OnB)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
 public:
  BOOL m_accept = FALSE;
  void OnA2() { log.push_back("derived A"); }
  void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
  BOOL OnEx(UINT) { log.push_back("ex"); return m_accept; }
  void OnUpdateA(CCmdUI* p) { p->Enable(FALSE); p->SetCheck(1); }
  void OnUpdateRange(CCmdUI* p) { p->ContinueRouting(); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
  ON_COMMAND(ID_A, &CDerivedTarget::OnA2)
  ON_COMMAND_RANGE(ID_R1, ID_R2, &CDerivedTarget::OnRange)
  ON_COMMAND_EX(ID_EX, &CDerivedTarget::OnEx)
  ON_UPDATE_COMMAND_UI(ID_A, &CDerivedTarget::OnUpdateA)
  ON_UPDATE_COMMAND_UI_RANGE(ID_R1, ID_R2, &CDerivedTarget::OnUpdateRange)
END_MESSAGE_MAP()
}  // namespace

TEST(MessageMapTest, CommandsFindTheMostDerivedHandler) {
  CDerivedTarget t;
  EXPECT_TRUE(t.OnCmdMsg(ID_A, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(t.OnCmdMsg(ID_B, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(t.OnCmdMsg(ID_R2, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(t.OnCmdMsg(ID_R2 + 1, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(t.OnCmdMsg(ID_EX, CN_COMMAND, nullptr, nullptr));  // handler declined
  t.m_accept = TRUE;
  EXPECT_TRUE(t.OnCmdMsg(ID_EX, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(t.log, (std::vector<std::string>{"derived A", "base B", "range 209", "ex", "ex"}));
}

TEST(MessageMapTest, UpdateHandlersAndHandlerInfo) {
  CDerivedTarget t;
  CTestCmdUI ui;
  ui.m_nID = ID_A;
  EXPECT_TRUE(ui.DoUpdate(&t, TRUE));
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);

  // An update handler that continues routing counts as not handled; the
  // command handler that exists keeps the item enabled.
  CTestCmdUI r;
  r.m_nID = ID_R1 + 3;
  EXPECT_FALSE(r.DoUpdate(&t, TRUE));
  EXPECT_TRUE(r.m_bEnabled);

  // Neither update nor command handler: disabled when asked to.
  CTestCmdUI none;
  none.m_nID = 999;
  none.DoUpdate(&t, TRUE);
  EXPECT_FALSE(none.m_bEnabled);

  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(t.OnCmdMsg(ID_B, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &t);
  EXPECT_TRUE(t.log.empty());  // only looked up
}
