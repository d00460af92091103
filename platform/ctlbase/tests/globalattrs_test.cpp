// Document-wide attributes reported to a receiver (PAN_CTLM_GETATTRIBUTE w 7).
#include <fstream>
#include <stdexcept>

#include "ctlbase/panattrib.h"
#include "fixture.h"
#include "viewcore/globalattrib.h"

using namespace ctlbase;

namespace {

// Records every attribute reported; stops after `limit` of them.
struct Recorder : IPanGlobalAttributeInfo {
  // Null asks for no particular attribute: the first query below leaves it unset and expects all
  // three globals.
  const char* name = nullptr;
  int limit = 1000;
  bool throws = false;
  std::vector<std::pair<std::string, boost::any>> seen;
  const char* GetName() const override { return name; }
  bool SetValue(const char* n, const boost::any& v) override {
    // Thrown before anything is recorded, so a throwing receiver keeps an empty list.
    if (throws) throw std::runtime_error("receiver failed");
    seen.emplace_back(n, v);
    // The entry is stored before the limit is tested: with limit 1 the first call records one
    // attribute, then 1 < 1 answers false.
    return int(seen.size()) < limit;
  }
};

class GlobalAttributeTest : public EngineTest {
 protected:
  // Answers the control's error code and drops the message's own result; a test that needs both
  // calls Send itself.
  int Query(IPanGlobalAttributeInfo* receiver) {
    Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_GLOBAL, receiver);
    return PAN_GetCtlErrorCode();
  }
  std::vector<std::string> Names(const Recorder& r) {
    std::vector<std::string> out;
    for (const auto& [n, v] : r.seen) out.push_back(n);
    return out;
  }
};

}  // namespace

TEST_F(GlobalAttributeTest, FileGivesGlobalsAndCachingComesFirst) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next message loads it.
  std::ofstream("globals.json") << R"({"globals": {"zone": "B4", "METAFILE_CACHING": false, "sheets": 3},
    "pages": [{"width": 10, "height": 10}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "globals.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);

  Recorder all;
  EXPECT_EQ(Query(&all), 0);
  // The file writes zone, METAFILE_CACHING, sheets, so this order is the report's own and not the
  // file's.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"METAFILE_CACHING", "sheets", "zone"}));
  EXPECT_FALSE(boost::any_cast<bool>(all.seen[0].second));
  // any_cast wants the exact type: the number has to arrive as long, and an int holding 3 would
  // throw.
  EXPECT_EQ(boost::any_cast<long>(all.seen[1].second), 3);
  EXPECT_EQ(boost::any_cast<std::string>(all.seen[2].second), "B4");

  // A named receiver hears only its attribute; the query object keeps a copy.
  Recorder named;
  named.name = "zone";
  EXPECT_EQ(Query(&named), 0);
  EXPECT_EQ(Names(named), std::vector<std::string>{"zone"});
  CPanGlobalAttributeQuery caching(METAFILE_CACHING);
  EXPECT_EQ(Query(&caching), 0);
  ASSERT_FALSE(caching.Value().empty());
  EXPECT_FALSE(boost::any_cast<bool>(caching.Value()));

  // A receiver that answers false stops the report.
  Recorder first;
  first.limit = 1;
  Query(&first);
  EXPECT_EQ(first.seen.size(), 1u);
}

TEST_F(GlobalAttributeTest, CachingFollowsTheDocument) {
  // A value the document states decides; without one, caching is on for a plain document and off
  // for one with a password.
  struct Case {
    const char* what;
    std::shared_ptr<Document> doc;
    bool caching;
  } cases[] = {
      {"plain", DocumentBuilder().AddPage(10, 10).Build(), true},
      {"said yes", DocumentBuilder().Global(METAFILE_CACHING, true).AddPage(10, 10).Build(), true},
      {"said no", DocumentBuilder().Global(METAFILE_CACHING, false).AddPage(10, 10).Build(), false},
      {"password", DocumentBuilder().Password("pw").AddPage(10, 10).Build(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sent before each Open because the last document needs it; the others are opened under the
    // same condition.
    Send(PAN_CTLM_SETPASSWORD, 0, "pw");
    ASSERT_EQ(Open(c.doc), 0);
    CPanGlobalAttributeQuery q(METAFILE_CACHING);
    EXPECT_EQ(Query(&q), 0);
    // The pointer form of any_cast gives null for an empty or differently typed value, so a wrong
    // answer fails here instead of throwing on the next line.
    ASSERT_NE(boost::any_cast<bool>(&q.Value()), nullptr);
    EXPECT_EQ(boost::any_cast<bool>(q.Value()), c.caching);
  }
}

TEST_F(GlobalAttributeTest, BadReceiversAndNoDocument) {
  Recorder none;
  EXPECT_EQ(Query(&none), 0);  // no document: nothing to report
  EXPECT_TRUE(none.seen.empty());
  // The result is 0 even for a null receiver, so only the error code tells this failure from
  // success.
  EXPECT_EQ(Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_GLOBAL, 0), 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);

  ASSERT_EQ(Open(DocumentBuilder().AddPage(10, 10).Build()), 0);
  Recorder thrower;
  thrower.throws = true;
  EXPECT_EQ(Query(&thrower), PAN_ERR_BADPARAM);  // nothing escapes the window

  // The page is as valid as in the first test; the array as a global's value is what makes the
  // load fail.
  std::ofstream("badglobals.json") << R"({"globals": {"list": [1, 2]}, "pages": [{"width": 10, "height": 10}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "badglobals.json");
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
}
