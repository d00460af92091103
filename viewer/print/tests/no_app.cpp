// The print tests run without the viewer's application object.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
