// A site resource-locator library for the tests: candidates come from the
// resource's name ("font.ttf" → "/srv/font.ttf", "two.shx" → two paths,
// anything with "none" → handled without candidates, others not handled).
#include <UserResLocate.h>

#include <string>

namespace {
USER_RESLOCATE_REQUEST g_last{};
int g_calls = 0;
}  // namespace

extern "C" int UserResLocateProc(int, USER_RESLOCATE_REQUEST* request, USER_RESLOCATE_ADDER* adder) {
  ++g_calls;
  g_last = *request;
  std::u16string name = request->szName;
  if (name == u"font.ttf") return adder->pfnAddLocation(adder->pList, u"/srv/font.ttf");
  if (name == u"two.shx") {
    adder->pfnAddLocation(adder->pList, u"/a/two.shx");
    adder->pfnAddLocation(adder->pList, u"/b/two.shx");
    return 1;
  }
  return name.find(u"none") != std::u16string::npos ? 1 : 0;
}

extern "C" const USER_RESLOCATE_REQUEST* reslocate_last_request() { return &g_last; }
extern "C" int reslocate_calls() { return g_calls; }
