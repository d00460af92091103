// Embedding: the "-Embedding" start and its registration, the view document
// in a storage (stored record, failed and short loads), the server item's
// size and drawing, the in-place frame's toolbar groups, the container item,
// the print preview of a document in place, and a container in this process
// reaching a viewer started as its server.
#include <NyxOle.h>
#include <NyxPreviewView.h>
#include <NyxToolbars.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <NyxViewHooks.h>
#include <gdi/gdifuncs.h>
#include <gdi/gdiextra.h>
#include <gdi/userdraw.h>
#include <ole/register.h>
#include <win32/filemap.h>

#include <afxpreview.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <bcgp.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "doc_fixture.h"

namespace {

using ole::ComPtr;
using nyxtest::fs::path;

std::string ClassesValue(const std::string& key) {
  std::string v;
  return ole::ReadClassesDefault(key, &v) ? v : "<none>";
}

// A compound file whose "Contents" is the view document's record.
ComPtr<IStorage> RecordStorage(const path& file, const std::string& drawing, bool whole = true) {
  std::u16string name = ole::Utf8ToUtf16(file.string());
  ComPtr<IStorage> stg;
  StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                   0, stg.put());
  if (!stg) return stg;
  WriteClassStg(stg.get(), CLSID_NyxDocument);
  ComPtr<IStream> s;
  stg->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
  std::string bytes;
  uint32_t n = uint32_t(drawing.size());
  bytes.append(reinterpret_cast<const char*>(&n), 4);
  bytes += drawing;
  const double extents[4] = {10, 20, 110, 70};
  bytes.append(reinterpret_cast<const char*>(extents), sizeof extents);
  uint32_t colour = 0x00336699, items = 0;
  bytes.append(reinterpret_cast<const char*>(&colour), 4);
  bytes.append(reinterpret_cast<const char*>(&items), 4);
  if (!whole) bytes.resize(4 + drawing.size() + 12);  // cut inside the doubles
  s->Write(bytes.data(), ULONG(bytes.size()), nullptr);
  s.reset();
  stg->Commit(STGC_DEFAULT);
  return stg;
}

std::string StreamBytes(IStorage* stg) {
  ComPtr<IStream> s;
  if (FAILED(stg->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put()))) return {};
  std::string out(4096, '\0');
  ULONG got = 0;
  s->Read(out.data(), ULONG(out.size()), &got);
  out.resize(got);
  return out;
}

// ---- start and registration -------------------------------------------------------------

using EmbeddingStart = nyxtest::AppTest;

TEST_F(EmbeddingStart, ServesHiddenAndRegistersTheServer) {
  // Another instance runs: an embedding start still serves by itself.
  NyxGetSharedSection()->instanceFlag = 1;
  ASSERT_TRUE(Start("-Embedding"));
  EXPECT_FALSE(Reported("forwarding"));
  EXPECT_TRUE(Reported("started to serve an embedding"));
  auto* frame = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_FALSE(frame->IsWindowVisible());

  std::string clsid = ole::GuidToString(CLSID_NyxDocument);
  std::string server = ClassesValue("CLSID\\" + clsid + "\\LocalServer32");
  ASSERT_GE(server.size(), 11u);
  EXPECT_EQ(server.substr(server.size() - 11), " -Embedding");
  std::string program = ClassesValue("Sorvano.Document\\protocol\\StdFileEditing\\server");
  EXPECT_EQ(server, (program.find(' ') == std::string::npos ? program : "\"" + program + "\"") + " -Embedding");
  EXPECT_NE(program.find("nyxapp_tests"), std::string::npos);
  EXPECT_EQ(ClassesValue("Sorvano.Document\\CLSID"), clsid);
}

TEST_F(EmbeddingStart, AutomationStartDoesNotForwardEither) {
  NyxGetSharedSection()->instanceFlag = 1;
  ASSERT_TRUE(Start("-Automation"));
  EXPECT_FALSE(Reported("forwarding"));
}

// ---- the view document in a storage ----------------------------------------------------------

class Embedded : public nyxtest::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // Documents for every request of this process, and no program started
    // should one go astray (the registered server is this test program).
    app->GetTemplateServer()->ConnectTemplate(CLSID_NyxDocument, app->GetViewTemplate(), TRUE);
    std::string key = "CLSID\\" + ole::GuidToString(CLSID_NyxDocument) + "\\LocalServer32";
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("/bin/false"), 11);
      RegCloseKey(h);
    }
  }
  // A new document made the way a container's request makes it.
  CNyxDoc* NewServedDocument(ComPtr<IPersistStorage>* persist) {
    ComPtr<IClassFactory> factory;
    if (FAILED(CoGetClassObject(CLSID_NyxDocument, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                factory.put_void())))
      return nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IPersistStorage, persist->put_void()))) return nullptr;
    CNyxDoc* last = nullptr;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
      CDocTemplate* t = app->GetNextDocTemplate(pos);
      POSITION d = t->GetFirstDocPosition();
      while (d)
        if (auto* doc = dynamic_cast<CNyxDoc*>(t->GetNextDoc(d)); doc && doc->IsEmbedded()) last = doc;
    }
    return last;
  }
};

