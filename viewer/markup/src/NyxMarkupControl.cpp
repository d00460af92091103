// CNyxMarkupControl: the markup control of a view document with its markup
// file records, the markup library's loading and the selection's common values.
#include <NyxMarkupControl.h>
#include <NyxView.h>

#include <algorithm>
#include <cmath>
#include <cstring>

CNyxMarkupControl::CNyxMarkupControl(const CString& documentPath, const CString& markupFolder)
    : m_strDocPath(documentPath),
      m_strMarkupFolder(markupFolder.IsEmpty() ? DefaultMarkupFolder(documentPath) : markupFolder) {}

CNyxMarkupControl::~CNyxMarkupControl() {
  // Listeners hear -1: the control is gone and must not be asked again.
  auto listeners = std::move(m_listeners);
  for (auto& entry : listeners) entry.second(-1);
  for (CNyxMarkupFile* f : m_files) delete f;
  m_files.clear();
}

void CNyxMarkupControl::Close() {
  SendMsg(MRK_CTLM_CLOSE, 0, 0);
  m_bClosed = TRUE;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_bAttached) Detach();
  m_bAttached = 0;
  m_hWnd = nullptr;
}

CNyxMarkupFile* CNyxMarkupControl::GetMarkupAt(int i) const {
  return i >= 0 && i < (int)m_files.size() ? m_files[(size_t)i] : nullptr;
}

CNyxMarkupFile* CNyxMarkupControl::GetMarkupAtChecked(int i) const {
  if (i < 0 || i >= (int)m_files.size()) AfxThrowInvalidArgException();
  return m_files[(size_t)i];
}

CNyxMarkupFile* CNyxMarkupControl::GetActiveMarkup() {
  if (m_files.empty()) return nullptr;
  int active = GetActiveMarkupIndex();
  if (active < 0 || active >= (int)m_files.size()) return m_files.back();
  return m_files[(size_t)active];
}

int CNyxMarkupControl::IndexOf(const CNyxMarkupFile* file) const {
  auto it = std::find(m_files.begin(), m_files.end(), file);
  return it == m_files.end() ? -1 : int(it - m_files.begin());
}

void CNyxMarkupControl::AddMarkupFile(CNyxMarkupFile* file) {
  if (file) m_files.push_back(file);
}

void CNyxMarkupControl::CloseMarkup(int i) {
  if (i < 0 || i >= (int)m_files.size()) AfxThrowInvalidArgException();
  delete m_files[(size_t)i];
  m_files.erase(m_files.begin() + i);
  SendMsg(MRK_CTLM_CLOSEMARKUP, WPARAM(i), 0);
  auto listeners = m_listeners;  // a listener may remove itself
  for (auto& [id, listener] : listeners) listener(i);
}

void CNyxMarkupControl::CloseAllMarkups() {
  int n = HasWindow() ? GetMarkupCount() : 0;
  for (int i = n - 1; i >= 0; --i) {
    SendMsg(MRK_CTLM_CLOSEMARKUP, WPARAM(i), 0);
    auto listeners = m_listeners;
    for (auto& [id, listener] : listeners) listener(i);
  }
  for (CNyxMarkupFile* f : m_files) delete f;
  m_files.clear();
}

int CNyxMarkupControl::AddCloseListener(CloseListener listener) {
  m_listeners.emplace_back(m_nNextListener, std::move(listener));
  return m_nNextListener++;
}

void CNyxMarkupControl::RemoveCloseListener(int id) {
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
    if (it->first == id) {
      m_listeners.erase(it);
      return;
    }
}

CString CNyxMarkupControl::GetMarkupName(int i) const {
  CNyxMarkupFile* file = GetMarkupAt(i);
  if (!file) return CString();
  CString title = file->GetTitle();
  title.Replace('\\', '/');
  int slash = title.ReverseFind('/');
  return slash < 0 ? title : title.Mid(slash + 1);
}

LRESULT CNyxMarkupControl::OnGetMarkupName(WPARAM index, LPARAM name) {
  if (!name) return 0;
  *reinterpret_cast<CString*>(name) = GetMarkupName(int(index));
  return 1;
}

template <class F>
int CNyxMarkupControl::CommonValue(F value, int fallback, bool fillOnly) {
  std::vector<int32_t> ids = SelectedIds(0);
  bool have = false;
  int common = fallback;
  for (int32_t id : ids) {
    MRK_CtlEntity entity{};
    entity.nId = id;
    if (!GetEntity(&entity)) continue;
    bool counts = !fillOnly || IsFillColorValid(&entity);
    int v = counts ? value(entity) : 0;
    PutEntity(&entity, 0);
    if (!counts) continue;
    if (!have) {
      have = true;
      common = v;
    } else if (v != common) {
      return fallback;
    }
  }
  return have ? common : fallback;
}

