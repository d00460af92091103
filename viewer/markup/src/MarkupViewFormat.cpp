// The markup view's formatting and editing commands: colours, fills, line
// styles and widths, arrows and fonts written into the selection and made
// the defaults of new entities; delete, undo, redo, group, edit, turning and
// mirroring the markups, and showing or hiding them.
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <afxdlgs.h>

#include "MarkupEntityRead.h"

#include <cstring>

using namespace markup_detail;

namespace {

// The order is tied to the command ids: entry n belongs to line colour 32300 + n and fill colour
// 32316 + n, both when running a command and when checking its menu item. A COLORREF holds red in
// the low byte, so 0x0000FF is red.
constexpr COLORREF kPalette[13] = {0x000000, 0x000080, 0x0000FF, 0x808000, 0x008000, 0x00FF00, 0x800080,
                                   0xFFFF00, 0xFF0000, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Used only to decide the check mark of 32313 and 32329; running those commands takes the colour
// from a dialog.
constexpr COLORREF kUserColour = 0x6F6F6F;

// Line styles 6 and 7 are limited to these kinds, both when applied to the selection and when
// their commands are enabled.
bool IsCloudKind(int kind) { return kind == 3 || kind == 4 || kind == 5 || kind == 7; }

// Tells whether the field really changed, so that untouched entities aren't marked for writing.
// Where several fields are set, the call stands to the left of || so that short-circuiting can't
// skip the assignment.
template <typename T>
bool Assign(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// ---- applying to the selection ----------------------------------------------------------------------

int32_t CMarkupView::TextTarget(int32_t id) {
  CMarkupControl* markup = GetMarkupControl();
  // In a group the font belongs to the text member. Without such a member the id itself comes
  // back, so a plain text entity is its own target.
  int32_t text = FirstMember(markup, id, MRK_KIND_TEXT);
  return text ? text : id;
}

// The type chooses the field and with it the meaning of value: a number, a flag, or for type 9 a
// pointer to a font name. Returns 1 once there is a selection to work on, even if no entity
// changed, and 0 without a control, a type or a selection.
int CMarkupView::ApplyToSelection(int type, LPARAM value) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || type == 0) return 0;
  std::vector<int32_t> ids = markup->SelectedIds();
  if (ids.empty()) return 0;
  // Stays 0 while the entities are rewritten and goes back to 1 after the loop. The early returns
  // come before this line; one added further down would leave it at 0.
  m_nTreeSelectionEcho = 0;
  bool moved = false;
  int active = markup->GetActiveMarkupIndex();
  // Suits the numeric types only. Type 9 has to use value itself, as a pointer may not fit into an
  // int.
  const int v = (int)value;
  for (int32_t id : ids) {
    int32_t target = type >= 9 && type <= 13 ? TextTarget(id) : id;
    EntityRead e(markup, target);
    if (!e.ok) continue;
    MRK_CtlEntity& r = e.rec;
    // Without this flag the fill types 2 and 4 do nothing, and type 3 changes the line colour
    // alone.
    bool fill = (r.dwFlags & MRK_EF_FILLVALID) != 0;
    bool c = false;
    switch (type) {
      case 1: c = Assign(r.crColor, (int32_t)v); break;
      case 2: c = fill && Assign(r.crFill, (int32_t)v); break;
      case 3:
        c = Assign(r.crColor, (int32_t)v);
        if (fill) c = Assign(r.crFill, (int32_t)v) || c;
        break;
      case 4: c = fill && Assign(r.nFillType, (int32_t)v); break;
      case 5: c = Assign(r.dLineWidth, (double)v); break;
      // Styles 6 and 7 are skipped for other kinds, so in a mixed selection only the suitable
      // entities take them; any other style goes to all.
      case 6: c = (v != 6 && v != 7) || IsCloudKind(r.nKind) ? Assign(r.nLineStyle, (int32_t)v) : false; break;
      case 7:
        // The value codes both ends: 0 is none, 1 the end, 2 the start and 3 both.
        c = Assign(r.nArrowStart, (int32_t)(v == 2 || v == 3));
        c = Assign(r.nArrowEnd, (int32_t)(v == 1 || v == 3)) || c;
        break;
      case 8:
        c = Assign(r.nLayer, (int32_t)v);
        // A layer change also brings the entity into the active markup. Either change sets moved,
        // which has the tree refilled once after the loop rather than for each entity.
        c = Assign(r.nMarkup, (int32_t)active) || c;
        moved = moved || c;
        break;
      case 9: {
        const char* name = reinterpret_cast<const char*>(value);
        // The buffer is zeroed and at most LF_FACESIZE - 1 characters are copied, so the name is
        // terminated even when cut short. A null pointer gives an empty name.
        char face[LF_FACESIZE] = {};
        if (name) std::strncpy(face, name, LF_FACESIZE - 1);
        c = std::strncmp(r.font.lf.lfFaceName, face, LF_FACESIZE) != 0;
        if (c) std::memcpy(r.font.lf.lfFaceName, face, LF_FACESIZE);
        break;
      }
      case 10:
        // The size is held twice, in lfHeight and in dValues[1], with both widths at 0 so that the
        // proportions follow the height. A value of 12 gives height 12 and dValues of 0 and 12.
        // ApplyFontSize writes the same four fields.
        c = Assign(r.font.lf.lfHeight, (LONG)v);
        c = Assign(r.font.lf.lfWidth, (LONG)0) || c;
        c = Assign(r.font.dValues[0], 0.0) || c;
        c = Assign(r.font.dValues[1], (double)v) || c;
        break;
      // Bold is 700, italic 255 and underline 1. ApplyFontStyle and the check marks compare with
      // exactly these numbers, so a different nonzero value would read as off.
      case 11: c = Assign(r.font.lf.lfWeight, (LONG)(v ? 700 : 400)); break;
      case 12: c = Assign(r.font.lf.lfItalic, (BYTE)(v ? 255 : 0)); break;
      case 13: c = Assign(r.font.lf.lfUnderline, (BYTE)(v ? 1 : 0)); break;
      case 14: c = Assign(r.nTextBoxVisible, (int32_t)v); break;
      case 15: c = Assign(r.nLeaderAlign, (int32_t)v); break;
      default: break;
    }
    e.changed = c;
  }
  m_nTreeSelectionEcho = 1;
  if (moved) FillMarkupTree();
  return 1;
}

// Colours the selection and then makes the colour the default for new entities. The defaults are
// set even with nothing selected, since the result of the first step isn't needed. Targets 1 and 2
// are line and fill, and 3 is both.
void CMarkupView::SetColor(int value, int target) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  ApplyToSelection(target == 1 ? 1 : target == 2 ? 2 : 3, value);
  if (target == 1 || target == 3) markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_COLOR, value);
  if (target == 2 || target == 3) markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLCOLOR, value);
}

