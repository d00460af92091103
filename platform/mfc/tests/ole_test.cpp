// Embedding in one process: a container frame with a view and a client
// item, and a server document of a template connected to a class id; the
// item runs the document in place (frame, resize bar, shared menu), draws
// it, saves and loads it; the registration; drop targets; converting an
// item by activating its class as another, and breaking a link.
#include <gtest/gtest.h>

#include <afxole.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <afxwin.h>
#include <gdi/gdifuncs.h>
#include <gdi/userdraw.h>
#include <ole/register.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Plays both sides of OLE embedding in one process, so a test can act on the container's item and
// then look straight into the server document behind it. A client item asks for a class id, the
// template connected to that id creates the document, and the document makes the server item that
// draws and reports the size. Tests reach that document through the template's list, not through
// the item. The fixture builds application, template, class registration and container frame in
// that order, and the teardown starts with the registration. Class emulation and the modal
// responder outlive a single call, so the tests that set them also put them back.
constexpr UINT IDR_SRVDOC = 7100, IDR_SRV_IP = 7101, IDR_CNTR = 7102;
constexpr UINT ID_SRV_CMD = 7200, ID_CNTR_CMD = 7201;
const CLSID kDocClass = {0x5E1F0031, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
const CLSID kWideDocClass = {0x5E1F0032, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};

class CTestSrvrItem;

class CTestSrvrDoc : public COleServerDoc {
  DECLARE_DYNCREATE(CTestSrvrDoc)
 public:
  COleServerItem* OnGetEmbeddedItem() override;
  // Stores and loads the same single string. The wide class inherits this unchanged, which is what
  // lets it read data written by the first class.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_text;
    else
      ar >> m_text;
  }
  // Size in HIMETRIC units (0.01 mm), so 2000 x 1000 is 20 x 10 mm. It is virtual because the
  // server item asks its document for it, and a derived document changes the reported size by
  // overriding just this.
  virtual CSize Extent() const { return CSize(2000, 1000); }
  // The starting text differs from the texts the tests assign, so a document that was created but
  // not loaded can be told from a loaded one.
  CString m_text = "fresh";
};
IMPLEMENT_DYNCREATE(CTestSrvrDoc, COleServerDoc)

// A second class that reads the first one's documents and is wider.
class CWideSrvrDoc : public CTestSrvrDoc {
  DECLARE_DYNCREATE(CWideSrvrDoc)
 public:
  CSize Extent() const override { return CSize(3000, 1500); }
};
IMPLEMENT_DYNCREATE(CWideSrvrDoc, CTestSrvrDoc)

class CTestSrvrItem : public COleServerItem {
 public:
  explicit CTestSrvrItem(CTestSrvrDoc* doc) : COleServerItem(doc, TRUE) {}
  // Fills just a corner of the item, so a test can find red near the origin and untouched
  // background at the far end. The size argument is left alone; the extent is reported by
  // OnGetExtent.
  BOOL OnDraw(CDC* pDC, CSize&) override {
    RECT r{0, 0, 40, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(pDC->m_hDC, &r, red);
    DeleteObject(red);
    return TRUE;
  }
  // Answers for the content aspect and refuses others, such as an icon. The cast holds because
  // these items are made in CTestSrvrDoc::OnGetEmbeddedItem, which passes its own document.
  BOOL OnGetExtent(DVASPECT aspect, CSize& size) override {
    if (aspect != DVASPECT_CONTENT) return FALSE;
    size = static_cast<CTestSrvrDoc*>(GetDocument())->Extent();
    return TRUE;
  }
};

// Defined down here because it needs the complete item class, which in turn needs the document
// class above it.
COleServerItem* CTestSrvrDoc::OnGetEmbeddedItem() { return new CTestSrvrItem(this); }

class CTestSrvrView : public CView {
  DECLARE_DYNCREATE(CTestSrvrView)
};
IMPLEMENT_DYNCREATE(CTestSrvrView, CView)

class CTestIPFrame : public COleIPFrameWnd {
  DECLARE_DYNCREATE(CTestIPFrame)
 public:
  // Keeps the frame it was given so the test can compare it with the container's, and creates the
  // resize bar as a child of this in-place frame. A bar that can't be created is reported through
  // the return value.
  BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) override {
    m_barsFrame = frame;
    m_barsDoc = doc;
    return m_resize.Create(this);
  }
  CFrameWnd* m_barsFrame = nullptr;
  CFrameWnd* m_barsDoc = nullptr;
  COleResizeBar m_resize;
};
IMPLEMENT_DYNCREATE(CTestIPFrame, COleIPFrameWnd)

