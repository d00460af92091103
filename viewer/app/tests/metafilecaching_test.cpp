// Whether the engine lets a shown document go into the streaming-metafile
// cache: the engine's METAFILE_CACHING attribute asked through the view's
// control (or straight from an engine window without a wrapper).
#include <MetafileCache.h>
#include <NyxView.h>
#include <NyxViewHooks.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class MetafileCachingTest : public DocTest {};

TEST_F(MetafileCachingTest, TheEngineAttributeDecides) {
  struct Case {
    const char* what;
    std::string globals;
    BOOL off;
  } cases[] = {
      {"not said", "", FALSE},
      {"said yes", R"("globals": {"METAFILE_CACHING": true},)", FALSE},
      {"said no", R"("globals": {"METAFILE_CACHING": false},)", TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Drawing("cache" + std::to_string(&c - cases) + ".json", c.globals);
    Run("VIEW " + path);
    ASSERT_NE(Control(), nullptr);
    EXPECT_EQ(IsControlMetafileCachingOff(Control()->GetSafeHwnd()), c.off);

    // An engine window without a wrapper is asked directly.
    PAN_CtlRect r{0, 0, 50, 50};
    HWND raw = PAN_CreateControl(nullptr, 7, &r, nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    ::SendMessageA(raw, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path.c_str());
    EXPECT_EQ(IsControlMetafileCachingOff(raw), c.off);
    ::DestroyWindow(raw);
  }
  EXPECT_FALSE(IsControlMetafileCachingOff(nullptr));
}

TEST_F(MetafileCachingTest, AnEngineFailureCountsAsNotOff) {
  Run("VIEW " + Drawing("failing.json", R"("globals": {"METAFILE_CACHING": false},)"));
  ctlbase::test::InjectError(Control()->GetSafeHwnd(), PAN_CTLM_GETATTRIBUTE, PAN_ERR_BADPARAM, 1);
  EXPECT_FALSE(IsControlMetafileCachingOff(Control()->GetSafeHwnd()));
  EXPECT_TRUE(IsControlMetafileCachingOff(Control()->GetSafeHwnd()));
}

// The program's hooks give the view the engine's answer: a document reloaded
// in place gets the caching word the engine's attribute says.
TEST_F(MetafileCachingTest, TheViewsCachingWordFollowsTheEngine) {
  for (bool caching : {false, true}) {
    SCOPED_TRACE(caching);
    std::string globals = std::string(R"("globals": {"METAFILE_CACHING": )") + (caching ? "true" : "false") + "},";
    Run("VIEW " + Drawing(caching ? "cached.json" : "uncached.json", globals));
    ASSERT_NE(View(), nullptr);
    Doc()->SetMetafileCachingWord(0);
    View()->OnControlNotify(Control(), PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
    EXPECT_EQ(Doc()->GetMetafileCachingWord(), caching ? 0 : 1);
  }
}

}  // namespace
}  // namespace nyxtest