TEST_F(Embedded, StorageRoundTripRestoresTheViewAndKeepsAFailedRecord) {
  std::string plan = Drawing("plan.json");
  ComPtr<IPersistStorage> persist;
  CNyxDoc* doc = NewServedDocument(&persist);
  ASSERT_NE(doc, nullptr);
  ComPtr<IStorage> in = RecordStorage(dir / "in.stg", plan);
  ASSERT_EQ(persist->Load(in.get()), S_OK);
  EXPECT_EQ(doc->GetFilePath(), CString(plan.c_str()));
  // The stored extents and background reach the engine.
  HWND engine = doc->GetViewControl()->GetHwnd();
  bool colour = false;
  for (const auto& e : ctlbase::test::MessageLog(engine))
    if (e.msg == PAN_CTLM_SETFGBGCOLOR && e.w == 1) colour = true;
  EXPECT_GE(ctlbase::test::CountMessages(engine, PAN_CTLM_SETVIEWEXTENTS), 1);
  EXPECT_TRUE(colour);
  EXPECT_EQ(doc->GetViewControl()->GetFgBgColor(1), COLORREF(0x00336699));
  EXPECT_EQ(doc->GetServerViewRecord().background, COLORREF(0x00336699));

  // Saved: the path, four doubles, the colour, no items.
  ComPtr<IStorage> out = RecordStorage(dir / "out.stg", "");
  ASSERT_EQ(persist->Save(out.get(), FALSE), S_OK);
  std::string bytes = StreamBytes(out.get());
  ASSERT_EQ(bytes.size(), 4 + plan.size() + 32 + 4 + 4);
  EXPECT_EQ(bytes.substr(4, plan.size()), plan);

  // A stored file that is gone fails the load and keeps the record, so a
  // later save writes it back unchanged; a short stream is a load error.
  ComPtr<IPersistStorage> second;
  CNyxDoc* other = NewServedDocument(&second);
  ASSERT_NE(other, nullptr);
  std::string gone = (dir / "files" / "gone.json").string();
  ComPtr<IStorage> missing = RecordStorage(dir / "missing.stg", gone);
  std::string stored = StreamBytes(missing.get());
  EXPECT_EQ(second->Load(missing.get()), STG_E_READFAULT);
  EXPECT_EQ(other->GetServerViewRecord().path, CString(gone.c_str()));
  ComPtr<IStorage> again = RecordStorage(dir / "again.stg", "");
  ASSERT_EQ(second->Save(again.get(), FALSE), S_OK);
  EXPECT_EQ(StreamBytes(again.get()), stored);
  ComPtr<IStorage> cut = RecordStorage(dir / "cut.stg", plan, false);
  EXPECT_EQ(second->Load(cut.get()), STG_E_READFAULT);
  EXPECT_EQ(other->GetServerViewRecord().path, CString(gone.c_str()));  // unchanged
}

TEST_F(Embedded, ServerItemSizesAndDrawsLikeItsEngineWindow) {
  // Without an engine window: 5000 x 3000 pixels at the screen's 96 dpi.
  CNyxDoc bare;
  bare.m_bAutoDelete = FALSE;
  auto* bareItem = dynamic_cast<CNyxSrvrItem*>(bare.GetEmbeddedItem());
  ASSERT_NE(bareItem, nullptr);
  CSize size;
  ASSERT_TRUE(bareItem->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size, CSize(132292, 79375));

  // With one: its client size, and the engine renders into the context.
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  auto* item = dynamic_cast<CNyxSrvrItem*>(Doc()->GetEmbeddedItem());
  ASSERT_NE(item, nullptr);
  RECT rc;
  ::GetClientRect(Control()->GetHwnd(), &rc);
  ASSERT_GT(rc.right, 0);
  ASSERT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size.cx, (rc.right * 2540 + 48) / 96);
  HDC screen = ::GetDC(nullptr);
  CDC dc;
  dc.Attach(::CreateCompatibleDC(screen));
  ::ReleaseDC(nullptr, screen);
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  ASSERT_TRUE(item->OnDraw(&dc, size));
  auto renders = Sent(PAN_CTLM_RENDERONTODC);
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(item->m_nDrawing, 0);

  // A draw inside a draw returns at once; an empty client area draws
  // nothing and succeeds.
  item->m_nDrawing = 1;
  EXPECT_TRUE(item->OnDraw(&dc, size));
  item->m_nDrawing = 0;
  ::MoveWindow(Control()->GetHwnd(), 0, 0, 0, 0, FALSE);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(Sent(PAN_CTLM_RENDERONTODC).size(), 1u);
  ::DeleteDC(dc.Detach());
}

