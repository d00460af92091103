// The dialogs' tests run without an application object: popup menus go
// through the framework's own menu tracking.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
