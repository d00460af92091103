#include <CvtDlg.h>
#include <DOLVControl.h>
#include <afxdlgs.h>
#include <afxresponder.h>

#include <filesystem>
#include <system_error>

CCvtDlg::CCvtDlg(CWnd* parent, CDOLVControl* control, int mode) : m_pParent(parent), m_pControl(control), m_nMode(mode) {}

CCvtDlg::CCvtDlg(CWnd* parent, HWND control, const tagPAN_Rect* pageRange, CObject* overlays, HWND markupWindow,
                 std::vector<std::string> markups, BYTE quiet, UINT resource)
    : m_hControl(control),
      m_pOverlays(overlays),
      m_hMarkupWindow(markupWindow),
      m_markups(std::move(markups)),
      m_bQuiet(quiet),
      m_nResource(resource),
      m_pParent(parent),
      m_pControl(nullptr),
      m_nMode(0),
      m_bConversion(true) {
  if (pageRange) m_pageRange = *pageRange;
}

INT_PTR CCvtDlg::DoModal() {
  if (m_bConversion) {
    INT_PTR answer = AfxCallModalResponder(this);
    return answer == IDOK ? IDOK : IDCANCEL;
  }
  if (m_nMode != CVTDLG_MODE_SAVE || !m_pControl) return IDCANCEL;
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException*) {
    return IDCANCEL;
  }
  if (!info.szFile[0]) return IDCANCEL;
  std::filesystem::path source(info.szFile);
  CString name = source.filename().c_str();
  CFileDialog dlg(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, m_pParent);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  std::filesystem::path target((LPCSTR)dlg.GetPathName());
  std::error_code ec;
  if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(source, target, ec)) return IDCANCEL;
  if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec) || ec)
    return IDCANCEL;
  m_strSaved = dlg.GetPathName();
  return IDOK;
}
