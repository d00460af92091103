// The clipboard, mail, toolbar and content-number dialogs, and the copy
// command that turns the clipboard choices into formats on the clipboard.
#include <NyxOptionDlgs.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>
#include <win32/clipboard.h>

#include <cstdio>
#include <memory>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class OptionDlgsTest : public DocTest {
 protected:
  CButton* Box(CWnd* dlg, UINT id) { return static_cast<CButton*>(dlg->GetDlgItem(id)); }
  std::vector<UINT> ClipboardFormats() {
    std::vector<UINT> out;
    if (!OpenClipboard(nullptr)) return out;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) out.push_back(f);
    CloseClipboard();
    return out;
  }
};

TEST_F(OptionDlgsTest, ClipboardChoicesBecomeTheCopysFormatsForTheRun) {
  CClipBoardOptDlg* options = Frame()->GetClipboardOptions();
  ASSERT_NE(options, nullptr);
  struct Case {
    int type;
    DWORD formats;
  } defaults[] = {{1, PAN_COPY_DIB | PAN_COPY_BITMAP | PAN_COPY_METAFILE},
                  {2, PAN_COPY_DIB | PAN_COPY_BITMAP | PAN_COPY_METAFILE},
                  {3, PAN_COPY_TEXT | PAN_COPY_RTF | PAN_COPY_INCLUDE},
                  {4, PAN_COPY_TEXT | PAN_COPY_RTF | PAN_COPY_INCLUDE},
                  {5, PAN_COPY_TEXT | PAN_COPY_RTF},
                  {6, 0}};
  for (const Case& c : defaults) EXPECT_EQ(options->GetFormats(c.type), c.formats) << c.type;

  // A raster copied with the defaults: DIB, bitmap and metafile, no palette.
  ASSERT_NE(app->OpenDocumentFile(Png("photo.png", 40, 30, false).c_str()), nullptr);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  // Copy works on a selection: a raster page with a text to select.
  ctlbase::RegisterDocument("mem:clipraster",
                            ctlbase::DocumentBuilder().Kind(1).AddPage(40, 30).AddText(1, 20, 5, "cell").Build());
  Control()->SetFile("mem:clipraster");
  View()->RefreshFileInfo();
  ASSERT_EQ(View()->GetOpenFileKind(), 1);
  Control()->SetSel(0, PAN_CtlCaretRange{{1, 0, 0}, {1, 0, 0}});
  View()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(ClipboardFormats(), (std::vector<UINT>{CF_DIB, CF_BITMAP, CF_ENHMETAFILE}));

  // The DIB written as a bitmap file is one another program recognises.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  auto* head = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  size_t size = GlobalSize(dib);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = DWORD(sizeof file + size);
  file.bfOffBits = DWORD(sizeof file + head->biSize);
  fs::path bmp = dir / "copy.bmp";
  {
    std::FILE* out = std::fopen(bmp.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(head, size, 1, out);
    std::fclose(out);
  }
  GlobalUnlock(dib);
  CloseClipboard();
  std::string command = "file -b '" + bmp.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_EQ(std::string(line).rfind("PC bitmap", 0), 0u) << line;

  // Choices made in the dialog hold for the next copy.
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    EXPECT_TRUE(Box(dlg, 1164)->GetCheck());
    EXPECT_FALSE(Box(dlg, 1166)->GetCheck());
    Box(dlg, 1164)->SetCheck(0);  // raster DIB
    Box(dlg, 1163)->SetCheck(0);  // raster bitmap
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  Frame()->SendMessage(WM_COMMAND, 32064);
  EXPECT_EQ(options->GetFormats(1), DWORD(PAN_COPY_METAFILE));
  EXPECT_EQ(options->GetFormats(2), DWORD(PAN_COPY_DIB | PAN_COPY_BITMAP | PAN_COPY_METAFILE));
  View()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(ClipboardFormats(), (std::vector<UINT>{CF_ENHMETAFILE}));
}

TEST_F(OptionDlgsTest, MailOptionsStartFromTheDefaultsAndStoreTheChoice) {
  std::string selected;
  int radio = -1;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(1044));
    CString text;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    selected = text;
    for (UINT id : {1078u, 1077u, 1079u})
      if (Box(dlg, id)->GetCheck()) radio = (int)id;
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  CMailOptionsDlg dlg(Frame());
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(selected, std::string(CTranslationUtils::sTranslate("MAPI")));
  EXPECT_EQ(radio, 1079) << "message with the document";
  EXPECT_EQ(app->GetProfileString("Mail", "Mail System", ""), CTranslationUtils::sTranslate("MAPI"));
  EXPECT_EQ(app->GetProfileInt("Mail", "Document Options", -1), 2);

  // A stored choice comes back: the link radio.
  app->WriteProfileInt("Mail", "Document Options", 1);
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    radio = Box(dlg, 1077)->GetCheck() ? 1077 : -1;
    return IDCANCEL;
  });
  CMailOptionsDlg again(Frame());
  again.DoModal();
  EXPECT_EQ(radio, 1077);
}

TEST_F(OptionDlgsTest, ToolbarOptionsStoreTheBoxesOnOkOnly) {
  const char* keys[] = {"VM_MAIN", "COM_MAIN", "MM_MAIN", "MM_ENT", "TM_MAIN", "MM_PROPS", "PDF_MAIN"};
  const UINT boxes[] = {1293, 1303, 1295, 1296, 1297, 1299, 1309};
  app->WriteProfileInt("Toolbars", "Button Size", 1);
  bool allTicked = true, large = false;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    for (UINT id : boxes) {
      allTicked = allTicked && Box(dlg, id)->GetCheck();
      Box(dlg, id)->SetCheck(0);
    }
    large = Box(dlg, 1302)->GetCheck() && !Box(dlg, 1298)->GetCheck();
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    return IDCANCEL;
  });
  Frame()->SendMessage(WM_COMMAND, 32069);
  EXPECT_TRUE(allTicked);
  EXPECT_TRUE(large);
  for (const char* key : keys) EXPECT_EQ(app->GetProfileInt("Toolbars", key, -1), -1) << "cancel stores nothing";

  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    for (UINT id : boxes) Box(dlg, id)->SetCheck(0);
    Box(dlg, 1302)->SetCheck(0);
    Box(dlg, 1298)->SetCheck(1);
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  Frame()->SendMessage(WM_COMMAND, 32069);
  for (const char* key : keys) EXPECT_EQ(app->GetProfileInt("Toolbars", key, -1), 0) << key;
  EXPECT_EQ(app->GetProfileInt("Toolbars", "Button Size", -1), 0);
}

TEST_F(OptionDlgsTest, TheContentNumberMustBeANumber) {
  bool stayedOpen = false;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    EXPECT_EQ(::GetFocus(), dlg->GetDlgItem(1129)->m_hWnd);
    dlg->SetDlgItemText(1129, "two");
    dlg->SendMessage(WM_COMMAND, IDOK);
    stayedOpen = ::IsWindow(dlg->m_hWnd) && static_cast<CDialog*>(dlg)->GetModalResult() == -1;
    dlg->SetDlgItemText(1129, "12");
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  CContentNumberDlg dlg(Frame(), 3);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dlg.m_nContentNumber, 12);
}

}  // namespace
}  // namespace nyxtest