TEST_F(Embedded, InPlaceFrameShowsTheGroupsOfTheKind) {
  auto* frame = new CNyxInPlaceFrame;
  ASSERT_TRUE(frame->Create(nullptr, "", WS_CHILD, CRect(0, 0, 100, 100), app->m_pMainWnd));
  EXPECT_TRUE(::IsWindow(frame->m_wndResizeBar.m_hWnd));
  EXPECT_EQ(ole::DropTargetOf(frame->m_hWnd) != nullptr, true);
  struct Case {
    int toolbars, kind, main, markup, thumbs;
  } cases[] = {{1, NYX_DOC_2D, 5, 0, 0},  {1, NYX_DOC_2D_MARKUP, 5, 5, 0}, {1, NYX_DOC_THUMBNAILS, 0, 0, 5},
               {1, NYX_DOC_3D, 0, 0, 0},  {0, NYX_DOC_2D, 0, 0, 0},         {0, NYX_DOC_2D_MARKUP, 0, 0, 0}};
  for (const Case& c : cases) {
    frame->m_bToolbars = c.toolbars;
    frame->ShowToolbarsForKind(c.kind);
    EXPECT_EQ(frame->GetGroupState(CNyxInPlaceFrame::kGroupMain), c.main) << c.kind << " " << c.toolbars;
    EXPECT_EQ(frame->GetGroupState(CNyxInPlaceFrame::kGroupMarkup), c.markup) << c.kind << " " << c.toolbars;
    EXPECT_EQ(frame->GetGroupState(CNyxInPlaceFrame::kGroupThumbnail), c.thumbs) << c.kind << " " << c.toolbars;
  }
  HWND hwnd = frame->m_hWnd;
  frame->DestroyWindow();
  EXPECT_EQ(ole::DropTargetOf(hwnd), nullptr);
}

// An in-place frame that answers the viewer's commands itself, to see which
// frame the toolbars in the container's frame update from and click into.
class ProbeInPlaceFrame : public CNyxInPlaceFrame {
 public:
  std::set<UINT> updated;
  std::vector<UINT> run;
  bool disable = true;
  void OnUpdateAny(CCmdUI* ui) {
    updated.insert(ui->m_nID);
    ui->Enable(!disable);
  }
  BOOL OnAny(UINT id) {
    run.push_back(id);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ProbeInPlaceFrame, CNyxInPlaceFrame)
  ON_UPDATE_COMMAND_UI_RANGE(30000, 49999, &ProbeInPlaceFrame::OnUpdateAny)
  ON_COMMAND_EX_RANGE(30000, 49999, &ProbeInPlaceFrame::OnAny)
END_MESSAGE_MAP()

TEST_F(Embedded, InPlaceToolbarsServeTheInPlaceFrameAndItsHelpMode) {
  auto* container = new CFrameWnd;
  ASSERT_TRUE(container->Create(nullptr, "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
  auto* frame = new ProbeInPlaceFrame;
  ASSERT_TRUE(frame->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 240), container));
  ASSERT_TRUE(frame->OnCreateControlBars(container, nullptr));
  CNyxToolbars* bars = frame->GetToolbars();
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->GetBoundFrame(), frame);
  auto* main = dynamic_cast<CBCGPToolBar*>(bars->GetToolbarWnd(CNyxToolbars::kViewMain));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetOwner(), frame);
  frame->ShowToolbarsForKind(NYX_DOC_2D);
  ASSERT_TRUE(main->IsVisible());
  int index = -1;
  for (int i = 0; i < main->GetCount() && index < 0; ++i)
    if (UINT id = main->GetItemID(i); id >= 30000 && id <= 49999) index = i;
  ASSERT_GE(index, 0);
  UINT id = main->GetItemID(index);

  // A click reaches the in-place frame; the idle update runs through its
  // routing (which disables the button here), and answers 0.
  ASSERT_TRUE(main->PressButton(index));
  EXPECT_EQ(frame->run, std::vector<UINT>{id});
  EXPECT_EQ(frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0), 0);
  EXPECT_TRUE(frame->updated.count(id));
  EXPECT_TRUE(main->GetButton(index)->m_nStyle & TBBS_DISABLED);

  // Shift+F1: help mode; the next command asks help instead of running and
  // ends the mode; F1 in help mode only leaves it.
  frame->run.clear();
  frame->disable = false;
  frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  EXPECT_TRUE(app->m_bHelpMode);
  frame->SendMessage(WM_COMMAND, id, 0);
  EXPECT_TRUE(frame->run.empty());
  EXPECT_FALSE(app->m_bHelpMode);
  frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  frame->SendMessage(WM_COMMAND, ID_HELP, 0);
  EXPECT_FALSE(app->m_bHelpMode);
  frame->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(frame->run, std::vector<UINT>{id});

  // The frame goes: its builder and bars with it, nothing left owned by it.
  HWND bar = main->m_hWnd;
  frame->DestroyWindow();
  EXPECT_FALSE(::IsWindow(bar));
  container->DestroyWindow();
}

