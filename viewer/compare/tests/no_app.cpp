// The compare tests run without the application object.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
