// The document base: kinds and their menus, the password prompt and the
// hyperlink back history.
#include <DOLVControl.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxOle.h>
#include <PasswordDlg.h>
#include <baseio.h>
#include <uilang.h>

#include <map>
#include <new>
#include <utility>

#include "docutil.h"

IMPLEMENT_DYNAMIC(CLinkHistory, CObject)
IMPLEMENT_DYNAMIC(CNyxBaseDoc, COleServerDoc)

CLinkHistory::~CLinkHistory() {
  delete m_pViewState;
  while (!m_markupLayers.IsEmpty()) delete m_markupLayers.RemoveTail();
}

namespace {

// Loaded menus and accelerator tables by resource id, for the whole run.
std::map<UINT, HMENU>& MenuCache() {
  static std::map<UINT, HMENU> cache;
  return cache;
}
std::map<UINT, HACCEL>& AccelCache() {
  static std::map<UINT, HACCEL> cache;
  return cache;
}

}  // namespace

CNyxBaseDoc::CNyxBaseDoc() = default;

CNyxBaseDoc::~CNyxBaseDoc() {
  // Queued commands this document called must not reach it any more.
  if (CNyxApp* app = NyxGetApp()) app->ForgetCallingDocument(this);
  // The entries are deleted by the derived documents; what is left goes too.
  for (INT_PTR i = 0; i < m_history.GetSize(); ++i) delete m_history[i];
  m_history.RemoveAll();
}

UINT CNyxBaseDoc::ChooseKindMenuId(bool inPlaceForm) const {
  UINT plain = 0, embedding = 0, inPlace = 0;
  switch (m_nKind) {
    case NYX_DOC_2D:
      plain = m_nEcad ? 277 : 8;
      embedding = 9;
      inPlace = 10;
      break;
    case NYX_DOC_2D_MARKUP:
      plain = m_nEcad ? 277 : 8;
      embedding = 6;
      inPlace = 7;
      break;
    case NYX_DOC_COMPARE_2D:
      plain = 19;
      break;
    case NYX_DOC_THUMBNAILS:
      plain = 329;
      break;
    case NYX_DOC_3D:
    case NYX_DOC_3D_MARKUP:
      plain = 160;
      break;
    case NYX_DOC_COMPARE_3D:
      plain = 178;
      break;
    case 9:
      break;
    default:
      _Error("Why am I here??? %s %d", __FILE__, __LINE__);
      break;
  }
  if (inPlaceForm || IsInPlaceActive()) return inPlace;
  if (GetClientSite()) return embedding;
  return plain;
}

COleServerItem* CNyxBaseDoc::OnGetEmbeddedItem() {
  m_pServerItem = new CNyxSrvrItem(this);
  return m_pServerItem;
}

namespace {

HMENU LoadTranslatedMenu(UINT id) {
  HMENU menu = AfxLoadMenu(id);
  if (menu) CTranslationUtils::TranslateMenu(menu);
  return menu;
}

}  // namespace

// The template destroys the menu it holds, so the kind's menu goes in as a
// copy of its own, never as the cached one every document shares.
HMENU CNyxBaseDoc::SwapInPlaceServerMenu(HMENU menu) {
  CDocTemplate* t = GetDocTemplate();
  if (!t) return nullptr;
  if (!menu && GetKindMenu(true)) menu = LoadTranslatedMenu(ChooseKindMenuId(true));
  HMENU previous = t->m_hMenuInPlaceServer;
  t->m_hMenuInPlaceServer = menu;
  return previous;
}

// The template's in-place menu is the document's current one while the
// frame rebuilds its shared menu; then the previous one goes back.
BOOL CNyxBaseDoc::RefreshInPlaceMenus() {
  auto* frame = dynamic_cast<CNyxInPlaceFrame*>(GetInPlaceFrame());
  if (!frame || !frame->GetSafeHwnd()) return FALSE;
  CDocTemplate* t = GetDocTemplate();
  HMENU previous = SwapInPlaceServerMenu(nullptr);
  frame->BuildSharedMenu();
  // The previous menu goes back as it was, even none (a null menu given
  // to the swap would mean the kind's menu).
  if (t)
    if (HMENU current = std::exchange(t->m_hMenuInPlaceServer, previous)) ::DestroyMenu(current);
  OnDocWindowActivate(TRUE);
  return TRUE;
}

