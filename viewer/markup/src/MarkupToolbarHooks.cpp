// The program's markup toolbar hooks, or an object that does nothing.
#include <MarkupToolbarHooks.h>

namespace {
IMarkupToolbarHooks g_none;
IMarkupToolbarHooks* g_hooks = nullptr;
}  // namespace

IMarkupToolbarHooks* NyxGetMarkupToolbarHooks() { return g_hooks ? g_hooks : &g_none; }

void NyxSetMarkupToolbarHooks(IMarkupToolbarHooks* hooks) { g_hooks = hooks; }
