// The markup view's hover tip: the tip made on the markup-control window
// and the start of the text extraction library that goes with it; the
// cursor, tip and status text of the entity under the mouse.
#include <MarkupEntityInfo.h>
#include <MarkupEntityTip.h>
#include <MarkupView.h>

#include <afxcmn.h>
#include <notelib.h>
#include <strings.h>
#include <txtextract/txtextract.h>
#include <uilang.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "MarkupEntityRead.h"

using namespace markup_detail;

void CMarkupView::CreateEntityTip() {
  CMarkupControl* markup = GetMarkupControl();
  HWND window = markup ? markup->GetHwnd() : nullptr;
  if (window) {
    // The tip object is made once and kept; a later call only runs Create again for the control's
    // present window.
    if (!m_pEntityTip) m_pEntityTip = new CMrkEntityTip;
    m_pEntityTip->Create(window);
  }
  // Loads the import drivers once per process; each use is given back when
  // the view goes.
  if (InitTxtExtract()) ++m_nTxtExtractUses;
}

CToolTipCtrl* CMarkupView::GetEntityTip() const { return m_pEntityTip ? m_pEntityTip->GetToolTip() : nullptr; }

void CMarkupView::DestroyEntityTip() {
  // Deleting a null pointer does nothing, so this may be called without a tip. Once the pointer is
  // cleared, GetEntityTip returns null and the text and show calls have no effect.
  delete m_pEntityTip;
  m_pEntityTip = nullptr;
}

// ---- the entity under the mouse ----------------------------------------------------------------------

