// The header/footer page and the watermark page of the print sheet: texts
// with field codes, their font and colour, kept in [NyxPrintHeadersFooters]
// and [NyxPrintWaterMark].
#pragma once

#include <afxdlgs.h>

#include <memory>

class IPanConvertView;

// The profile's font text: 13 numbers of a LOGFONT, face kept apart.
CString NyxFormatProfileLogFont(const LOGFONTA& lf);
// False (and height -10, face "Arial", all else 0) when 13 numbers cannot
// be read.
bool ParseProfileLogFont(LPCSTR text, LOGFONTA& lf);
// "r,g,b"; 0 when three numbers cannot be read.
COLORREF ParseProfileColor(LPCSTR text);
CString NyxFormatProfileColor(COLORREF color);
// The font text used when none is stored.
CString NyxDefaultProfileLogFont();
// The language of the system's locale (LC_ALL, else LANG): 1041 Japanese,
// 1036 French, ...; 1033 when it names none of the known ones.
LANGID NyxSystemLanguageId();

// The font dialog of the pages: it offers the fonts of the printer it is
// given as well as the screen's.
class CNyxFontDialog : public CFontDialog {
 public:
  explicit CNyxFontDialog(CWnd* parent) : CFontDialog(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, parent) {}
  HDC m_hPrinterDC = nullptr;
};

// The document-management attribute names of a view, each followed by
// ";"; the view layer provides them (none without a provider).
using NyxDmsFieldNamesProc = CString (*)(IPanConvertView* view);
void NyxSetDmsFieldNamesProvider(NyxDmsFieldNamesProc proc);
// The field-code list shared by both pages: the caption, the 16 codes,
// then one "%X<name>" item per document-management field of the view.
void NyxFillFieldCodeList(CComboBox* list, IPanConvertView* view);

class CNyxHdrFtrDlg : public CPropertyPage {
 public:
  enum { IDD = 6500 };
  CNyxHdrFtrDlg(CWnd* parent = nullptr, IPanConvertView* view = nullptr);
  ~CNyxHdrFtrDlg() override;

  void GetSettings(LOGFONTA& lf, COLORREF& color, CString& leftHeader, CString& centreHeader, CString& rightHeader,
                   CString& leftFooter, CString& centreFooter, CString& rightFooter);
  COLORREF GetTextColor();
  void SetPrinterDC(HDC dc) { m_hPrinterDC = dc; }
  void LoadSettings();
  void SaveSettings();

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Puts the chosen code into the text field that last had the focus.
  void OnInsertCode();
  void OnFont();

  bool m_bLoaded = false;
  LOGFONTA m_font{};
  std::unique_ptr<CFontDialog> m_pFontDlg;
  CString m_texts[6];  // left, centre, right header; left, centre, right footer
  int m_nFocused = 0;  // the text that receives inserted codes
  HDC m_hPrinterDC = nullptr;
  IPanConvertView* m_pView;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CNyxWatermarkDlg : public CPropertyPage {
 public:
  enum { IDD = 6504 };
  CNyxWatermarkDlg(CWnd* parent = nullptr, IPanConvertView* view = nullptr);
  ~CNyxWatermarkDlg() override;

  void GetSettings(LOGFONTA& lf, COLORREF& color, CString& text);
  void LoadSettings();
  void SaveSettings();

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Puts the chosen code at the text field's caret (the clipboard is left
  // as the user had it).
  void OnInsertCode();
  void OnFont();

  bool m_bLoaded = false;
  CString m_strText;
  int m_nLayout = 0;
  LOGFONTA m_font{};
  std::unique_ptr<CFont> m_pPageFont;
  std::unique_ptr<CFontDialog> m_pFontDlg;
  IPanConvertView* m_pView;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