TEST_F(Embedded, ContainerItemSitsAtItsPlaceAndWaitsWhileTheDocumentIsInPlace) {
  CNyxDoc* doc = Doc();
  auto* item = new CNyxCntrItem(doc);
  ASSERT_TRUE(item->CreateNewItem(CLSID_NyxDocument));
  CRect r;
  item->OnGetItemPosition(r);
  EXPECT_EQ(r, CRect(10, 10, 210, 210));
  EXPECT_TRUE(item->CanActivate());
  CNyxInPlaceFrame stand;  // only its address: the document counts as in place
  doc->m_pInPlaceFrame = &stand;
  EXPECT_FALSE(item->CanActivate());
  EXPECT_FALSE(doc->CanCloseFrame(nullptr));
  doc->m_pInPlaceFrame = nullptr;
  delete item;
}

// A container's view of the document that counts the updates it is told of.
class CountedServerItem : public COleServerItem {
 public:
  explicit CountedServerItem(COleServerDoc* doc) : COleServerItem(doc, FALSE) {}
  BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
  void OnUpdate(COleServerItem*, LPARAM, CObject*, DVASPECT) override { ++updates; }
  int updates = 0;
};

TEST_F(Embedded, APaintOverPastedObjectsMarksTheDocumentAndRefreshesItsContainers) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  CNyxDoc* doc = Doc();
  ASSERT_NE(View(), nullptr);
  auto* served = new CountedServerItem(doc);
  auto paint = [&] { View()->OnControlNotify(Control(), PAN_CTLN_PAINTED, 0, 0); };

  // Nothing pasted: a paint leaves the document as it is.
  doc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(NyxGetViewHooks()->HasOleItems(View()));
  paint();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(served->updates, 0);

  // With an object pasted in, every paint tells the containers.
  auto* item = new CNyxCntrItem(doc);
  ASSERT_TRUE(item->CreateNewItem(CLSID_NyxDocument));
  EXPECT_TRUE(NyxGetViewHooks()->HasOleItems(View()));
  paint();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(served->updates, 1);
  paint();
  EXPECT_EQ(served->updates, 2);
  delete item;
  delete served;
  doc->SetModifiedFlag(FALSE);
}

std::string MenuTexts(HMENU menu) {
  std::string out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char t[64] = {};
    ::GetMenuStringA(menu, UINT(i), t, sizeof t, MF_BYPOSITION);
    out += std::string(out.empty() ? "" : "|") + t;
  }
  return out;
}

// A container's site that only is one.
class Site final : public ole::Object<IOleClientSite> {
 public:
  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetContainer)(IOleContainer** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }
};

TEST_F(Embedded, TemplateAndDocumentsCarryTheEmbeddingAndInPlaceMenus) {
  app->m_nDocumentMenus = 1;
  CDocTemplate* t = app->GetViewTemplate();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->m_hMenuEmbedding, nullptr);
  ASSERT_NE(t->m_hMenuInPlaceServer, nullptr);
  EXPECT_EQ(::GetMenuItemCount(t->m_hMenuEmbedding), 10);
  EXPECT_EQ(::GetMenuItemCount(t->m_hMenuInPlaceServer), 7);

  // A document of a container: the embedding menus by kind, whose file
  // menu opens no other file.
  ComPtr<IPersistStorage> persist;
  CNyxDoc* doc = NewServedDocument(&persist);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(::GetMenuItemCount(doc->GetDefaultMenu()), 11);  // no site yet: the plain menu
  auto* site = new Site;
  ASSERT_EQ(persist.as<IOleObject>()->SetClientSite(site), S_OK);
  site->Release();
  struct Case {
    int kind;
    const char* menu;
  } cases[] = {{NYX_DOC_2D, "&File|&Edit|&View|&Manipulate|&Analysis|Mar&kup|&Tools|&Options|&Window|&Help"},
               {NYX_DOC_2D_MARKUP, "&File|&Edit|Mar&kup|&View|&Tools|&Options|&Window|&Help"}};
  for (const Case& c : cases) {
    doc->SetDocType(c.kind);
    HMENU menu = doc->GetDefaultMenu();
    ASSERT_NE(menu, nullptr) << c.kind;
    EXPECT_EQ(MenuTexts(menu), c.menu) << c.kind;
    HMENU file = ::GetSubMenu(menu, 0);
    EXPECT_EQ(::GetMenuState(file, ID_FILE_OPEN, MF_BYCOMMAND), UINT(-1)) << c.kind;
    EXPECT_NE(::GetMenuState(file, ID_FILE_PRINT, MF_BYCOMMAND), UINT(-1)) << c.kind;
  }
  // 3D documents have none: the framework's choice stands.
  doc->SetDocType(NYX_DOC_3D);
  EXPECT_EQ(doc->GetKindMenu(false), nullptr);
  doc->SetDocType(NYX_DOC_2D);
  persist.as<IOleObject>()->SetClientSite(nullptr);
  app->m_nDocumentMenus = 0;
}