class CContainerDoc : public COleDocument {
  DECLARE_DYNCREATE(CContainerDoc)
};
IMPLEMENT_DYNCREATE(CContainerDoc, COleDocument)

class CContainerView : public CView {
  DECLARE_DYNCREATE(CContainerView)
};
IMPLEMENT_DYNCREATE(CContainerView, CView)

// An item that can be refused activation.
class CTestItem : public COleClientItem {
 public:
  explicit CTestItem(COleDocument* doc) : COleClientItem(doc) {}
  // The flag can withhold activation but not grant it: with m_allow true the base class still
  // decides.
  BOOL CanActivate() override { return m_allow && COleClientItem::CanActivate(); }
  // Counts first, then passes the notification on, so the item still reacts to the change as an
  // ordinary client item does.
  void OnChange(OLE_NOTIFICATION code, DWORD param) override {
    ++m_changes;
    COleClientItem::OnChange(code, param);
  }
  bool m_allow = true;
  int m_changes = 0;
};

class TestApp : public CWinApp {
 public:
  BOOL InitInstance() override { return TRUE; }
};

// Joins the top-level texts with bars, for example "&File|&View|&Window". An invalid menu gives a
// count of -1, so the loop doesn't run and the result is empty.
std::string MenuTexts(HMENU menu) {
  std::string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char t[64] = {};
    GetMenuStringA(menu, UINT(i), t, sizeof t, MF_BYPOSITION);
    out += std::string(out.empty() ? "" : "|") + t;
  }
  return out;
}

class Embedding : public testing::Test {
 protected:
  void SetUp() override {
    // Document template string of seven fields split by newlines; empty ones must keep their
    // newline. The sixth, "Test.Server", is the program id and the seventh the type name, and the
    // registry test expects both.
    AfxRegisterString(IDR_SRVDOC, "\nSrv\nTest Server\n\n\nTest.Server\nTest Server Document");
    AfxRegisterMenu(IDR_SRV_IP, {{"&Edit", {{"&Do", ID_SRV_CMD}}}, {"&Tools", {{"&Do", ID_SRV_CMD}}},
                                 {"&Help", {{"&About", ID_SRV_CMD}}}});
    AfxRegisterMenu(IDR_CNTR, {{"&File", {{"&Do", ID_CNTR_CMD}}}, {"&View", {{"&Do", ID_CNTR_CMD}}},
                               {"&Window", {{"&Do", ID_CNTR_CMD}}}});
    // The application object has to exist before AfxWinInit, which stores the startup values in
    // it.
    app = std::make_unique<TestApp>();
    ASSERT_TRUE(AfxWinInit(nullptr, nullptr, const_cast<LPSTR>(""), SW_HIDE));
    ASSERT_TRUE(app->InitApplication());
    tmpl = new CMultiDocTemplate(IDR_SRVDOC, RUNTIME_CLASS(CTestSrvrDoc), RUNTIME_CLASS(CFrameWnd),
                                 RUNTIME_CLASS(CTestSrvrView));
    // Names the menu and frame class for in-place editing. No separate view class is given, so the
    // in-place frame gets the template's view.
    tmpl->SetServerInfo(0, IDR_SRV_IP, RUNTIME_CLASS(CTestIPFrame));
    // The application owns the template from here on and deletes it, so the fixture holds a plain
    // pointer.
    app->AddDocTemplate(tmpl);
    ASSERT_TRUE(server.ConnectTemplate(kDocClass, tmpl, TRUE));

    cdoc = new CContainerDoc;
    // Destroying the frame closes the document's last view, which would delete a document with
    // this flag set; the delete in TearDown would then be a second one.
    cdoc->m_bAutoDelete = FALSE;  // the test deletes it
    CCreateContext ctx;
    ctx.m_pCurrentDoc = cdoc;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CContainerView);
    frame = new CFrameWnd;
    // The create context makes LoadFrame build the view and attach it to the container document;
    // the view is then looked up by its pane id.
    ASSERT_TRUE(frame->LoadFrame(IDR_CNTR, 0x00CF0000, nullptr, &ctx));
    frame->MoveWindow(0, 0, 400, 300);
    app->m_pMainWnd = frame;
    view = static_cast<CView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    ASSERT_NE(view, nullptr);
    frame->SetActiveView(view);
  }
  // The order matters: the class registration goes while its template still exists, the frame and
  // view go before their document, and the application goes last. It also runs when an assertion
  // in SetUp failed, hence the checks on the frame.
  void TearDown() override {
    server.Revoke();
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app->m_pMainWnd = nullptr;
    delete cdoc;
    app.reset();
  }
  std::unique_ptr<TestApp> app;
  CMultiDocTemplate* tmpl = nullptr;
  COleTemplateServer server;
  CContainerDoc* cdoc = nullptr;
  CFrameWnd* frame = nullptr;
  CView* view = nullptr;
};