namespace {

// Messages to the main window: one sets the status text, the other the text of a single pane.
constexpr UINT kSetStatusText = 1800;
constexpr UINT kSetStatusPane = 1801;
constexpr UINT kCursorLink = 534, kCursorNoLink = 535, kCursorLinkSpot = 554;

// The link entity last reported to the status bar (one status bar per run).
int32_t g_lastStatusLink = 0;

CString PlainRtf(const char* rtf, int length) {
  if (!rtf || length <= 0) return CString();
  // One byte more than the length the parser is allowed to fill, so there is room for the
  // terminator set below even when the plain text uses the full length.
  std::vector<char> plain((size_t)length + 1, 0);
  MrkParseRTF(rtf, length, plain.data(), length);
  plain[(size_t)length] = 0;
  return CString(plain.data());
}

// The file name and extension of an attachment's target; the whole target
// when it names no folder and no extension.
CString AttachmentName(const CString& target) {
  std::string path = (LPCSTR)target;
  size_t slash = path.find_last_of("/\\");
  // A drive letter counts as a folder too. "C:\docs\plan.dwg" gives "plan.dwg", and "README", with
  // neither folder nor extension, comes back whole.
  bool folder = slash != std::string::npos || (path.size() > 1 && path[1] == ':');
  bool extension = path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
  if (!folder && !extension) return target;
  return CString(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

}  // namespace

CString FormatEntityTime(int32_t seconds) {
  // Zero or a negative value means no time is known and gives an empty text, not a date around
  // 1970.
  if (seconds <= 0) return CString();
  time_t t = seconds;
  struct tm local {};
  // The time is shown in the machine's local zone on a 12-hour clock: 14:05 reads 02:05:00 PM.
  localtime_r(&t, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, "%m/%d/%Y %I:%M:%S %p", &local);
  return text;
}

// The entity id comes in l, with 0 for none, and a nonzero w selects the link spot cursor. The
// entity's texts are gathered first; cursor, tip and status bar are then set from them. The result
// is the cursor handle, or null where none was chosen.
LRESULT CMarkupView::OnEntityHover(WPARAM w, LPARAM l) {
  CMarkupControl* markup = GetMarkupControl();
  const int32_t id = (int32_t)l;
  CString author, time, linkText, body;
  int32_t linkId = 0;
  bool link = false, haveBody = false;
  BYTE charSet = DEFAULT_CHARSET;
  if (id && markup && markup->HasWindow()) {
    EntityRead e(markup, id);
    if (e.ok) {
      // The author field may fill its array without a terminator, so the length is bounded by the
      // array size.
      author = CString(std::string(e.rec.szAuthor, strnlen(e.rec.szAuthor, sizeof e.rec.szAuthor)).c_str());
      charSet = e.rec.font.lf.lfCharSet;
      time = FormatEntityTime(e.rec.tModified);
      // The link's own tip text wins. Without one, an attachment shows the name cut from its
      // target and another link its full target.
      auto linkBody = [&](const MRK_CtlEntity& r) {
        CString tip = r.link.pszTip ? r.link.pszTip : "";
        CString target = r.link.pszTarget ? r.link.pszTarget : "";
        if (!tip.IsEmpty()) return tip;
        if (r.nLinkKind == MRK_LINK_ATTACHMENT)
          return CTranslationUtils::sTranslate("IDS_ATTACHMENT_FROM", "Attachment from:") + AttachmentName(target);
        return CTranslationUtils::sTranslate("IDS_LINK_TO", "Link to:") + target;
      };
      if (e.rec.nKind == MRK_KIND_HYPERLINK) {
        link = true;
        linkId = e.rec.nId;
        linkText = e.rec.link.pszText ? e.rec.link.pszText : "";
        body = linkBody(e.rec);
      } else if (int32_t member = FirstMember(markup, id, MRK_KIND_HYPERLINK)) {
        // The entity is not a link itself but has one as a member. Link text, id and tip body come
        // from that member; author and time stay those of the entity under the mouse.
        EntityRead l2(markup, member);
        if (l2.ok) {
          link = true;
          linkId = member;
          linkText = l2.rec.link.pszText ? l2.rec.link.pszText : "";
          body = linkBody(l2.rec);
        }
      } else if (e.rec.nKind == MRK_KIND_NOTE) {
        body = PlainRtf(e.rec.note.pszRtf, e.rec.note.nRtfLength);
      } else if (e.rec.nKind == MRK_KIND_TEXT) {
        body = e.rec.pszText ? e.rec.pszText : "";
      } else if (e.rec.nKind >= MRK_KIND_PLUGIN_FIRST && e.rec.plugin.pszFile) {
        // For plug-in entities the leader state decides which data block holds the text: state 1
        // has RTF, which is reduced to plain text, and state 0 a plain label. Each block is tested
        // before it is read.
        const int state = Get3DLeaderState(e.rec);
        if (state == 1 && e.Data(80)) {
          body = PlainRtf(Get<const char*>(e.Data(80), 72), Get<int32_t>(e.Data(80), 68));
        } else if (state == 0 && e.Data(76)) {
          const char* label = Get<const char*>(e.Data(76), 68);
          body = label ? label : "";
        } else if (strcasecmp(e.rec.plugin.pszFile, "rir_lder.dll") == 0 && e.Data(12)) {
          const char* text = Get<const char*>(e.Data(12), 4);
          body = text ? text : "";
        }
      }
      haveBody = !body.IsEmpty();
    }
  }
  HCURSOR cursor = nullptr;
  const int subKind = m_nToolSubKind;
  // With these sub-kinds the cursor only tells whether a link is under the mouse; the tip is left
  // as it is.
  if (subKind >= 1 && subKind <= 3) {
    cursor = LoadViewCursor(link ? kCursorLink : kCursorNoLink);
  } else if (subKind != 0) {
    // Another running sub-kind leaves before the status bar is touched, so the last reported link
    // stays recorded as well.
    return 0;
  } else if (id) {
    // Over an entity without a link the cursor stays null.
    if (link) cursor = w ? LoadViewCursor(kCursorLinkSpot) : LoadViewCursor(kCursorLink);
    // Body and character set are set before the tip is shown, because ShowEntityTip only passes on
    // whether there is a body.
    SetEntityTipText(haveBody ? body : CString(), charSet);
    ShowEntityTip(haveBody, author, time, TRUE);
  } else {
    // While an entity is being created no cursor is chosen here, though the tip is still taken
    // down.
    if (!markup || !markup->HasWindow() || markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) != MRK_MODE_CREATE)
      cursor = IsPdfDriven() ? PdfViewerCursor() : GetModeCursor();
    ShowEntityTip(FALSE, author, time, FALSE);
  }
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
    main->SendMessage(kSetStatusPane, 2, (LPARAM)"");
    // Leaving link 12 for empty space compares 0 with 12 and sends the empty text once, which
    // clears the bar. Further moves over empty space compare 0 with 0 and send nothing.
    if (linkId != g_lastStatusLink || !linkText.IsEmpty())
      main->SendMessage(kSetStatusText, 0, (LPARAM)(LPCSTR)linkText);
  }
  g_lastStatusLink = linkId;
  return (LRESULT)cursor;
}

// The PDF viewer's window chooses the cursor over its page: it is told of a
// mouse move at the cursor, with its own cursor handling on for that moment.
HCURSOR CMarkupView::PdfViewerCursor() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return GetModeCursor();
  HWND engine = control->GetSafeHwnd();
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(engine, &point);
  IgnoreDOLVError([&] { control->SetCapsHigh(TRUE); });
  ::SendMessageA(engine, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  // SendMessage returns only after the engine has handled the move, so the cursor read here is the
  // one it has just set.
  HCURSOR cursor = ::GetCursor();
  IgnoreDOLVError([&] { control->SetCapsHigh(FALSE); });
  return cursor;
}

void CMarkupView::SetEntityTipText(const CString& body, BYTE charSet) {
  if (m_pEntityTip) m_pEntityTip->SetBodyText(body, charSet);
}

void CMarkupView::ShowEntityTip(BOOL body, const CString& author, const CString& time, BOOL show) {
  if (m_pEntityTip) m_pEntityTip->Show(body, author, time, show);
}