TEST_F(Embedded, InPlaceServerMenuSwapsWithoutSharingTheCachedMenu) {
  app->m_nDocumentMenus = 1;
  CNyxDoc* doc = Doc();
  CDocTemplate* t = doc->GetDocTemplate();
  ASSERT_NE(t, nullptr);
  HMENU original = t->m_hMenuInPlaceServer;
  HMENU mine = ::CreateMenu();
  EXPECT_EQ(doc->SwapInPlaceServerMenu(mine), original);
  EXPECT_EQ(t->m_hMenuInPlaceServer, mine);

  // No menu given: the kind's in-place menu, as a copy the template owns.
  EXPECT_EQ(doc->SwapInPlaceServerMenu(nullptr), mine);
  ::DestroyMenu(mine);
  HMENU cached = doc->GetKindMenu(true);
  HMENU copy = t->m_hMenuInPlaceServer;
  ASSERT_NE(cached, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, cached);
  EXPECT_EQ(::GetMenuItemCount(copy), ::GetMenuItemCount(cached));
  HMENU other = ::CreateMenu();
  EXPECT_EQ(doc->SwapInPlaceServerMenu(other), copy);
  ::DestroyMenu(copy);
  EXPECT_TRUE(::IsMenu(cached));  // the documents' menu outlives the template's
  EXPECT_EQ(doc->GetKindMenu(true), cached);

  // With the document menus off there is no kind menu to put in.
  app->m_nDocumentMenus = 0;
  EXPECT_EQ(doc->SwapInPlaceServerMenu(nullptr), other);
  EXPECT_EQ(t->m_hMenuInPlaceServer, nullptr);
  ::DestroyMenu(other);
  t->m_hMenuInPlaceServer = original;
}

TEST_F(Embedded, InPlaceSharedMenuFollowsTheKindWhenTheLayoutIsUpdated) {
  app->m_nDocumentMenus = 1;
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  CNyxDoc* doc = Doc();
  ASSERT_NE(View(), nullptr);
  CDocTemplate* t = doc->GetDocTemplate();
  ASSERT_NE(t, nullptr);
  HMENU templateMenu = t->m_hMenuInPlaceServer;
  auto* frame = new CNyxInPlaceFrame;
  ASSERT_TRUE(frame->Create(nullptr, "", WS_CHILD, CRect(0, 0, 100, 100), app->m_pMainWnd));
  frame->m_pServerDoc = doc;
  doc->m_pInPlaceFrame = frame;

  std::string shared[2];
  int i = 0;
  ASSERT_TRUE(NyxGetViewFileHooks()->IsEmbedded(View()));
  for (int kind : {NYX_DOC_2D_MARKUP, NYX_DOC_2D}) {
    doc->SetDocType(kind);
    View()->UpdateFrameLayout(0);
    ASSERT_NE(frame->m_hSharedMenu, nullptr);
    shared[i] = MenuTexts(frame->m_hSharedMenu);
    EXPECT_EQ(shared[i++], MenuTexts(doc->GetKindMenu(true))) << kind;
    EXPECT_EQ(t->m_hMenuInPlaceServer, templateMenu);  // given back
  }
  // The document's own groups: no file or window menu of its own.
  EXPECT_EQ(shared[0], "&Edit|Mar&kup|&View|&Options|&Help");
  EXPECT_EQ(shared[1], "&Edit|&View|&Manipulate|&Analysis|Mar&kup|&Options|&Help");

  doc->m_pInPlaceFrame = nullptr;
  frame->m_pServerDoc = nullptr;
  frame->DestroyWindow();
  app->m_nDocumentMenus = 0;
}

