// Hover tips: the hyperlink snap with its one-line and multi-line tips, the
// ECAD browse tip, the multi-line tooltip and the coloured edit.
#include "HoverTips2D.h"

#include <algorithm>
#include <sstream>
#include <string>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <winctrlutils.h>

#include "EntityAccess.h"
#include "EntityDefinition.h"

#ifndef TTS_ALWAYSTIP
#define TTS_ALWAYSTIP 0x01
#endif

namespace {

// A COLORREF holds blue, green and red from the high byte down, so this is red FF, green FF, blue
// E1: a light yellow. The brush in the CColorEdit constructor uses the same value.
constexpr COLORREF kTipBackground = 0xE1FFFF;

// The lines of a text split at line feeds, empty ones left out.
std::vector<std::string> Lines(const CString& text) {
  // The text "a\r\n\r\nb" gives a and b: the carriage return is taken off first, so a line holding
  // nothing else counts as empty too.
  std::vector<std::string> lines;
  std::istringstream in{std::string(LPCSTR(text))};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The size of the lines in the window's font: the widest line and the sum
// of their heights.
CSize MeasureLines(CWnd* window, const CString& text) {
  // A missing window or device context gives a size of zero, which callers can use without a
  // further check.
  CSize total(0, 0);
  if (!window || !window->GetSafeHwnd()) return total;
  HWND hwnd = window->GetSafeHwnd();
  HDC dc = ::GetDC(hwnd);
  if (!dc) return total;
  // A fresh device context doesn't carry the window's font, so it has to be selected before
  // measuring; otherwise the widths would belong to the default font.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(hwnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  for (const std::string& line : Lines(text)) {
    SIZE s{};
    ::GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &s);
    total.cx = std::max<LONG>(total.cx, s.cx);
    total.cy += s.cy;
  }
  // The old font goes back before the context is released, so the window's font isn't left
  // selected in it.
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return total;
}

// The first count characters of a UTF-8 text (never half a character).
CString FirstCharacters(const CString& text, size_t count) {
  // The first byte tells a character's length: below 0x80 one byte, below 0xE0 two, below 0xF0
  // three, else four. For an é (C3 A9) followed by a, a count of 1 stops after two bytes. The min
  // covers a text cut off inside its last character.
  std::string s = LPCSTR(text);
  size_t i = 0, n = 0;
  while (i < s.size() && n < count) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++n;
  }
  return s.substr(0, std::min(i, s.size())).c_str();
}

// A multi-line edit breaks lines at a carriage return and line feed pair. Lone line feeds get
// their partner and existing pairs stay as they are: "a\nb\r\nc" becomes "a\r\nb\r\nc".
CString WithCarriageReturns(const CString& text) {
  std::string out;
  for (char c : std::string(LPCSTR(text))) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out.c_str();
}

// The edit inside a tooltip, hidden until a text is shown.
void CreateTipEdit(CColorEdit& edit, CToolTipCtrl& tip) {
  // Needs the tooltip's window, since the edit becomes its child, and does nothing once the edit
  // exists, so it can be called again.
  if (edit.GetSafeHwnd() || !tip.GetSafeHwnd()) return;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                ES_MULTILINE;
  if (!edit.Create(style, CRect(0, 0, 100, 100), &tip, 1)) return;
  edit.m_crBackground = kTipBackground;
  if (CFont* font = tip.GetFont()) edit.SetFont(font);
  edit.ShowWindow(SW_HIDE);
}

}  // namespace

// ---- coloured edit ----------------------------------------------------------------------

CColorEdit::CColorEdit() { m_brush.CreateSolidBrush(0xE1FFFF); }

CColorEdit::~CColorEdit() {
  if (m_brush.GetSafeHandle()) m_brush.DeleteObject();
}

// The parent's colour request comes back to the control here. A read-only edit asks with
// WM_CTLCOLORSTATIC, so both messages are handled. The brush returned fills the area behind the
// text and must live on after the call, which is why it is a member.
BOOL CColorEdit::OnChildNotify(UINT message, WPARAM w, LPARAM l, LRESULT* result) {
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC) return CEdit::OnChildNotify(message, w, l, result);
  HDC dc = reinterpret_cast<HDC>(w);
  ::SetTextColor(dc, m_crText);
  ::SetBkColor(dc, m_crBackground);
  if (result) *result = reinterpret_cast<LRESULT>(m_brush.GetSafeHandle());
  return TRUE;
}

// ---- multi-line tooltip ---------------------------------------------------------------