int CMarkupView::GetCurrentLineStyle() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  // Only a single selected entity speaks for itself. With none or several selected, the default
  // for new entities is reported. The line width below follows the same rule.
  std::vector<int32_t> ids = markup->SelectedIds();
  if (ids.size() == 1) {
    EntityRead e(markup, ids[0]);
    if (e.ok) return e.rec.nLineStyle;
  }
  int32_t style = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINESTYLE, reinterpret_cast<LPARAM>(&style));
  return style;
}

int CMarkupView::GetCurrentLineWidthPixels() {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  std::vector<int32_t> ids = markup->SelectedIds();
  if (ids.size() == 1) {
    EntityRead e(markup, ids[0]);
    // A negative width is a number of pixels: -3 gives 3. Any other width isn't in pixels and
    // reports 0, which matches none of the width commands.
    if (e.ok) return e.rec.dLineWidth < 0 ? (int)-e.rec.dLineWidth : 0;
  }
  return markup->GetLineWidthPixels();
}

void CMarkupView::ApplyFontSize(int size) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  for (int32_t id : markup->SelectedIds()) {
    EntityRead e(markup, TextTarget(id));
    if (!e.ok) continue;
    e.rec.font.lf.lfHeight = size;
    e.rec.font.lf.lfWidth = 0;
    e.rec.font.dValues[0] = 0;
    e.rec.font.dValues[1] = size;
    // Marks each readable text without comparing sizes first, unlike type 10 of ApplyToSelection.
    e.changed = true;
  }
  MRK_CtlFont font{};
  // The default font is fetched first so that only its size changes and the face, weight and style
  // survive. The same font is then kept in m_drawingFont and sent to the control, which keeps the
  // two in step.
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
  font.lf.lfHeight = size;
  font.lf.lfWidth = 0;
  font.dValues[0] = 0;
  font.dValues[1] = size;
  m_drawingFont = font;
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
}

