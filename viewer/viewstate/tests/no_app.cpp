// The tests run without an application object.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