// A document in place previews in its in-place frame; the preview bar sits
// in the container's frame and its buttons reach the in-place frame.
// Without a server document nothing is left behind.
TEST_F(Embedded, PreviewInPlaceShowsItsBarInTheContainersFrame) {
  ResetPrintSettings();
  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDOK; });
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  ASSERT_NE(View(), nullptr);
  auto* item = new CNyxCntrItem(Doc());
  ComPtr<IStorage> in = RecordStorage(dir / "ip.stg", Drawing("site.json", "\"kind\": \"vector\","));
  ASSERT_TRUE(item->CreateFromStorage(in.get()));
  ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, View()));
  CNyxDoc* served = nullptr;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* tmpl = app->GetNextDocTemplate(t);
    for (POSITION d = tmpl->GetFirstDocPosition(); d;)
      if (auto* doc = dynamic_cast<CNyxDoc*>(tmpl->GetNextDoc(d)); doc && doc->IsInPlaceActive()) served = doc;
  }
  ASSERT_NE(served, nullptr);
  COleIPFrameWnd* ip = served->GetInPlaceFrame();
  auto* ipView = dynamic_cast<CNyxView*>(ip->GetActiveView());
  ASSERT_NE(ipView, nullptr);
  CFrameWnd* container = ip->m_pMainFrame;
  ASSERT_NE(container, nullptr);
  ASSERT_NE(container, ip);

  // (The print commands are off for a document in place, so the preview
  // starts as the command would start it.)
  ASSERT_TRUE(ipView->DoPrintPreview(kNyxPreviewToolBar, ipView, RUNTIME_CLASS(CNyxPreviewView),
                                     new CPrintPreviewState));
  auto* preview = dynamic_cast<CNyxPreviewView*>(ip->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(ip->GetActiveView(), preview);
  CWnd* bar = container->GetDlgItem(AFX_IDW_PREVIEW_BAR);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ip->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(bar->GetOwner(), ip);
  EXPECT_TRUE(bar->IsWindowVisible());
  CRect barRect;
  bar->GetWindowRect(&barRect);
  EXPECT_GT(barRect.Height(), 0) << "the container's frame gives the bar its room";
  // Its buttons update and run through the in-place frame's preview.
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  CWnd* zoomIn = bar->GetDlgItem(AFX_ID_PREVIEW_ZOOMIN);
  ASSERT_NE(zoomIn, nullptr);
  EXPECT_TRUE(zoomIn->IsWindowEnabled());
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_ZOOMIN, BN_CLICKED), (LPARAM)zoomIn->GetSafeHwnd());
  EXPECT_EQ(preview->m_nZoomState, (UINT)CPreviewView::ZOOM_MIDDLE);
  CWnd* close = bar->GetDlgItem(AFX_ID_PREVIEW_CLOSE);
  ASSERT_NE(close, nullptr);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED), (LPARAM)close->GetSafeHwnd());
  EXPECT_EQ(container->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(ip->GetDlgItem(AFX_IDW_PANE_FIRST), ipView);
  EXPECT_EQ(ip->GetActiveView(), ipView);

  // Without its server document the preview does not start and leaves
  // nothing behind: no bar, no preview pane, the view where it was.
  COleServerDoc* server = std::exchange(ip->m_pServerDoc, nullptr);
  CPrintPreviewState state;
  EXPECT_FALSE(ipView->DoPrintPreview(kNyxPreviewToolBar, ipView, RUNTIME_CLASS(CNyxPreviewView), &state));
  ip->m_pServerDoc = server;
  EXPECT_EQ(container->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(ip->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(ip->GetDlgItem(AFX_IDW_PANE_SAVE), nullptr);
  EXPECT_EQ(ip->GetDlgItem(AFX_IDW_PANE_FIRST), ipView);
  EXPECT_TRUE(ipView->IsWindowVisible());
  EXPECT_TRUE(state.hiddenBars.empty());
  item->Deactivate();
}

// Whether a target's update handler enables the command.
bool Enabled(CCmdTarget* target, UINT id) {
  CTestCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(target, FALSE);
  return ui.m_bEnableChanged && ui.m_bEnabled;
}

// Pixels of an item drawn into a white 200 x 200 bitmap that are not white.
int InkOf(COleClientItem* item) {
  HDC screen = ::GetDC(nullptr);
  CDC dc;
  dc.Attach(::CreateCompatibleDC(screen));
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 200, 200);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, bmp);
  CRect r(0, 0, 200, 200);
  ::FillRect(dc.m_hDC, &r, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  int ink = -1;
  if (item->Draw(&dc, r)) {
    ink = 0;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 200; x += 2)
        if ((::GetPixel(dc.m_hDC, x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
  }
  ::SelectObject(dc.m_hDC, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc.Detach());
  return ink;
}

// The object's picture as its data object gives it.
bool HasPicture(COleClientItem* item) {
  ComPtr<IDataObject> data = ComPtr<IOleObject>(item->m_lpObject).as<IDataObject>();
  FORMATETC f{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
  STGMEDIUM m{};
  if (!data || FAILED(data->GetData(&f, &m))) return false;
  bool ok = m.tymed == TYMED_ENHMF && m.hEnhMetaFile;
  ReleaseStgMedium(&m);
  return ok;
}

TEST_F(Embedded, CopiedItemPastesIntoAnotherDocumentAndLinksFollowTheirFile) {
  std::string plan = Drawing("plan.json");
  CNyxDoc first;
  first.m_bAutoDelete = FALSE;
  auto* item = new CNyxCntrItem(&first);
  ComPtr<IStorage> in = RecordStorage(dir / "in.stg", plan);
  ASSERT_TRUE(item->CreateFromStorage(in.get()));
  CNyxDoc second;
  second.m_bAutoDelete = FALSE;

  // An empty clipboard, then one holding only text: nothing to paste.
  OleSetClipboard(nullptr);
  EXPECT_FALSE(Enabled(&second, ID_EDIT_PASTE));
  item->CopyToClipboard();
  EXPECT_TRUE(Enabled(&second, ID_EDIT_PASTE));
  EXPECT_FALSE(Enabled(&second, ID_EDIT_PASTE_LINK));
  EXPECT_FALSE(Enabled(&second, ID_OLE_EDIT_LINKS));

  // Pasted: a second object of the drawing, its size, and it draws.
  ASSERT_TRUE(second.OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr));
  POSITION pos = second.GetStartPosition();
  COleClientItem* pasted = second.GetNextClientItem(pos);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(second.GetNextClientItem(pos), nullptr);
  EXPECT_EQ(pasted->GetType(), COleClientItem::OT_EMBEDDED);
  EXPECT_TRUE(second.IsModified());
  CSize a, b;
  ASSERT_TRUE(item->GetExtent(&a));
  ASSERT_TRUE(pasted->GetExtent(&b));
  EXPECT_EQ(a, b);
  EXPECT_GE(InkOf(pasted), 0);
  EXPECT_TRUE(HasPicture(pasted));
  EXPECT_TRUE(Enabled(&second, ID_OLE_VERB_FIRST));

  // A text copy takes the clipboard: the object is gone from it.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  EXPECT_FALSE(COleClientItem::CanPaste());

  // The viewer's own document copied with its file: a link to the file.
  Run("VIEW \"" + plan + "\"");
  Doc()->GetEmbeddedItem()->CopyToClipboard(TRUE);
  EXPECT_TRUE(Enabled(&second, ID_EDIT_PASTE));
  EXPECT_TRUE(Enabled(&second, ID_EDIT_PASTE_LINK));
  ASSERT_TRUE(second.OnCmdMsg(ID_EDIT_PASTE_LINK, CN_COMMAND, nullptr, nullptr));
  COleClientItem* link = nullptr;
  pos = second.GetStartPosition();
  while (COleClientItem* i = second.GetNextClientItem(pos))
    if (i->GetType() == COleClientItem::OT_LINK) link = i;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetLinkSourceName(), CString(plan.c_str()));
  EXPECT_GE(InkOf(link), 0);
  EXPECT_TRUE(HasPicture(link));
  EXPECT_TRUE(Enabled(&second, ID_OLE_EDIT_LINKS));

  // Its storage holds the link, not the drawing, and loads as a link again.
  ComPtr<IStorage> saved;
  std::u16string name = ole::Utf8ToUtf16((dir / "link.stg").string());
  ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()),
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, saved.put()),
            S_OK);
  ComPtr<IPersistStorage> persist = ComPtr<IOleObject>(link->m_lpObject).as<IPersistStorage>();
  ASSERT_EQ(OleSave(persist.get(), saved.get(), FALSE), S_OK);
  EXPECT_EQ(StreamBytes(saved.get()), "");
  ComPtr<IOleLink> again;
  ASSERT_EQ(OleLoad(saved.get(), IID_IOleLink, nullptr, again.put_void()), S_OK);

  // Edit Links: a source that does not open is refused and the link keeps
  // its file; Update Now works.
  int links = -1;
  BOOL changed = TRUE, updated = FALSE;
  std::string gone = (dir / "gone.json").string();
  AfxModalResponder before = AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = dynamic_cast<COleLinksDialog*>(w);
    if (!dlg) return IDCANCEL;
    links = dlg->GetLinkCount();
    changed = dlg->ChangeSource(0, gone.c_str());
    updated = dlg->UpdateNow(0);
    return IDOK;
  });
  second.OnCmdMsg(ID_OLE_EDIT_LINKS, CN_COMMAND, nullptr, nullptr);
  AfxSetModalResponder(before);
  EXPECT_EQ(links, 1);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(updated);
  EXPECT_EQ(link->GetLinkSourceName(), CString(plan.c_str()));

  OleSetClipboard(nullptr);
}

