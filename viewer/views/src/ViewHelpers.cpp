// Helpers shared by the views: background colour by document kind, the
// model-file test, layer names and ranges as rectangles.
#include <DOLVControl.h>
#include <ViewHelpers.h>
#include <profileutils.h>

#include <cmath>
#include <vector>

COLORREF GetDocBackgroundColor(CDOLVControl* control) {
  constexpr COLORREF kGrey = 0xC0C0C0, kWhite = 0xFFFFFF;
  if (!control || !control->GetSafeHwnd()) return kGrey;
  PAN_CtlFileInfo info{};
  try {
    control->GetFile(info);
  } catch (CDOLVException* e) {
    e->Delete();
    return kGrey;
  }
  const char* key = nullptr;
  COLORREF fallback = kWhite;
  switch (info.nType) {
    case 1: key = info.nColorDepth < 2 ? "BKCOLORMONORASTER" : "BKCOLORCOLORRASTER"; break;
    case 2:
      fallback = kGrey;
      if (info.dwHints & 0x400) key = "BKCOLOR3DOPTION";
      else if (info.dwHints & 0x180000) key = "BKCOLOREDA";
      else key = "BKCOLORVECTOR";
      break;
    case 3: key = "BKCOLORDATABASE"; break;
    case 4: key = "BKCOLORSPREADSHEET"; break;
    case 5: key = "BKCOLORDOCUMENT"; break;
    case 6: key = "BKCOLORARCHIVE"; break;
    default: return kGrey;
  }
  return CProfileUtils::GetProfileColor("UI Colors", key, fallback);
}

bool IsModelFile(LPCSTR path) {
  if (!path || !*path) return false;
  PAN_CtlRect rect{0, 0, 1024, 1024};
  HWND window = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  if (!window) return false;
  ::ShowWindow(window, SW_HIDE);
  if (!LoadFileIntoControl(window, path)) ::SendMessage(window, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path);
  PAN_CtlFileInfo info{};
  ::SendMessage(window, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  ::SendMessage(window, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(window);
  PAN_ClearCtlErrorCode();
  return (info.dwHints & 0x20400) != 0;
}

CString GetLayerName(CDOLVControl* control, int index) {
  if (!control || !control->GetSafeHwnd() || index < 0) return CString();
  try {
    int count = control->GetLayerState(nullptr, 0, 0);
    if (index >= count) return CString();
    std::vector<PAN_LAYER> layers((size_t)count);
    int got = control->GetLayerState(layers.data(), count, 0);
    if (index >= got) return CString();
    PAN_LAYER& layer = layers[(size_t)index];
    layer.szName[sizeof layer.szName - 1] = '\0';
    return CString(layer.szName);
  } catch (CDOLVException* e) {
    e->Delete();
    return CString();
  }
}

RECT RectFromRange(const tagPAN_Rect& range) {
  return RECT{(LONG)std::lround(range.min.x), (LONG)std::lround(range.min.y), (LONG)std::lround(range.max.x),
              (LONG)std::lround(range.max.y)};
}