// Red pixels of an item drawn into a white 100 x 50 bitmap; -1 when it does not draw.
int RedPixels(COleClientItem* item) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 50);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 50};
  // A new bitmap's contents can't be relied on, so it is painted white before the item draws.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CDC cdc;
  cdc.Attach(dc);
  int red = -1;
  // Starting the count at 0 here keeps "drew nothing red" (0) apart from "refused to draw" (-1).
  if (item->Draw(&cdc, &all)) {
    red = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  }
  // Without Detach the CDC destructor would delete a DC that this function still uses and deletes
  // itself.
  cdc.Detach();
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return red;
}

// With no file name the storage is a temporary file, and STGM_DELETEONRELEASE removes it with the
// last reference. Callers keep the pointer for as long as they read from it.
ole::ComPtr<IStorage> TempStorage() {
  ole::ComPtr<IStorage> stg;
  StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0, stg.put());
  return stg;
}

// Returns the last document in the template's list, or null if there is none or the last one is of
// another type. Wide documents qualify too, as they derive from CTestSrvrDoc.
CTestSrvrDoc* ServerDocOf(CDocTemplate* t) {
  POSITION pos = t->GetFirstDocPosition();
  CTestSrvrDoc* last = nullptr;
  while (pos) last = dynamic_cast<CTestSrvrDoc*>(t->GetNextDoc(pos));
  return last;
}

