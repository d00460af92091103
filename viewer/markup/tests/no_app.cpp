// The markup tests run without the application object, unless a test sets an
// application stand-in of its own.
#include <IPanApp.h>

IPanApp* g_pMarkupTestApp = nullptr;

IPanApp* GetPanApp() { return g_pMarkupTestApp; }
