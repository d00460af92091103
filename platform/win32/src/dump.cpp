// Text dump of the window tree for tests and debugging.
#include <cstdio>

#include "user.h"
#include "win32/testapi.h"

using namespace nyx::win32::detail;

namespace {

// A bit value may hold several bits, as WS_CAPTION does, so tests must compare the whole mask.
struct Flag {
  DWORD bit;
  const char* name;
};

// WS_CAPTION comes before its two bits; the last two bits mean different
// things for child and top-level windows.
constexpr Flag kStyles[] = {
    {WS_POPUP, "WS_POPUP"},          {WS_CHILD, "WS_CHILD"},           {WS_MINIMIZE, "WS_MINIMIZE"},
    {WS_CLIPSIBLINGS, "WS_CLIPSIBLINGS"}, {WS_CLIPCHILDREN, "WS_CLIPCHILDREN"}, {WS_MAXIMIZE, "WS_MAXIMIZE"},
    {WS_CAPTION, "WS_CAPTION"},      {WS_BORDER, "WS_BORDER"},         {WS_DLGFRAME, "WS_DLGFRAME"},
    {WS_VSCROLL, "WS_VSCROLL"},      {WS_HSCROLL, "WS_HSCROLL"},       {WS_SYSMENU, "WS_SYSMENU"},
    {WS_THICKFRAME, "WS_THICKFRAME"},
};
// WS_GROUP shares 0x20000 with WS_MINIMIZEBOX, and WS_TABSTOP shares 0x10000 with WS_MAXIMIZEBOX,
// so only one of these two tables may be applied to a window.
constexpr Flag kChildBits[] = {{WS_GROUP, "WS_GROUP"}, {WS_TABSTOP, "WS_TABSTOP"}};
constexpr Flag kTopBits[] = {{WS_MINIMIZEBOX, "WS_MINIMIZEBOX"}, {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"}};

constexpr Flag kExStyles[] = {
    {WS_EX_DLGMODALFRAME, "WS_EX_DLGMODALFRAME"}, {WS_EX_NOPARENTNOTIFY, "WS_EX_NOPARENTNOTIFY"},
    {WS_EX_TOPMOST, "WS_EX_TOPMOST"},             {WS_EX_ACCEPTFILES, "WS_EX_ACCEPTFILES"},
    {WS_EX_TRANSPARENT, "WS_EX_TRANSPARENT"},     {WS_EX_MDICHILD, "WS_EX_MDICHILD"},
    {WS_EX_TOOLWINDOW, "WS_EX_TOOLWINDOW"},       {WS_EX_WINDOWEDGE, "WS_EX_WINDOWEDGE"},
    {WS_EX_CLIENTEDGE, "WS_EX_CLIENTEDGE"},       {WS_EX_CONTROLPARENT, "WS_EX_CONTROLPARENT"},
    {WS_EX_STATICEDGE, "WS_EX_STATICEDGE"},       {WS_EX_APPWINDOW, "WS_EX_APPWINDOW"},
};

// Appends one line for w and then recurses into its children, indented two more spaces per level.
// The caller must hold the state lock for the whole walk.
void DumpOne(const Wnd* w, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += w->cls ? w->cls->name : "#desktop";
  out += " \"";
  for (char c : w->text) {
    // Quotes and backslashes are escaped so the closing quote stays unambiguous, and a newline is
    // spelled out to keep one line per window.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  // One long and six ints with the fixed text stay well below 160 characters.
  char buf[160];
  std::snprintf(buf, sizeof buf, "\" id=%ld (%d,%d)-(%d,%d) client=%dx%d", static_cast<long>(w->id), w->rc.left,
                w->rc.top, w->rc.right, w->rc.bottom, w->client.right - w->client.left,
                w->client.bottom - w->client.top);
  out += buf;
  std::string flags;
  // A working copy: add removes the bits it has named, while w->style stays whole for the tests
  // further down.
  DWORD style = w->style;
  auto add = [&](const Flag& f) {
    // All bits must be present. A window with WS_BORDER alone fails the WS_CAPTION test and is
    // named by the later WS_BORDER entry; with a full caption, clearing the mask keeps both parts
    // from being listed again.
    if ((style & f.bit) != f.bit) return;
    flags += (flags.empty() ? "" : "|") + std::string(f.name);
    style &= ~f.bit;
  };
  for (const Flag& f : kStyles) add(f);
  for (const Flag& f : (w->style & WS_CHILD) ? kChildBits : kTopBits) add(f);
  // The lambda captured style by reference, so reloading it lets the same code append the extended
  // names to the same list.
  style = w->exStyle;
  for (const Flag& f : kExStyles) add(f);
  if (!flags.empty()) out += " " + flags;
  out += VisibleLocked(w) ? " visible" : " hidden";
  if (w->style & WS_DISABLED) out += " disabled";
  out += '\n';
  for (const Wnd* c : w->children) DumpOne(c, depth + 1, out);
}

}  // namespace

// A null root dumps the desktop's children without the desktop itself; a handle that no longer
// resolves gives an empty string.
std::string NyxTest_DumpWindows(HWND root) {
  Lock lk(St().mx);
  std::string out;
  if (!root) {
    for (const Wnd* c : St().desktop->children) DumpOne(c, 0, out);
  } else if (const Wnd* w = Get(root)) {
    DumpOne(w, 0, out);
  }
  return out;
}
