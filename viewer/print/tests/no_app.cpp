// The print tests run without the viewer's application object unless a
// test sets one.
#include <IPanApp.h>

IPanApp* g_testPanApp = nullptr;
IPanApp* GetPanApp() { return g_testPanApp; }