void CNyxMarkupControl::GetSelectionFont(MRK_CtlFont& font) {
  std::vector<int32_t> ids = SelectedIds(0);
  if (ids.empty()) SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
  for (int32_t id : ids) {
    MRK_CtlEntity entity{};
    entity.nId = id;
    if (!GetEntity(&entity)) continue;
    font = entity.font;
    PutEntity(&entity, 0);
  }
  if (!font.lf.lfFaceName[0]) ApplyDefaultFace(font, ::GetSystemMetrics(SM_DBCSENABLED) != 0);
}

void CNyxMarkupControl::ApplyDefaultFace(MRK_CtlFont& font, BOOL doubleByte) {
  if (!doubleByte) {
    std::strcpy(font.lf.lfFaceName, "Arial");
    return;
  }
  // Full-width M and S, a blank, and the katakana word for gothic, in Shift-JIS.
  static const unsigned char kGothic[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53,
                                          0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0x00};
  std::memcpy(font.lf.lfFaceName, kGothic, sizeof kGothic);
  font.lf.lfCharSet = SHIFTJIS_CHARSET;
  font.lf.lfPitchAndFamily = 18;
}

COLORREF CNyxMarkupControl::GetSelectionColor() {
  return COLORREF(CommonValue([](const MRK_CtlEntity& e) { return int(e.crColor); }, int(GetCurrentColor()), false));
}

int CNyxMarkupControl::GetSelectionFillColor() {
  return CommonValue([](const MRK_CtlEntity& e) { return int(e.crFill); }, GetCurrentFillColor(), true);
}

int CNyxMarkupControl::GetSelectionFillType() {
  return CommonValue([](const MRK_CtlEntity& e) { return int(e.nFillType); }, GetCurrentFillType(), true);
}

int CNyxMarkupControl::GetSelectionLineStyle() {
  int32_t current = 0;
  SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINESTYLE, reinterpret_cast<LPARAM>(&current));
  return CommonValue([](const MRK_CtlEntity& e) { return int(e.nLineStyle); }, current, false);
}

int CNyxMarkupControl::GetSelectionLineWidth() {
  return CommonValue([](const MRK_CtlEntity& e) { return e.dLineWidth < 0 ? int(-e.dLineWidth) : 0; },
                     GetLineWidthPixels(), false);
}

int CNyxMarkupControl::GetSelectionArrowState() {
  return CommonValue([](const MRK_CtlEntity& e) { return (e.nArrowEnd ? 1 : 0) | (e.nArrowStart ? 2 : 0); },
                     GetArrowState(), false);
}

int CNyxMarkupControl::GetSelectionLeaderAlign() {
  int32_t current = -1;
  if (!SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LEADERALIGN, reinterpret_cast<LPARAM>(&current))) current = -1;
  return CommonValue([](const MRK_CtlEntity& e) { return int(e.nLeaderAlign); }, current, false);
}

int CNyxMarkupControl::GetSelectionTextBox() {
  int32_t current = 0;
  if (!SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_TEXTBOX, reinterpret_cast<LPARAM>(&current))) current = 0;
  return CommonValue([](const MRK_CtlEntity& e) { return int(e.nTextBoxVisible); }, current, false);
}

namespace {
bool g_markupLibraryTried = false;
BOOL g_markupLibraryLoaded = FALSE;
}  // namespace

BOOL LoadMarkupLibrary() {
  if (!g_markupLibraryTried) {
    g_markupLibraryTried = true;
    g_markupLibraryLoaded = LoadMarkupControl();
  }
  return g_markupLibraryLoaded;
}

BOOL IsMarkupLibraryLoaded() { return g_markupLibraryLoaded; }

void FreeMarkupLibrary() {
  if (g_markupLibraryLoaded) FreeMarkupControl();
  g_markupLibraryLoaded = FALSE;
  g_markupLibraryTried = false;
}

CNyxMarkupControl* GetActiveMarkupControl(CNyxView* view) {
  INyxViewDocument* doc = view ? view->GetViewDocument() : nullptr;
  return doc ? dynamic_cast<CNyxMarkupControl*>(doc->GetMarkupControl()) : nullptr;
}