// Bold (11), italic (12) or underline (13): the selection takes the opposite
// of the current font's state, the default font switches on its own state.
void CMarkupView::ApplyFontStyle(int type) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return;
  auto on = [type](const MRK_CtlFont& f) {
    return type == 11 ? f.lf.lfWeight == 700 : type == 12 ? f.lf.lfItalic == 255 : f.lf.lfUnderline == 1;
  };
  if (markup->GetSelectedCount() > 0) {
    MRK_CtlFont current{};
    markup->GetSelectionFont(current);
    // All selected entities get one common state, taken from the selection's font, rather than
    // each being flipped. With a bold selection and a regular default, the selection turns regular
    // and the default turns bold.
    ApplyToSelection(type, on(current) ? 0 : 1);
  }
  MRK_CtlFont font{};
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
  // Anything other than exactly 400 goes back to 400, so a default of 600 becomes regular, not
  // bold.
  if (type == 11) font.lf.lfWeight = font.lf.lfWeight == 400 ? 700 : 400;
  else if (type == 12) font.lf.lfItalic = font.lf.lfItalic == 255 ? 0 : 255;
  else font.lf.lfUnderline = font.lf.lfUnderline == 1 ? 0 : 1;
  m_drawingFont = font;
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
}

// ---- update rules ---------------------------------------------------------------------------------

BOOL CMarkupView::UpdateFormatCommand(UINT id, CCmdUI* ui) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  // The pointer must be tested through one of these two flags before it is used below. The second
  // is the stricter one and also needs the control to be showing.
  const bool control = markup && markup->HasWindow();
  const bool visible = control && IsControlVisible();
  if (id >= 32300 && id <= 32315) {
    ui->Enable(control);
    COLORREF current = control ? markup->GetSelectionColor() : 0;
    // The last two commands stand for the special values -1 and -2, the same ones RunFormatCommand
    // hands to SetColor. Fill colours below have a third, -3.
    COLORREF want = id <= 32312 ? kPalette[id - 32300] : id == 32313 ? kUserColour : id == 32314 ? (COLORREF)-1 : (COLORREF)-2;
    ui->SetCheck(control && current == want);
    return TRUE;
  }
  if (id >= 32316 && id <= 32332) {
    ui->Enable(control);
    int current = control ? markup->GetSelectionFillColor() : 0;
    int want = id <= 32328 ? (int)kPalette[id - 32316] : id == 32329 ? (int)kUserColour : id == 32330 ? -1 : id == 32331 ? -2 : -3;
    ui->SetCheck(control && current == want);
    return TRUE;
  }
  if (id >= 32333 && id <= 32335) {
    ui->Enable(control);
    ui->SetCheck(control && markup->GetSelectionFillType() == (int)(id - 32333));
    return TRUE;
  }
  if (id >= 32136 && id <= 32140) {
    ui->Enable(visible);
    ui->SetCheck(visible && GetCurrentLineStyle() == (int)(id - 32136));
    return TRUE;
  }
  if (id == 41095 || id == 61282) {
    int style = id == 41095 ? 6 : 7;
    if (!visible || Is3DMarkup()) {
      ui->Enable(FALSE);
      ui->SetCheck(0);
      return TRUE;
    }
    std::vector<int32_t> ids = markup->SelectedIds();
    // Starts as true, so with nothing selected the styles are on offer. One unsuitable or
    // unreadable entity turns them off, and in create mode the current tool must be suitable as
    // well.
    bool on = true;
    for (int32_t sel : ids) {
      EntityRead e(markup, sel);
      on = on && e.ok && IsCloudKind(e.rec.nKind);
    }
    if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_CREATE)
      on = on && IsCloudKind((int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0));
    ui->Enable(on);
    ui->SetCheck(GetCurrentLineStyle() == style);
    return TRUE;
  }
  if (id >= 32141 && id <= 32146) {
    ui->Enable(visible);
    int px = visible ? GetCurrentLineWidthPixels() : 0;
    // The first five commands stand for exactly 1 to 5 pixels, so 32143 is checked at 3. The last
    // is checked for anything above 5.
    ui->SetCheck(visible && (id == 32146 ? px > 5 : px == (int)(id - 32140)));
    return TRUE;
  }
  if (id >= 183 && id <= 186) {
    ui->Enable(visible);
    ui->SetCheck(visible && markup->GetSelectionArrowState() == (int)(id - 183));
    return TRUE;
  }
  switch (id) {
    case 32401:
    case 32402:
    case 32403: {
      ui->Enable(control);
      MRK_CtlFont font{};
      if (control) markup->GetSelectionFont(font);
      ui->SetCheck(control && (id == 32401 ? font.lf.lfWeight == 700
                               : id == 32402 ? font.lf.lfItalic == 255
                                             : font.lf.lfUnderline == 1));
      return TRUE;
    }
    case 36505:
    case 32400:
      ui->Enable(control);
      return TRUE;
    case 32404: case 32405: case 32406: case 32407: case 32408: case 35500:
    case 32056: case 41096: case 41180:
      ui->Enable(visible);
      return TRUE;
    case 32052:
      ui->Enable(visible && markup->GetSelectedCount() > 0 && IsCommandAllowed(id));
      return TRUE;
    case 32053:
      ui->Enable(visible && markup->GetEntityCount(0) > 0 && IsCommandAllowed(id) && !IsActiveMarkupLocked());
      return TRUE;
    case 32124:
      // Sending 1 asks whether there is a step to undo, so that updating a menu doesn't perform
      // it; RunFormatCommand sends 0 to carry it out. Redo works the same way.
      ui->Enable(visible && markup->SendMsg(MRK_CTLM_UNDO, 1, 0) != 0 && IsCommandAllowed(id));
      return TRUE;
    case 32127:
      ui->Enable(visible && markup->SendMsg(MRK_CTLM_REDO, 1, 0) != 0 && IsCommandAllowed(id));
      return TRUE;
    case 41155: {
      std::vector<int32_t> ids = control ? markup->SelectedIds() : std::vector<int32_t>();
      // Grouping needs at least two entities that share one markup and one page. The first entity
      // sets both values, and the loop stops at the first that differs.
      bool on = control && IsCommandAllowed(id) && HasEntityPlugIn("rir_grop.dll") && ids.size() >= 2;
      int firstMarkup = -1, firstPage = -1;
      for (size_t i = 0; on && i < ids.size(); ++i) {
        EntityRead e(markup, ids[i]);
        if (i == 0) firstMarkup = e.rec.nMarkup, firstPage = e.rec.nPage;
        on = e.ok && e.rec.nMarkup == firstMarkup && e.rec.nPage == firstPage;
      }
      ui->Enable(on);
      return TRUE;
    }
    case 40005:
    case 40006:
    case 40007:
    case 40008:
      ui->Enable(visible && markup->GetMarkupCount() > 0);
      return TRUE;
    case 32058:
      ui->Enable(control && IsCommandAllowed(id));
      // The mark means hidden: it is set while the control's window is not visible.
      ui->SetCheck(control && !::IsWindowVisible(markup->GetHwnd()));
      return TRUE;
  }
  return FALSE;
}

