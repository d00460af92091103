// The hover tip of markup entities: a tooltip on the markup-control window
// whose picture is a read-only rich edit (the entity's text, the body) above
// a coloured edit (author and date, the caption); the tooltip's own text is a
// blank that only sizes it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CColorEdit;

class CMrkEntityTip {
 public:
  CMrkEntityTip() = default;
  CMrkEntityTip(const CMrkEntityTip&) = delete;
  CMrkEntityTip& operator=(const CMrkEntityTip&) = delete;
  ~CMrkEntityTip();

  // The tooltip on the window with one tool, slow to show (initial delay ×10,
  // reshow delay ×100) and inactive; a tooltip made for an earlier window is
  // made anew.
  void Create(HWND owner);
  // The three windows and the body's font.
  void Destroy();
  CToolTipCtrl* GetToolTip() const { return m_pTip; }
  CRichEditCtrl* GetBody() const { return m_pBody; }
  CEdit* GetCaption() const;

  // The body's text, in a font of the entity's character set.
  void SetBodyText(const CString& text, BYTE charSet);
  // Shows the tip with the author and time (and the body when body is set)
  // under the mouse; show 0 hides it.
  void Show(BOOL body, const CString& author, const CString& time, BOOL show);

 private:
  // The body, its font and the caption, made when first needed.
  void CreateParts();
  HFONT TipFont() const;

  HWND m_hOwner = nullptr;
  CToolTipCtrl* m_pTip = nullptr;
  CRichEditCtrl* m_pBody = nullptr;
  CColorEdit* m_pCaption = nullptr;
  HFONT m_hBodyFont = nullptr;
  BYTE m_bodyCharSet = DEFAULT_CHARSET;
};
