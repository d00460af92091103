// The templates of the 3D tool windows: a caption and a Close button that
// ends the tool, registered the first time a tool is made.
#include "Tool3DDialogs.h"

#include <afxrescode.h>
#include <uilang.h>

#include <mutex>
#include <set>

UINT Tool3DTemplate(UINT id, const char* captionKey, const char* fallback) {
  static std::mutex lock;
  static std::set<UINT> made;
  std::lock_guard<std::mutex> hold(lock);
  if (!made.insert(id).second || AfxFindDialogTemplate(id)) return id;
  CDialogTemplateDesc d;
  d.caption = CTranslationUtils::sTranslate(captionKey, fallback);
  d.cx = 260;
  d.cy = 120;
  d.items.push_back({"Button", "D_CLOSE", IDCANCEL, WS_TABSTOP, 170, 84, 80, 24});
  AfxRegisterDialogTemplate(id, d);
  return id;
}
