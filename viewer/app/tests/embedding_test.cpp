// Embedding: the "-Embedding" start and its registration, the view document
// in a storage (stored record, failed and short loads), the server item's
// size and drawing, the in-place frame's toolbar groups, the container item,
// and a container in this process reaching a viewer started as its server.
#include <NyxOle.h>
#include <gdi/gdifuncs.h>
#include <gdi/gdiextra.h>
#include <gdi/userdraw.h>
#include <ole/register.h>
#include <win32/filemap.h>

#include <cstdio>
#include <cstring>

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

// ---- a viewer started as the server of this process's container ---------------------------

class LocalServer : public nyxtest::AppTest {};

TEST_F(LocalServer, ContainerLoadsDrawsAndSavesThroughAStartedViewer) {
  // The class's server is the viewer program itself.
  std::string clsid = ole::GuidToString(CLSID_NyxDocument);
  {
    HKEY h = nullptr;
    std::string key = "CLSID\\" + clsid + "\\LocalServer32";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    std::string command = std::string(NYXWIN_PROGRAM) + " -Embedding";
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), DWORD(command.size() + 1));
    RegCloseKey(h);
  }
  std::string plan = (nyxtest::fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json").string();
  ComPtr<IStorage> in = RecordStorage(dir / "in.stg", plan);
  ComPtr<IOleObject> object;
  ASSERT_EQ(OleLoad(in.get(), IID_IOleObject, nullptr, object.put_void()), S_OK);

  SIZEL size{};
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);

  // The picture, played into a bitmap and kept as a PNG to look at.
  ComPtr<IDataObject> data = object.as<IDataObject>();
  ASSERT_TRUE(data);
  FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
  STGMEDIUM medium{};
  ASSERT_EQ(data->GetData(&format, &medium), S_OK);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 500, 300);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  RECT all{0, 0, 500, 300};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(::PlayEnhMetaFile(dc, medium.hEnhMetaFile, &all));
  int inked = 0;
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 500; x += 3) inked += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
  EXPECT_GT(inked, 100);
  ::SelectObject(dc, old);
  GdiSaveBitmapPng(bmp, (dir / "embedded.png").c_str());
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ReleaseStgMedium(&medium);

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

}  // namespace
