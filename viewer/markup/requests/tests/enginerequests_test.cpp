// The engine request helpers against a window that records what it is sent,
// and the cross-probe record's release count.
#include <CrossProbeRequest.h>
#include <EngineRequests.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panquery.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the request helpers against a real window whose procedure, FakeEngine, plays the engine.
// The procedure logs the engine messages it handles in g_sent and copies what arrived into
// globals, because the request objects are locals of the helpers and are gone once the call
// returns. Tests steer its answers through g_page, g_answer and g_fillBox before sending, then
// check the copies. The last test needs no window and follows the live count of cross-probe
// records instead.
struct Sent {
  UINT msg;
  WPARAM w;
};
std::vector<Sent> g_sent;
int32_t g_page = 0;
LRESULT g_answer = 0;
bool g_fillBox = true;
PAN_CtlShowEntityRef g_show;
PAN_EntityRef g_boxRef;
uint32_t g_boxFlags = 0;
const void* g_param = nullptr;
const void* g_nodes = nullptr;

LRESULT CALLBACK FakeEngine(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case PAN_CTLM_GETPAGE:
      g_sent.push_back({msg, w});
      *reinterpret_cast<int32_t*>(l) = g_page;
      return 0;
    case PAN_CTLM_SHOWENTITY:
      g_sent.push_back({msg, w});
      g_show = *reinterpret_cast<PAN_CtlShowEntityRef*>(l);
      return 0;
    case PAN_CTLM_GETENTITYINFO: {
      g_sent.push_back({msg, w});
      // The sender passes a base class pointer, so the same base type must be restored before the
      // dynamic cast can find the range object.
      auto* box = dynamic_cast<CVecEntityBBoxRange*>(reinterpret_cast<CVecEntityBBox*>(l));
      if (!box) return 0;
      g_boxRef = boost::any_cast<PAN_EntityRef>(box->entity);
      g_boxFlags = box->dwFlags;
      // With g_fillBox off the range stays as the sender constructed it, which stands for an
      // engine that knows no box.
      if (g_fillBox) box->range = CPanRange(CPanPoint(1, 2, 3), CPanPoint(4, 5, 6));
      return 0;
    }
    case PAN_CTLM_GETMODELTREE:
    case PAN_CTLM_IMPORTFILE:
      g_sent.push_back({msg, w});
      // Just the address is kept; the tests compare it with their own object and do not read
      // through it.
      g_param = reinterpret_cast<const void*>(l);
      if (msg == PAN_CTLM_GETMODELTREE) g_nodes = reinterpret_cast<const PAN_CtlModelTreeRequest*>(l)->pNodes;
      return g_answer;
  }
  return ::DefWindowProcA(hwnd, msg, w, l);
}

class EngineRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window class is registered once per process, while SetUp runs before each test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = FakeEngine;
      wc.lpszClassName = "FakeEngineForRequests";
      ::RegisterClassA(&wc);
      registered = true;
    }
    engine = ::CreateWindowA("FakeEngineForRequests", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(engine, nullptr);
    // The log is global, so entries left by an earlier test would upset the size checks. g_page
    // and g_answer are not reset here; a test that depends on them sets them itself.
    g_sent.clear();
    g_fillBox = true;
  }
  void TearDown() override { ::DestroyWindow(engine); }
  HWND engine = nullptr;
};