// ---- commands -------------------------------------------------------------------------------------

BOOL CMarkupView::RunFormatCommand(UINT id) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  // A disabled command counts as handled and does nothing. The lines below use markup without
  // testing it, so this check must stay first and must refuse when there is no control.
  if (!IsMarkupCommandEnabled(id)) return TRUE;
  if (id <= 32312 && id >= 32300) return SetColor((int)kPalette[id - 32300], 1), TRUE;
  if (id <= 32328 && id >= 32316) return SetColor((int)kPalette[id - 32316], 2), TRUE;
  if (id >= 32136 && id <= 32140) {
    ApplyToSelection(6, id - 32136);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINESTYLE, id - 32136);
    return TRUE;
  }
  if (id >= 32141 && id <= 32145) {
    int n = (int)(id - 32140);
    ApplyToSelection(5, -n);
    // Pixel widths are stored as negative numbers, so 32143 gives -3. The default is passed by
    // address as a double, while ApplyToSelection takes the plain integer.
    double width = -n;
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINEWIDTH, reinterpret_cast<LPARAM>(&width));
    return TRUE;
  }
  if (id >= 183 && id <= 186) {
    int arrows = (int)(id - 183);
    ApplyToSelection(7, arrows);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWEND, arrows == 1 || arrows == 3);
    markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWSTART, arrows == 2 || arrows == 3);
    return TRUE;
  }
  switch (id) {
    case 32313:
    case 32329: {
      int item = id == 32313 ? MRK_ATTR_COLOR : MRK_ATTR_FILLCOLOR;
      int32_t start = -1;
      markup->SendMsg(MRK_CTLM_GETATTRIBUTE, (WPARAM)item, reinterpret_cast<LPARAM>(&start));
      CColorDialog dlg((COLORREF)start, 0, this);
      // Cancelling the dialog changes neither the selection nor the default.
      if (dlg.DoModal() == IDOK) SetColor((int)dlg.GetColor(), id == 32313 ? 1 : 2);
      return TRUE;
    }
    case 32314: SetColor(-1, 1); return TRUE;
    case 32315: SetColor(-2, 1); return TRUE;
    case 32330: SetColor(-1, 2); return TRUE;
    case 32331: SetColor(-2, 2); return TRUE;
    case 32332: SetColor(-3, 2); return TRUE;
    case 32333:
    case 32334:
    case 32335: {
      int fill = (int)(id - 32333);
      ApplyToSelection(4, fill);
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, fill);
      // While tool kind 7 is drawing, its sub-kind has to follow the fill: fill 0, 1 and 2 give
      // sub-kinds 6, 7 and 8.
      if (markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0) == 7 && markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_CREATE) {
        m_nToolSubKind = fill == 1 ? 7 : fill == 2 ? 8 : 6;
        m_nSavedFillType = fill;
      }
      return TRUE;
    }
    case 41095:
    case 61282: {
      int style = id == 41095 ? 6 : 7;
      ApplyToSelection(6, style);
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINESTYLE, style);
      return TRUE;
    }
    case 32401: ApplyFontStyle(11); return TRUE;
    case 32402: ApplyFontStyle(12); return TRUE;
    case 32403: ApplyFontStyle(13); return TRUE;
    case 32052: {
      int mode = (int)markup->SendMsg(MRK_CTLM_GETMODE, 0, 0);
      // Deletion goes through the control's own handling of the Delete key, for which it is first
      // put into select mode. SendMessage returns only after the key is handled, so the earlier
      // mode can be restored straight afterwards.
      if (mode != MRK_MODE_SELECT) markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_SELECT, 0);
      ::SendMessageA(markup->GetHwnd(), WM_KEYDOWN, VK_DELETE, 0);
      ::SendMessageA(markup->GetHwnd(), WM_KEYUP, VK_DELETE, 0);
      // The mode is asked for again because handling the key may itself have changed it.
      if (markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) != mode) markup->SendMsg(MRK_CTLM_SETMODE, (WPARAM)mode, 0);
      return TRUE;
    }
    case 32053: markup->SendMsg(MRK_CTLM_DELETEALL, 0, 0); return TRUE;
    case 32124: markup->SendMsg(MRK_CTLM_UNDO, 0, 0); return TRUE;
    case 32127: markup->SendMsg(MRK_CTLM_REDO, 0, 0); return TRUE;
    case 41155: {
      std::vector<int32_t> ids = markup->SelectedIds();
      if (ids.size() >= 2) markup->SendMsg(MRK_CTLM_GROUP, ids.size(), reinterpret_cast<LPARAM>(ids.data()));
      return TRUE;
    }
    // RotateMarkups and FlipMarkups are each followed by the redraw, and only the markup frame is
    // turned. MapBoxToView reads that frame's angle and mirror when it places an entity in the
    // view.
    case 40005: RotateMarkups(TRUE, MRK_FRAME_MARKUP); RedrawTurnedMarkups(); return TRUE;
    case 40006: RotateMarkups(FALSE, MRK_FRAME_MARKUP); RedrawTurnedMarkups(); return TRUE;
    case 40007: FlipMarkups(TRUE, MRK_FRAME_MARKUP); RedrawTurnedMarkups(); return TRUE;
    case 40008: FlipMarkups(FALSE, MRK_FRAME_MARKUP); RedrawTurnedMarkups(); return TRUE;
    case 32058: {
      // The new state is read before ShowWindow changes it, and the same value then goes to the
      // markups, so the window and its markups can't end up opposed.
      BOOL show = !::IsWindowVisible(markup->GetHwnd());
      ::ShowWindow(markup->GetHwnd(), show ? SW_SHOW : SW_HIDE);
      SetAllMarkupsVisible(show);
      return TRUE;
    }
  }
  return FALSE;
}