// ---- a viewer started as the server of this process's container ---------------------------

class LocalServer : public nyxtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The class's server is the viewer program itself.
    HKEY h = nullptr;
    std::string key = "CLSID\\" + ole::GuidToString(CLSID_NyxDocument) + "\\LocalServer32";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    std::string command = std::string(NYXWIN_PROGRAM) + " -Embedding";
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), DWORD(command.size() + 1));
    RegCloseKey(h);
  }
  // The object's picture played into a white 500 x 300 bitmap, kept as a
  // PNG to look at: the pixels inked (of every third row and column).
  int InkedPicture(IUnknown* object, const char* png) {
    ComPtr<IDataObject> data = ComPtr<IUnknown>(object).as<IDataObject>();
    FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium))) return -1;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 500, 300);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, 500, 300};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    int inked = -1;
    if (::PlayEnhMetaFile(dc, medium.hEnhMetaFile, &all)) {
      inked = 0;
      for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 500; x += 3) inked += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
    }
    ::SelectObject(dc, old);
    GdiSaveBitmapPng(bmp, (dir / png).c_str());
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ReleaseStgMedium(&medium);
    return inked;
  }
};

TEST_F(LocalServer, ContainerLoadsDrawsAndSavesThroughAStartedViewer) {
  std::string plan = (nyxtest::fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json").string();
  ComPtr<IStorage> in = RecordStorage(dir / "in.stg", plan);
  ComPtr<IOleObject> object;
  ASSERT_EQ(OleLoad(in.get(), IID_IOleObject, nullptr, object.put_void()), S_OK);

  SIZEL size{};
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  EXPECT_GT(InkedPicture(object.get(), "embedded.png"), 100);

  // Saved through the server into a file another tool reads.
  ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
  std::u16string outName = ole::Utf8ToUtf16((dir / "saved.stg").string());
  ComPtr<IStorage> out;
  ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(outName.c_str()),
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, out.put()),
            S_OK);
  ASSERT_EQ(OleSave(persist.get(), out.get(), FALSE), S_OK);
  std::string bytes = StreamBytes(out.get());
  ASSERT_EQ(bytes.size(), 4 + plan.size() + 32 + 4 + 4);
  EXPECT_EQ(bytes.substr(4, plan.size()), plan);
  out.reset();
  std::string listing = (dir / "listing.txt").string();
  std::string command = "/usr/bin/python3 -c \"import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                        "print(f.listdir(), f.get_size('Contents'))\" '" +
                        (dir / "saved.stg").string() + "' > '" + listing + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << nyxtest::ReadText(listing);
  EXPECT_NE(nyxtest::ReadText(listing).find("[['Contents']] " + std::to_string(bytes.size())), std::string::npos)
      << nyxtest::ReadText(listing);

  EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
}