TEST_F(EngineRequestsTest, ControlPage) {
  struct Case {
    int32_t answer;
    int expected;
  };
  // The last two cases differ in the low word only: 0x10000 has none and falls back to 1, 0x10002
  // is returned whole.
  for (Case c : {Case{3, 3}, Case{0, 1}, Case{0x10000, 1}, Case{0x10002, 0x10002}}) {
    g_page = c.answer;
    EXPECT_EQ(GetControlPage(engine), c.expected) << c.answer;
  }
  g_sent.clear();
  EXPECT_EQ(GetControlPage(nullptr), 1);
  // Gives a handle that is not null but no longer names a window, the case that the IsWindow check
  // covers.
  HWND gone = ::CreateWindowA("FakeEngineForRequests", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ::DestroyWindow(gone);
  EXPECT_EQ(GetControlPage(gone), 1);
  EXPECT_TRUE(g_sent.empty()) << "nothing is sent to a handle that is no window";
}

TEST_F(EngineRequestsTest, ShowEntityBuildsTheEngineRequest) {
  ShowEntityRequest request{};
  request.nId = 77;
  request.nRef2 = 5;
  request.nPage = 2;
  request.nAction = 6;
  request.nValues[0] = 1;
  request.nValues[3] = -1;
  SendShowEntityRequest(engine, request);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].w, 1u);
  auto ref = boost::any_cast<PAN_EntityRef>(g_show.entity);
  EXPECT_EQ(ref.first, 77u);
  EXPECT_EQ(ref.second, reinterpret_cast<const void*>(5));
  EXPECT_EQ(g_show.nPage, 2);
  EXPECT_EQ(g_show.nAction, 6);
  EXPECT_EQ(g_show.nValues[0], 1);
  EXPECT_EQ(g_show.nValues[3], -1);
}

TEST_F(EngineRequestsTest, EntityBoxFillsTheCornersEvenWhenTheEngineGivesNone) {
  EntityBoxRecord record{};
  record.nId = 9;
  record.nValue = 4;
  // A value the engine never gives, so the check for 1 below proves the corner was overwritten.
  record.min[0] = 99;
  QueryEntityBBox(engine, record);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].w, WPARAM(PAN_ENTITYINFO_BBOX));
  EXPECT_EQ(g_boxRef.first, 9u);
  EXPECT_EQ(g_boxFlags, 4u);
  EXPECT_EQ(record.min[0], 1);
  EXPECT_EQ(record.min[2], 3);
  EXPECT_EQ(record.max[1], 5);

  // Second pass with a silent engine: the corners from the first pass must not survive.
  g_fillBox = false;
  QueryEntityBBox(engine, record);
  CPanRange empty;
  EXPECT_EQ(record.min[0], empty.low.x) << "the range's initial values";
  EXPECT_EQ(record.max[0], empty.high.x);
}

TEST_F(EngineRequestsTest, ModelTreeAndDesignRequestsPassTheEngineAnswer) {
  g_answer = 7;
  std::vector<PAN_EntityRef> nodes;
  EXPECT_EQ(RequestModelTreeInfo(engine, nullptr, &nodes), 7);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].msg, UINT(PAN_CTLM_GETMODELTREE));
  EXPECT_EQ(g_nodes, &nodes);
  DesignLoadRecord design{};
  g_answer = 0;
  EXPECT_EQ(SendLoadDesignRequest(engine, design), 0);
  EXPECT_EQ(g_sent.back().msg, UINT(PAN_CTLM_IMPORTFILE));
  EXPECT_EQ(g_param, &design);
}

TEST(CrossProbeRequestTest, TheLastReleaseFreesTheRecord) {
  // Counts are compared with this starting value, so records alive elsewhere in the process do not
  // matter.
  int live = CCrossProbeRequest::Live();
  PAN_CtlFileInfo info{};
  info.nType = 12;
  auto* request = new CCrossProbeRequest(1, info, "BOARD", 2);
  EXPECT_EQ(request->nReceivers, 0);
  EXPECT_EQ(request->fileInfo.nType, 12);
  EXPECT_EQ(request->strName, "BOARD");
  // With two receivers the first Release takes the count from 2 to 1 and keeps the record; the
  // second reaches 0 and deletes it.
  request->nReceivers = 2;
  request->Release();
  EXPECT_EQ(CCrossProbeRequest::Live(), live + 1);
  request->Release();
  EXPECT_EQ(CCrossProbeRequest::Live(), live);
}

}  // namespace
