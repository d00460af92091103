// The engine library's font dialog: a face among the installed fonts (those
// of the screen, of a printer, or both), a style and a size in points, and
// with effects strike-out, underline and a text colour. The chosen font is
// written into the caller's LOGFONTA as Windows' font dialog does.
#pragma once

#include <afxdlgs.h>

#include <string>
#include <vector>

// Control ids of the template (those of the system's font dialog).
#define IDD_PANFONTDLG 1543
#define IDC_PANFONT_FACE 1136
#define IDC_PANFONT_STYLE 1137
#define IDC_PANFONT_SIZE 1138
#define IDC_PANFONT_COLOR 1139
#define IDC_PANFONT_STRIKEOUT 1040
#define IDC_PANFONT_UNDERLINE 1041
#define IDC_PANFONT_EFFECTS 1072
#define IDC_PANFONT_COLORLABEL 1091
#define IDC_PANFONT_SAMPLE 1092

class CPanFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPanFontDialog)
 public:
  // lplfInitial: the font shown first when dwFlags has CF_INITTOLOGFONTSTRUCT,
  // and where OK writes the chosen one (m_lf without it). pdcPrinter: the
  // printer whose fonts CF_PRINTERFONTS lists and whose resolution sizes the
  // result.
  explicit CPanFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                          CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;

  // The font chosen (after IDOK).
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }
  BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  // The font the controls show now, while the dialog is open.
  void GetCurrentFont(LPLOGFONTA lplf) const;
  // The faces listed, in the list's order.
  const std::vector<std::string>& GetFaces() const { return m_faces; }

  CHOOSEFONTA m_cf;
  LOGFONTA m_lf;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT draw);
  DECLARE_MESSAGE_MAP()

 private:
  // The resolution the size in points is turned into a height with.
  int PixelsPerInch() const;
  void ListFaces();
  // The choices of the controls; false (with a message) for a face or a size
  // that cannot be taken.
  bool ReadControls(LOGFONTA& lf, int& tenths, COLORREF& color, bool report) const;
  std::vector<std::string> m_faces;
};