TEST_F(Embedding, ItemRunsTheDocumentInPlaceWithItsFrameBarAndMenu) {
  // The item joins the container document, which deletes the items it still holds, so there is no
  // delete in this test.
  auto* item = new CTestItem(cdoc);
  ASSERT_TRUE(item->CreateNewItem(kDocClass));
  CTestSrvrDoc* doc = ServerDocOf(tmpl);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsEmbedded());
  HMENU containerMenu = ::GetMenu(frame->m_hWnd);
  EXPECT_EQ(MenuTexts(containerMenu), "&File|&View|&Window");

  ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, view));
  ASSERT_TRUE(doc->IsInPlaceActive());
  EXPECT_EQ(item->GetItemState(), COleClientItem::activeUIState);
  auto* ip = dynamic_cast<CTestIPFrame*>(doc->GetInPlaceFrame());
  ASSERT_NE(ip, nullptr);
  EXPECT_EQ(ip->m_barsFrame, frame);
  // The in-place window is a child of the view, while the frame it was handed for its bars is the
  // container's outer frame.
  EXPECT_EQ(::GetParent(ip->m_hWnd), view->m_hWnd);
  // The item's rectangle with the resize bar's border around it.
  RECT r;
  ::GetWindowRect(ip->m_hWnd, &r);
  POINT origin{0, 0};
  ::ClientToScreen(view->m_hWnd, &origin);
  // The numbers fit an item at 10, 10 that is 200 wide with a 4 pixel border: 10 - 4 = 6, and 200
  // + 2 * 4 = 208.
  EXPECT_EQ(r.left - origin.x, 6);
  EXPECT_EQ(r.top - origin.y, 6);
  EXPECT_EQ(r.right - r.left, 208);
  ASSERT_TRUE(::IsWindow(ip->m_resize.m_hWnd));
  CView* ipView = ip->GetActiveView();
  ASSERT_NE(ipView, nullptr);
  EXPECT_EQ(ipView->GetDocument(), doc);

  // The shared menu: the container's file group, the object's edit group,
  // its own popups, the container's window group, the object's help.
  HMENU shared = ::GetMenu(frame->m_hWnd);
  EXPECT_EQ(MenuTexts(shared), "&File|&Edit|&Tools|&Window|&Help");
  // Null means the popup's commands stay with the container; otherwise they go to the returned
  // window. Positions 0 and 3 are &File and &Window, the rest belong to the object.
  EXPECT_EQ(ole::MenuCommandTarget(frame->m_hWnd, shared, 0), nullptr);
  EXPECT_EQ(ole::MenuCommandTarget(frame->m_hWnd, shared, 1), ip->m_hWnd);
  EXPECT_EQ(ole::MenuCommandTarget(frame->m_hWnd, shared, 2), ip->m_hWnd);
  EXPECT_EQ(ole::MenuCommandTarget(frame->m_hWnd, shared, 3), nullptr);
  EXPECT_EQ(ole::MenuCommandTarget(frame->m_hWnd, shared, 4), ip->m_hWnd);

  // The container moves the item; then deactivation takes everything back.
  EXPECT_TRUE(item->OnChangeItemPosition(CRect(20, 30, 120, 80)));
  ::GetWindowRect(ip->m_hWnd, &r);
  // The same 4 pixel border: 20 - 4 = 16 for the left side, and 80 - 30 + 8 = 58 for the height.
  EXPECT_EQ(r.left - origin.x, 16);
  EXPECT_EQ(r.bottom - r.top, 58);
  // The handle is copied because ip must not be used once Deactivate has destroyed the frame.
  HWND ipWnd = ip->m_hWnd;
  item->Deactivate();
  EXPECT_FALSE(doc->IsInPlaceActive());
  EXPECT_FALSE(::IsWindow(ipWnd));
  EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
  // The very same menu handle has to come back, not just a menu with equal texts.
  EXPECT_EQ(::GetMenu(frame->m_hWnd), containerMenu);
  EXPECT_EQ(MenuTexts(containerMenu), "&File|&View|&Window");

  // A refused activation opens the document in a window of its own.
  item->m_allow = false;
  ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, view));
  EXPECT_FALSE(doc->IsInPlaceActive());
  EXPECT_EQ(item->GetItemState(), COleClientItem::openState);
}

