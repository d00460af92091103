// The views tests run without the application: no application object to ask.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