namespace {

// The handle of a resource from its cache, loaded on first use; a failed
// load is tried again next time.
template <class Handle, class Loader>
Handle Cached(std::map<UINT, Handle>& cache, UINT id, Loader load) {
  auto it = cache.find(id);
  if (it != cache.end() && it->second) return it->second;
  return cache[id] = load(id);
}

}  // namespace

HMENU CNyxBaseDoc::GetKindMenu(bool inPlaceForm) {
  CNyxApp* app = NyxGetApp();
  if (!app || !app->m_nDocumentMenus) return nullptr;
  UINT id = ChooseKindMenuId(inPlaceForm);
  if (!id) return nullptr;
  return Cached(MenuCache(), id, LoadTranslatedMenu);
}

HACCEL CNyxBaseDoc::GetKindAccelerator() {
  UINT id = ChooseKindMenuId(false);
  return id ? Cached(AccelCache(), id, [](UINT accelId) { return AfxLoadAccelerators(accelId); }) : nullptr;
}

void CNyxBaseDoc::FreeKindMenus() {
  AccelCache().clear();  // the tables are shared by the framework
  for (auto& [id, menu] : MenuCache())
    if (menu) ::DestroyMenu(menu);
  MenuCache().clear();
}

// ---- hyperlink history ---------------------------------------------------------------

void CNyxBaseDoc::AddHyperlinkHistory(CLinkHistory* entry) {
  try {
    m_history.Add(entry);
  } catch (CMemoryException*) {
    delete entry;
    throw;
  }
}

CLinkHistory* CNyxBaseDoc::GetHyperlinkHistory(int stepsBack, bool remove) {
  INT_PTR n = m_history.GetSize();
  if (n == 0 || stepsBack < 0 || stepsBack >= n) return nullptr;
  for (int i = 0; i < stepsBack; ++i) {
    delete m_history[m_history.GetSize() - 1];
    m_history.RemoveAt(m_history.GetSize() - 1);
  }
  INT_PTR last = m_history.GetSize() - 1;
  auto* entry = static_cast<CLinkHistory*>(m_history[last]);
  if (remove) m_history.RemoveAt(last);
  return entry;
}

void CNyxBaseDoc::ClearHyperlinkHistory() {
  for (INT_PTR i = 0; i < m_history.GetSize(); ++i) delete m_history[i];
  m_history.RemoveAll();
}

// ---- password --------------------------------------------------------------------------

BOOL CNyxBaseDoc::PromptDocumentPassword(CDOLVControl* control) {
  if (!control) return FALSE;
  PAN_CtlFileInfo info;
  ReadFileInfo(control, info);
  if (!NyxNeedsPassword(info)) return TRUE;
  control->EnableModes(2, TRUE);
  CString password;
  while ((control->GetMode(0) & 2) && NyxNeedsPassword(info)) {
    CPasswordDlg dlg;
    if (dlg.DoModal() != IDOK) {
      control->EnableModes(2, FALSE);
      return FALSE;
    }
    CString path = info.szFile;
    control->SetFile(nullptr, 0xFFFF);
    password = dlg.m_strPassword;
    control->SetPassword(password);
    NyxSetFileWantingPassword(control, path, 0xFFFF);
    ReadFileInfo(control, info);
  }
  // The password belongs to this document only: the control forgets it, so
  // that the next file opened in it does not get it.
  m_strPassword = password;
  if (CNyxApp* app = NyxGetApp()) app->SetLastDocumentPassword(password);
  control->SetPassword("");
  control->EnableModes(2, FALSE);
  return TRUE;
}
