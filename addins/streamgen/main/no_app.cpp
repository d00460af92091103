// The generator is not the viewer: the print library it links asks for the
// viewer's application object and does without one.
#include <IPanApp.h>

IPanApp* GetPanApp() { return nullptr; }