TEST_F(Embedding, ItemDrawsSizesSavesAndLoadsTheDocument) {
  auto* item = new CTestItem(cdoc);
  ASSERT_TRUE(item->CreateNewItem(kDocClass));
  CTestSrvrDoc* doc = ServerDocOf(tmpl);
  ASSERT_NE(doc, nullptr);
  SIZE size{};
  ASSERT_TRUE(item->GetExtent(&size));
  EXPECT_EQ(size.cx, 2000);
  EXPECT_EQ(size.cy, 1000);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 50);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CDC cdc;
  cdc.Attach(dc);
  ASSERT_TRUE(item->Draw(&cdc, &all));
  cdc.Detach();
  // The item's red corner covers the first pixels; the opposite corner must keep the white
  // background.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 98, 48), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);

  // The document's archive goes to "Contents" and comes back; a cut stream
  // is a read fault that keeps what the document held.
  doc->m_text = "kept text";
  ole::ComPtr<IStorage> stg;
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                             stg.put()),
            S_OK);
  ASSERT_EQ(doc->SaveToStorage(stg.get()), S_OK);
  // Changed between saving and loading, so the check below can pass only if loading really
  // restores the text.
  doc->m_text = "changed";
  ASSERT_EQ(doc->LoadFromStorage(stg.get()), S_OK);
  EXPECT_EQ(doc->m_text, "kept text");
  {
    // Opened exclusively, so the inner scope must release the stream before LoadFromStorage opens
    // it again.
    ole::ComPtr<IStream> s;
    ASSERT_EQ(stg->OpenStream(u"Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, s.put()), S_OK);
    ULARGE_INTEGER cut;
    // "kept text" has nine characters, so six bytes end in the middle of the string.
    cut.QuadPart = 6;
    s->SetSize(cut);
  }
  EXPECT_EQ(doc->LoadFromStorage(stg.get()), STG_E_READFAULT);

  // Changes reach the container's item through its advise sink.
  int before = item->m_changes;
  doc->UpdateAllItems(nullptr);
  EXPECT_GT(item->m_changes, before);
}

TEST_F(Embedding, RegistryNamesTheServerCommandAndProtocol) {
  ASSERT_TRUE(server.UpdateRegistry(OAT_INPLACE_SERVER));
  std::string clsid = ole::GuidToString(kDocClass), v;
  ASSERT_TRUE(ole::ReadClassesDefault("CLSID\\" + clsid + "\\LocalServer32", &v));
  // The switch with its leading space is 11 characters long, so this compares the end of the
  // command line.
  EXPECT_EQ(v.substr(v.size() - 11), " -Embedding");
  EXPECT_NE(v.find("mfc_tests"), std::string::npos);
  ASSERT_TRUE(ole::ReadClassesDefault("Test.Server\\protocol\\StdFileEditing\\server", &v));
  EXPECT_NE(v.find("mfc_tests"), std::string::npos);
  // The older protocol entry names the same program but must not carry the switch.
  EXPECT_EQ(v.find(" -Embedding"), std::string::npos);
  ASSERT_TRUE(ole::ReadClassesDefault("Test.Server\\CLSID", &v));
  EXPECT_EQ(v, clsid);
  ASSERT_TRUE(ole::ReadClassesDefault("CLSID\\" + clsid, &v));
  EXPECT_EQ(v, "Test Server Document");
}

TEST_F(Embedding, ConvertActivatesTheItemsClassAsAnotherAndBack) {
  // Shares the resource string and view class with the first template and differs only in the
  // document class.
  auto* wide = new CMultiDocTemplate(IDR_SRVDOC, RUNTIME_CLASS(CWideSrvrDoc), RUNTIME_CLASS(CFrameWnd),
                                     RUNTIME_CLASS(CTestSrvrView));
  app->AddDocTemplate(wide);
  COleTemplateServer wideServer;
  ASSERT_TRUE(wideServer.ConnectTemplate(kWideDocClass, wide, TRUE));
  auto* item = new CTestItem(cdoc);
  ASSERT_TRUE(item->CreateNewItem(kDocClass));
  // Set in the live document alone, so it can reach the wide server only if the conversion saves
  // the running object first.
  ServerDocOf(tmpl)->m_text = "carried";
  // A failed query gives (-1, -1), which matches none of the expected sizes.
  auto extent = [](COleClientItem* i) {
    SIZE s{};
    return i->GetExtent(&s) ? CSize(s) : CSize(-1, -1);
  };
  ASSERT_EQ(extent(item), CSize(2000, 1000));

  // Activate as the wide class: the wide server loads the item's data.
  COleConvertDialog dlg(item);
  // Stands in for the user's choice; the dialog itself is not shown, and DoConvert acts on the
  // selection.
  dlg.SetSelection(COleConvertDialog::activateAs, kWideDocClass);
  ASSERT_TRUE(dlg.DoConvert(item));
  EXPECT_EQ(extent(item), CSize(3000, 1500));
  ASSERT_NE(ServerDocOf(wide), nullptr);
  EXPECT_EQ(ServerDocOf(wide)->m_text, "carried");
  CLSID treat{};
  EXPECT_EQ(CoGetTreatAsClass(kDocClass, &treat), S_OK);
  EXPECT_EQ(treat, kWideDocClass);
  // The object is stored as the class it emulates, and new objects of that
  // class are the wide class's too.
  EXPECT_EQ(item->GetClassID(), kDocClass);
  ole::ComPtr<IStorage> stg = TempStorage();
  ole::ComPtr<IPersistStorage> persist = ole::ComPtr<IOleObject>(item->m_lpObject).as<IPersistStorage>();
  ASSERT_EQ(OleSave(persist.get(), stg.get(), FALSE), S_OK);
  CLSID stored{};
  ASSERT_EQ(ReadClassStg(stg.get(), &stored), S_OK);
  EXPECT_EQ(stored, kDocClass);
  auto* fresh = new CTestItem(cdoc);
  ASSERT_TRUE(fresh->CreateNewItem(kDocClass));
  EXPECT_EQ(extent(fresh), CSize(3000, 1500));
  delete fresh;

  // A class nobody serves: refused, the item and the emulation unchanged.
  const CLSID nobody = {0x5E1F0033, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
  dlg.SetSelection(COleConvertDialog::activateAs, nobody);
  EXPECT_FALSE(dlg.DoConvert(item));
  EXPECT_EQ(extent(item), CSize(3000, 1500));
  EXPECT_EQ(CoGetTreatAsClass(kDocClass, &treat), S_OK);
  EXPECT_EQ(treat, kWideDocClass);

  // Activated as itself again: the emulation ends.
  dlg.SetSelection(COleConvertDialog::activateAs, kDocClass);
  ASSERT_TRUE(dlg.DoConvert(item));
  EXPECT_EQ(extent(item), CSize(2000, 1000));
  // S_FALSE says that no emulation is set, and the class handed back is then the one asked about.
  EXPECT_EQ(CoGetTreatAsClass(kDocClass, &treat), S_FALSE);
  EXPECT_EQ(treat, kDocClass);
  // The text has now travelled to the wide document and back.
  EXPECT_EQ(ServerDocOf(tmpl)->m_text, "carried");
  // The item goes before the wide server is revoked, and both before the fixture takes down the
  // application.
  delete item;
  wideServer.Revoke();
}

TEST_F(Embedding, BrokenLinkKeepsItsPictureAsAStaticItem) {
  std::string file = (std::filesystem::current_path() / "linked.srv").string();
  {
    CTestSrvrDoc source;
    // The document lives on the stack, so it must not be deleted by the framework when it closes.
    source.m_bAutoDelete = FALSE;
    source.m_text = "linked";
    ASSERT_TRUE(source.OnSaveDocument(file.c_str()));
  }
  // A link item to the file, updated once so that it has the picture.
  auto linkItem = [this](const std::string& path) {
    auto* item = new CTestItem(cdoc);
    ole::ComPtr<IPersistStorage> link;
    ole::ComPtr<IStorage> stg = TempStorage();
    if (FAILED(ole::CreateLinkObject({kDocClass, path}, IID_IPersistStorage, link.put_void())) ||
        FAILED(OleSave(link.get(), stg.get(), FALSE)))
      return item;
    item->CreateFromStorage(stg.get());
    return item;
  };
  CTestItem* item = linkItem(file);
  ASSERT_EQ(item->GetType(), COleClientItem::OT_LINK);
  ASSERT_TRUE(item->UpdateLink());

  // The -1 values survive if the links dialog never appears, which sets that case apart from an
  // empty list.
  int listed = -1, after = -1;
  BOOL broken = FALSE;
  // Answers modal dialogs in place of a user: the links dialog has its first link broken, and any
  // other is cancelled. It captures locals by reference, so the previous responder must be
  // restored before they go out of scope.
  AfxModalResponder before = AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* links = dynamic_cast<COleLinksDialog*>(w);
    if (!links) return IDCANCEL;
    listed = links->GetLinkCount();
    broken = links->BreakLink(0);
    after = links->GetLinkCount();
    return IDOK;
  });
  cdoc->OnEditLinks();
  AfxSetModalResponder(before);
  EXPECT_EQ(listed, 1);
  ASSERT_TRUE(broken);
  EXPECT_EQ(after, 0);

  // The picture stays, at the link's size; it has no verbs and no source.
  EXPECT_EQ(item->GetType(), COleClientItem::OT_STATIC);
  SIZE size{};
  ASSERT_TRUE(item->GetExtent(&size));
  EXPECT_EQ(size.cx, 2000);
  EXPECT_EQ(size.cy, 1000);
  EXPECT_GT(RedPixels(item), 0);
  // A static item has no server behind it, so the verb fails instead of opening something.
  EXPECT_FALSE(item->DoVerb(OLEIVERB_PRIMARY, view));
  EXPECT_TRUE(item->GetLinkSourceName().IsEmpty());
  EXPECT_GE(item->m_changes, 1);

  // Stored and loaded again as the same picture.
  ole::ComPtr<IStorage> stg = TempStorage();
  ASSERT_EQ(OleSave(ole::ComPtr<IOleObject>(item->m_lpObject).as<IPersistStorage>().get(), stg.get(), FALSE), S_OK);
  CLSID stored{};
  ASSERT_EQ(ReadClassStg(stg.get(), &stored), S_OK);
  // The stored class is the system's enhanced metafile picture, so loading the copy involves
  // neither the test server nor the linked file.
  EXPECT_EQ(stored, CLSID_Picture_EnhMetafile);
  auto* copy = new CTestItem(cdoc);
  ASSERT_TRUE(copy->CreateFromStorage(stg.get()));
  EXPECT_EQ(copy->GetType(), COleClientItem::OT_STATIC);
  ASSERT_TRUE(copy->GetExtent(&size));
  EXPECT_EQ(size.cx, 2000);
  EXPECT_GT(RedPixels(copy), 0);

  // A link that never had a picture and whose file is gone stays a link.
  CTestItem* gone = linkItem((std::filesystem::current_path() / "gone.srv").string());
  ASSERT_EQ(gone->GetType(), COleClientItem::OT_LINK);
  // Freezing needs a cached picture. This link was never updated, so the call fails and must leave
  // the item's type alone.
  EXPECT_FALSE(gone->FreezeLink());
  EXPECT_EQ(gone->GetType(), COleClientItem::OT_LINK);
  delete gone;
  delete copy;
  delete item;
}