BOOL CToolTipsCtrlEx::Create(CWnd* parent, DWORD style) {
  m_pParent = parent;
  // On a further call the window is kept and only the parent is replaced. The tip stays inactive
  // until ShowAt has a text for it.
  if (!GetSafeHwnd()) {
    if (!CToolTipCtrl::Create(parent, style | TTS_ALWAYSTIP)) return FALSE;
    AddTool(parent, "", nullptr, 0);
    Activate(FALSE);
  }
  CreateTipEdit(m_edit, *this);
  return TRUE;
}

void CToolTipsCtrlEx::ShowTextInEdit(const CString& text) {
  if (!GetSafeHwnd() || !m_edit.GetSafeHwnd()) return;
  m_edit.SetWindowText(WithCarriageReturns(text));
  CRect r;
  GetClientRect(&r);
  // The edit covers the tip's client area at least and grows to the measured text: a 20 by 18
  // client with a text of 120 by 48 gives 120 by 48.
  m_edit.MoveWindow(0, 0, std::max<LONG>(r.Width(), m_textSize.cx), std::max<LONG>(r.Height(), m_textSize.cy));
  m_edit.ShowWindow(SW_SHOW);
}

// Takes the previous tip down before anything else, so a null or empty text simply hides it and
// still returns TRUE. FALSE means that Create has not set a parent.
BOOL CToolTipsCtrlEx::ShowAt(CPoint client, LPCSTR text) {
  if (!m_pParent) return FALSE;
  Pop();
  Activate(FALSE);
  m_strShown.Empty();
  CString t = text ? text : "";
  if (t.IsEmpty()) {
    if (m_edit.GetSafeHwnd()) m_edit.ShowWindow(SW_HIDE);
    return TRUE;
  }
  // The font is passed on before measuring, because MeasureLines uses the font of the edit; the
  // other way round the size could belong to an older font.
  if (CFont* font = GetFont(); font && m_edit.GetSafeHwnd()) m_edit.SetFont(font);
  m_textSize = MeasureLines(&m_edit, t);
  // The one-line step with the first character sizes and places the tip;
  // the edit then shows the whole text.
  Activate(TRUE);
  CWinCtrlUtils::SetToolTipText(this, m_pParent, FirstCharacters(t, 1), client);
  m_strShown = t;
  m_ptShown = client;
  ShowTextInEdit(t);
  return TRUE;
}

// ---- hyperlink snap -----------------------------------------------------------------

C2DHyperLinkSnap::C2DHyperLinkSnap(CWnd* owner, CEntityAccess* access) : m_pOwner(owner), m_pAccess(access) {
  m_base.m_pAccess = access;
  SetUpToolTip(&m_tip);
}

C2DHyperLinkSnap::~C2DHyperLinkSnap() {
  // The helper is told to drop the tip while its window still exists; only then is the window
  // destroyed.
  CWinCtrlUtils::ForgetToolTip(&m_tip);
  if (m_tip.GetSafeHwnd()) m_tip.DestroyWindow();
}