TEST_F(LocalServer, LinkMadeHereOpensItsDrawingInAStartedViewer) {
  std::string plan = (nyxtest::fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json").string();
  ComPtr<IOleLink> link;
  ASSERT_EQ(ole::CreateLinkObject({CLSID_NyxDocument, plan}, IID_IOleLink, link.put_void()), S_OK);
  ASSERT_EQ(link->Update(nullptr), S_OK);
  SIZEL size{};
  ASSERT_EQ(link.as<IOleObject>()->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  EXPECT_GT(InkedPicture(link.get(), "linked.png"), 100);

  // Bound, the viewer's document names the drawing it opened.
  ASSERT_EQ(link->BindToSource(0, nullptr), S_OK);
  ComPtr<IUnknown> bound;
  ASSERT_EQ(link->GetBoundSource(bound.put()), S_OK);
  LPOLESTR name = nullptr;
  ASSERT_EQ(bound.as<IPersistFile>()->GetCurFile(&name), S_OK);
  EXPECT_EQ(ole::Utf16ToUtf8(ole::Utf16View(reinterpret_cast<const char16_t*>(name))), plan);
  CoTaskMemFree(name);
  bound.reset();
  EXPECT_EQ(link->UnbindSource(), S_OK);

  // A drawing that is not there: the started viewer refuses the bind.
  std::u16string gone = ole::Utf8ToUtf16((dir / "gone.json").string());
  ASSERT_EQ(link->SetSourceDisplayName(reinterpret_cast<LPCOLESTR>(gone.c_str())), S_OK);
  EXPECT_EQ(link->Update(nullptr), OLE_E_CANT_BINDTOSOURCE);
}

}  // namespace