class CountingDrop : public COleDropTarget {
 public:
  // Keeps the window handle and the point for the test. The data object is ignored, which is why
  // the test can drop a null one.
  BOOL OnDrop(CWnd* wnd, COleDataObject*, DWORD, CPoint pt) override {
    m_wnd = wnd ? wnd->m_hWnd : nullptr;
    m_point = pt;
    return TRUE;
  }
  HWND m_wnd = nullptr;
  CPoint m_point{-1, -1};
};

TEST_F(Embedding, DropTargetsReachTheirWindowUntilRevoked) {
  CountingDrop drop;
  ASSERT_TRUE(drop.Register(view));
  // A target that is already registered refuses to register again.
  EXPECT_FALSE(drop.Register(view));
  IDropTarget* target = ole::DropTargetOf(view->m_hWnd);
  ASSERT_NE(target, nullptr);
  POINT origin{0, 0};
  ::ClientToScreen(view->m_hWnd, &origin);
  DWORD effect = DROPEFFECT_COPY;
  // Drop takes screen coordinates and OnDrop gets client ones, so the view's origin plus (5, 7)
  // must arrive as (5, 7).
  EXPECT_EQ(target->Drop(nullptr, 0, POINTL{origin.x + 5, origin.y + 7}, &effect), S_OK);
  EXPECT_EQ(drop.m_wnd, view->m_hWnd);
  EXPECT_EQ(drop.m_point, CPoint(5, 7));
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  // Revoking ends the window's link to the target, so the pointer fetched above is not used after
  // this.
  drop.Revoke();
  EXPECT_EQ(ole::DropTargetOf(view->m_hWnd), nullptr);
}

}  // namespace