// Does nothing if the tip already has a window or the owner has none, so no tip exists for an
// owner without a window and ShowTipOn then returns FALSE.
void C2DHyperLinkSnap::SetUpToolTip(CToolTipCtrl* tip) {
  if (tip->GetSafeHwnd() || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  if (!tip->Create(m_pOwner, TTS_ALWAYSTIP)) return;
  tip->AddTool(m_pOwner, "", nullptr, 0);
  tip->Activate(FALSE);
}

uint32_t C2DHyperLinkSnap::GetTolerance(double& x, double& y) {
  x = m_base.m_radiusX;
  y = m_base.m_radiusY;
  return uint32_t(m_base.m_shape);
}

bool C2DHyperLinkSnap::SetHyperlinks(const std::vector<CPanLink*>& links) {
  // Links are appended, so several calls within one query add up; HoverAt clears them before the
  // next. Only the pointers are kept and nothing here deletes them, so the links must stay valid
  // while they are in the list.
  m_links.insert(m_links.end(), links.begin(), links.end());
  return links.empty();
}

void C2DHyperLinkSnap::NotifyState() {
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::SendMessageA(m_pOwner->GetSafeHwnd(), WM_NYX_HYPERLINKSTATE, m_links.empty() ? 0 : 1,
                   reinterpret_cast<LPARAM>(this));
}

// Asks the control for hyperlinks near the point and shows the tip for them. True means that a
// query was made, not that a link was found.
bool C2DHyperLinkSnap::HoverAt(CPoint client) {
  if (!m_pAccess) return false;
  PAN_CtlFileInfo info{};
  if (m_pAccess->GetFile(info) < 0 || (info.dwHints & 0x400)) return false;
  // An unmoved mouse causes no second query. The flag lets the first one through even if its point
  // happens to equal the initial value of m_lastClient.
  if (m_bQueried && client == m_base.m_lastClient) return false;
  m_bQueried = true;
  m_base.m_lastClient = client;
  m_links.clear();
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_DEFAULT | IVec2DSnap::PAN_SNAP_MIDDLE | IVec2DSnap::PAN_SNAP_END |
                     IVec2DSnap::PAN_SNAP_CENTER;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  settings.radiusFactor = 1.5;
  // The snap must be prepared before it is sent. The message carries a raw pointer, so the cast to
  // the interface has to happen before the reinterpret_cast for the receiver to get the right
  // address.
  m_base.Prepare(&settings, client);
  ::SendMessageA(m_pAccess->GetControlWindow(), PAN_CTLM_GETHITS, PAN_GETHITS_HYPERLINK,
                 reinterpret_cast<LPARAM>(static_cast<IVec2DHyperLinkSnap*>(this)));
  // SendMessage returns only after the message has been handled, so links delivered during it are
  // already in m_links for the notification and the tip.
  NotifyState();
  ShowTip(client);
  return true;
}

// Only the first link supplies the text, even if several were hit. On failure the text is empty
// and the code page keeps the caller's value.
bool C2DHyperLinkSnap::GetHyperlinkText(CString& text, int& codePage) const {
  text.Empty();
  if (m_links.empty() || !m_links.front()) return false;
  const std::string& shown = m_links.front()->Description;
  if (shown.empty()) return false;
  // Texts are UTF-8 here: no conversion to a code page is needed.
  codePage = CP_UTF8;
  text = shown.c_str();
  return true;
}

// An empty text means hide and counts as success; FALSE is left for a tip without a window.
// m_strShown follows what is displayed in both cases.
BOOL C2DHyperLinkSnap::ShowTipOn(CToolTipCtrl* tip, const CString& text, CPoint client) {
  if (!tip || !tip->GetSafeHwnd()) return FALSE;
  if (text.IsEmpty()) {
    tip->Pop();
    tip->Activate(FALSE);
    m_strShown.Empty();
    return TRUE;
  }
  tip->Activate(TRUE);
  CWinCtrlUtils::SetToolTipText(tip, m_pOwner, text, client);
  m_strShown = text;
  return TRUE;
}

BOOL C2DHyperLinkSnap::ShowTip(CPoint client) {
  CString text;
  int codePage = -1;
  GetHyperlinkText(text, codePage);
  return ShowTipOn(&m_tip, text, client);
}

void C2DHyperLinkSnap::HideTip() { ShowTipOn(&m_tip, CString(), CPoint(0, 0)); }

C2DHyperLinkSnapEx::C2DHyperLinkSnapEx(CWnd* owner, CEntityAccess* access) : C2DHyperLinkSnap(owner, access) {
  // The tooltip comes before its edit, because CreateTipEdit needs a parent window. The destructor
  // goes the opposite way and removes the edit first.
  SetUpToolTip(&m_multiTip);
  CreateTipEdit(m_edit, m_multiTip);
}

C2DHyperLinkSnapEx::~C2DHyperLinkSnapEx() {
  if (m_edit.GetSafeHwnd()) m_edit.DestroyWindow();
  CWinCtrlUtils::ForgetToolTip(&m_multiTip);
  if (m_multiTip.GetSafeHwnd()) m_multiTip.DestroyWindow();
}

// Mode 1 is the one-line tip and mode 2 the one with the edit; any other value, such as 0 for
// nothing shown, does nothing. m_nTipMode is left to the caller.
void C2DHyperLinkSnapEx::Hide(int mode) {
  CToolTipCtrl* tip = mode == 1 ? &m_tip : mode == 2 ? &m_multiTip : nullptr;
  if (!tip) return;
  tip->Pop();
  tip->Activate(FALSE);
  if (mode == 2 && m_edit.GetSafeHwnd()) m_edit.ShowWindow(SW_HIDE);
  m_strShown.Empty();
}

void C2DHyperLinkSnapEx::HideTip() {
  Hide(m_nTipMode);
  m_nTipMode = 0;
}

void C2DHyperLinkSnapEx::ShowTextInEdit(const CString& text) {
  if (!m_multiTip.GetSafeHwnd() || !m_edit.GetSafeHwnd()) return;
  m_edit.SetWindowText(WithCarriageReturns(text));
  // The 20 extra pixels each way leave room around the text: a measured 100 by 30 makes an edit of
  // 120 by 50.
  m_edit.MoveWindow(0, 0, m_textSize.cx + 20, m_textSize.cy + 20);
  m_edit.ShowWindow(SW_SHOW);
}

BOOL C2DHyperLinkSnapEx::ShowTip(CPoint client) {
  CString text;
  int codePage = -1;
  GetHyperlinkText(text, codePage);
  // Any line break chooses the edit, an empty text nothing, the rest the one-line tip: "a\nb"
  // gives 2, "" gives 0 and "a" gives 1.
  int mode = text.Find('\n') >= 0 || text.Find('\r') >= 0 ? 2 : text.IsEmpty() ? 0 : 1;
  // Only a change of mode hides the old tip, so the two are not shown together, while a new text
  // in the same mode replaces the old one in place.
  if (mode != m_nTipMode) Hide(m_nTipMode);
  m_nTipMode = mode;
  if (mode == 1) return ShowTipOn(&m_tip, FirstCharacters(text, 150), client);
  if (mode == 2) {
    m_textSize = MeasureLines(&m_edit, text);
    // The tooltip itself gets just one character, as the edit on top carries the text. If it can't
    // be shown, the mode goes back to 0 so that it doesn't claim a visible tip.
    if (!ShowTipOn(&m_multiTip, FirstCharacters(text, 1), client)) {
      m_nTipMode = 0;
      return FALSE;
    }
    // ShowTipOn has just stored the single character as the shown text, so the whole text must be
    // set again here.
    m_strShown = text;
    ShowTextInEdit(text);
  }
  return TRUE;
}

// ---- ECAD browse tips -------------------------------------------------------------------

CEDABrowseTipsSnap::CEDABrowseTipsSnap(CWnd* owner, CEntityAccess* access) : C2DSnap(owner, access) {
  m_base.m_hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  m_base.m_geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  // Without an owner window the tip is not created and has no parent; ShowAt then returns FALSE
  // and hovering still finds entities.
  if (owner && owner->GetSafeHwnd()) m_tips.Create(owner, TTS_ALWAYSTIP);
}

CEDABrowseTipsSnap::~CEDABrowseTipsSnap() {
  // The edit is a child of the tip, so it is destroyed first, and the helper forgets the tip
  // before the tip's own window goes.
  if (m_tips.GetEdit().GetSafeHwnd()) m_tips.GetEdit().DestroyWindow();
  CWinCtrlUtils::ForgetToolTip(&m_tips);
  if (m_tips.GetSafeHwnd()) m_tips.DestroyWindow();
}

void CEDABrowseTipsSnap::BuildSettings(C2DSnapSettings& s) {
  s.hitMode = IVec2DSnap::PAN_SNAP_DEFAULT | IVec2DSnap::PAN_SNAP_MIDDLE | IVec2DSnap::PAN_SNAP_END |
              IVec2DSnap::PAN_SNAP_CENTER;
  s.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  s.freePoint = 0;
  s.acceptedTypes.clear();
  s.engineEntityFilter.clear();
}

bool CEDABrowseTipsSnap::HoverAt(CPoint client) {
  C2DSnapSettings settings;
  BuildSettings(settings);
  // An unchanged point returns false before BeginQuery, leaving the last hit and its tip
  // untouched. False therefore doesn't always mean that nothing lies under the mouse.
  if (SamePoint(client)) return false;
  BeginQuery();
  C2DSnap::Snap(&settings, client);
  uint16_t kind = 0;
  bool found = m_hits.GetNearestEntityHit(m_base.m_origin, kind, m_snapPoint, m_hitEntity);
  m_hitKind = kind;
  // A hit counts only with an entity behind it, which FormatEntityTip relies on. Otherwise the
  // text stays empty and ShowAt hides the tip left from the previous point.
  m_bHit = found && m_hitEntity;
  CString text;
  if (m_bHit) FormatEntityTip(text);
  m_tips.ShowAt(client, text);
  return m_bHit;
}

// Builds the type name followed by the browse tip attributes that have a value. Type T with Name
// R1 and Size 10 gives "T : Name=R1,", then "Size=10" on the next line.
bool CEDABrowseTipsSnap::FormatEntityTip(CString& text) const {
  if (!m_pAccess) return false;
  std::string type = m_hitEntity ? m_hitEntity->GetTypeName() : std::string();
  std::string out = type;
  CEntityDefinition definition = m_pAccess->FindEntityDefinition(type);
  bool first = true;
  for (int i = 0; i < definition.GetAttributeCount(); ++i) {
    if (!definition.IsAttributeBrowseTip(i)) continue;
    const std::string& caption = definition.GetAttributeCaption(i);
    // The value is the attribute's own (by its name); the caption only
    // labels it.
    std::string value = m_pAccess->GetAttributeText(m_hitEntity, definition.GetAttributeName(i));
    // An empty value is skipped before first is cleared, so the " : " separator still goes to the
    // first attribute actually written.
    if (value.empty()) continue;
    out += (first ? " : " : ",\n") + caption + "=" + value;
    first = false;
  }
  text = out.c_str();
  return true;
}

// Places a given text at the snap point of the last query instead of the mouse position.
void CEDABrowseTipsSnap::ShowTip(LPCSTR text) { m_tips.ShowAt(SnapPointOnClient(), text); }
