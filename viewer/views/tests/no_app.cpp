// The views tests run without the application: nothing to ask unless a test
// sets an application stand-in of its own.
#include <IPanApp.h>

IPanApp* g_pViewsTestApp = nullptr;

IPanApp* GetPanApp() { return g_pViewsTestApp; }
