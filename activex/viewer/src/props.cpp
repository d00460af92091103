// The viewer control's persistent properties: their exchange, what setting
// each does, the toolbar and background rules, and the file-open step that
// applies them to a newly opened file.
#include <DOLVControl.h>
#include <ViewOptions.h>
#include <DOLVException.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include <cstdlib>
#include <cstring>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Returns a zeroed record when there is no engine or the query fails, so callers can read type 0
// as no file and need no null check of their own.
PAN_CtlFileInfo FileInfo(CDOLVControl* engine) {
  PAN_CtlFileInfo info{};
  if (engine) IgnoreDOLVError([&] { engine->GetFile(info); });
  return info;
}

bool Is3D(const PAN_CtlFileInfo& info) { return (info.dwHints & 0x400) != 0; }
// Either of the two bits is enough, but a 3D file is not counted as ECAD: hints of 0x80400 give
// Is3D true and IsEcad false.
bool IsEcad(const PAN_CtlFileInfo& info) { return !Is3D(info) && (info.dwHints & 0x180000) != 0; }

// A colour of [UI Colors]: the control's decimal value, or the red, green
// and blue that the configuration sheet writes.
int ProfileColour(const char* key, int def, LPCSTR profile) {
  char text[64] = {};
  GetPrivateProfileStringA("UI Colors", key, "", text, sizeof text, profile);
  COLORREF colour = 0;
  // A comma marks the three-part form: 192,192,192 becomes 0xC0C0C0. Text without a comma, or one
  // that cannot be parsed, falls through to the integer read below, which also supplies the
  // default for a missing key.
  if (std::strchr(text, ',') && CProfileUtils::ParseProfileColor(text, colour)) return int(colour);
  return int(GetPrivateProfileIntA("UI Colors", key, def, profile));
}

// A profile text read as a decimal integer; the default when missing or -1.
int ProfileDecimal(const char* section, const char* key, int def, LPCSTR profile) {
  char text[64] = {};
  GetPrivateProfileStringA(section, key, "", text, sizeof text, profile);
  // An empty entry must be caught here, as strtol would turn it into 0, which is black when the
  // number is a colour.
  if (!*text) return def;
  long v = std::strtol(text, nullptr, 10);
  return v == -1 ? def : int(v);
}

}  // namespace

// ---- persistence ------------------------------------------------------------------------------------

void CSorvanoXCtrl::DoPropExchange(ole::PropExchange& px) {
  // Version 1.1 added MrkFileLocation; data of 1.0 keeps its default.
  LONG version = 0x10001;
  // The high word is the major version and the low word the minor one, so 0x10001 is 1.1 and 1.0
  // is 0x10000. It is exchanged first because the last property depends on it.
  px.exchange("_Version", version, 0x10001);
  Properties& p = m_props;
  // The names are the stored format and the same ones the property pages bind to; renaming one
  // loses the value in saved data.
  px.exchange("SRC", m_strSRC, "");
  px.exchange("ShowScrollBars", p.showScrollBars, true);
  px.exchange("ShowMainToolBar", p.showMainToolBar, true);
  px.exchange("ShowAuxiToolBar", p.showAuxiToolBar, true);
  px.exchange("ShowStatusBar", p.showStatusBar, false);
  px.exchange("EnablePopupMenu", p.enablePopupMenu, true);
  px.exchange("MrkMainToolbar", p.mrkMainToolbar, true);
  px.exchange("MrkPensToolbar", p.mrkPensToolbar, true);
  px.exchange("MrkEntitiesToolbar", p.mrkEntitiesToolbar, true);
  px.exchange("MrkColorsToolbar", p.mrkColorsToolbar, true);
  px.exchange("BgColor", p.bgColor, OLE_COLOR(0xFFFFFF));
  px.exchange("Rotate", p.rotate, short(0));
  px.exchange("Flip", p.flip, short(0));
  px.exchange("Page", p.page, short(1));
  px.exchange("Extents", p.extents, short(0));
  px.exchange("ExtMinX", p.extMinX, 0.0);
  px.exchange("ExtMinY", p.extMinY, 0.0);
  px.exchange("ExtMaxX", p.extMaxX, 0.0);
  px.exchange("ExtMaxY", p.extMaxY, 0.0);
  // Saving writes the folder always, loading asks for it only from version 1.1 on. For older data
  // the member is cleared, so no value from before the load survives.
  if (!px.isLoading() || version >= 0x10001) px.exchange("MrkFileLocation", p.mrkFileLocation, "");
  else p.mrkFileLocation.clear();
}

// ---- the file-open step -----------------------------------------------------------------------------

bool CSorvanoXCtrl::ApplyFileToEngine(const std::string& path, CDOLVControl* engine) {
  // Opens the path, or closes the present file when the path is empty, then applies the persistent
  // properties to the result. Returns whether the engine ended up as asked. The order matters: the
  // view sets itself up before the final check, and the page is read before extents are applied.
  if (!engine || !engine->GetSafeHwnd()) return false;
  CNyxXView* view = ActiveView();
  if (view) view->CloseBirdsEye();
  m_hEngine = engine->GetSafeHwnd();
  // Stays raised until the end of this method, marking the page, rotation and extent changes below
  // as the control's own and not the user's.
  m_bInternalChange = true;
  // Closing counts as success from the start; a real path has to earn it.
  bool opened = path.empty();
  int fromCache = 0;
  bool locked = false;
  try {
    if (path.empty()) {
      // A null name closes the file that the engine holds.
      engine->SetFile(nullptr, 0xFFFF);
    } else if (!(fromCache = LoadFileIntoControl(m_hEngine, path.c_str()))) {
      engine->SetFile(path.c_str(), 0xFFFF);
    }
    opened = true;
  } catch (CDOLVException* e) {
    // A password error is not final yet, since the view may still ask for the password. The engine
    // is therefore not emptied below in this case.
    locked = e->GetErrorCode() == PAN_ERR_PASSWORD;
    e->Delete();
  }
  // A file that failed to open leaves the one before in the engine: it goes
  // before the view sets itself up, which would show its panels again.
  if (!opened && !locked) IgnoreDOLVError([&] { engine->SetFile(nullptr, 0xFFFF); });
  if (view) {
    view->SetOpenedFromCache(fromCache ? 1 : 0);
    // A protected file opens once the set-up's password prompt was answered.
    view->OnDocumentOpened(FALSE);
    // A nonzero type after the prompt shows that the file did open, so the earlier failure is
    // withdrawn.
    if (locked && FileInfo(engine).nType != 0) opened = true;
  }
  PAN_CtlFileInfo info = FileInfo(engine);
  // Catches an engine that raised no error but holds no file either.
  if (!path.empty() && info.nType == 0) opened = false;
  // A file that does not open leaves nothing shown: the file before it is
  // closed too, as the emptied source says.
  if (!opened) {
    IgnoreDOLVError([&] { engine->SetFile(nullptr, 0xFFFF); });
    // Read again, because the old record describes the file just closed and the steps below choose
    // by its type.
    info = FileInfo(engine);
  }
  // A text document lays itself out while hidden.
  const bool visible = ::IsWindowVisible(m_hEngine) != FALSE;
  auto hideAndPaint = [&] {
    if (visible) ::ShowWindow(m_hEngine, SW_HIDE);
    IgnoreDOLVError([&] { engine->Paint(); });
  };
  auto showAgain = [&] {
    if (visible) ::ShowWindow(m_hEngine, SW_SHOW);
  };
  // The paint is forced while the window is hidden, and the page number is read only after that
  // layout.
  if (info.nType == 5) hideAndPaint();
  IgnoreDOLVError([&] { m_props.page = short(engine->GetPage()); });
  if (info.nType == 5) showAgain();
  if (opened && !path.empty()) {
    ApplyBackgroundColours();
    // Rotation and flip are applied to types 1 and 2 alone. The values come from stored properties
    // and may be anything, so just the four right angles and the flips 0 to 3 are passed on.
    if (info.nType == 1 || info.nType == 2) {
      short r = m_props.rotate, f = m_props.flip;
      IgnoreDOLVError([&] {
        if (r == 0 || r == 90 || r == 180 || r == 270) engine->Rotate(WORD(r));
        if (f >= 0 && f <= 3) engine->Flip(WORD(f));
      });
    }
    // Fitting repaints the document, and doing it hidden avoids showing the first, unfitted
    // picture. Type 5 takes the other branch, as it was already laid out above.
    if ((m_props.extents == 1 || m_props.extents == 2) && info.nType != 5) {
      hideAndPaint();
      ApplyExtents();
      showAgain();
    } else {
      ApplyExtents();
    }
  }
  if (view) ApplyViewOptions(view, engine);
  // With no file the property returns to its default page, whatever the engine reported.
  if (path.empty()) m_props.page = 1;
  m_bInternalChange = false;
  return opened;
}

void CSorvanoXCtrl::EngineWindowGone(HWND engine) {
  // The handle is compared first: a newer engine window may have been recorded before the old one
  // reports its end, and that one must be kept.
  if (m_hEngine == engine) m_hEngine = nullptr;
}

// ---- toolbars -----------------------------------------------------------------------------------------

void CSorvanoXCtrl::ApplyMainToolBarRule() {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd()) return;
  PAN_CtlFileInfo info = FileInfo(EngineInUse());
  BOOL show = m_props.showMainToolBar;
  if (Is3D(info)) {
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_MAIN, FALSE);
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_ECADMAIN, FALSE);
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_3DMAIN, show);
  } else {
    m_pFrame->ShowToolBarGroup(IsEcad(info) ? IDR_TOOLBAR_ECADMAIN : IDR_TOOLBAR_MAIN, show);
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_3DMAIN, FALSE);
  }
}

void CSorvanoXCtrl::ApplyAuxiToolBarRule() {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd()) return;
  PAN_CtlFileInfo info = FileInfo(EngineInUse());
  BOOL show = m_props.showAuxiToolBar;
  if (Is3D(info)) {
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_AUX, FALSE);
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_ECADAUX, FALSE);
    // The section toolbar also stays hidden in markup mode, whatever the property says.
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_3DSECTION, show && GetMode() != 1);
  } else {
    m_pFrame->ShowToolBarGroup(IsEcad(info) ? IDR_TOOLBAR_ECADAUX : IDR_TOOLBAR_AUX, show);
    m_pFrame->ShowToolBarGroup(IDR_TOOLBAR_3DSECTION, FALSE);
  }
}

// Applies in markup mode only. The group for the other kind of file is hidden before the fitting
// one is shown, so the two do not stand side by side. Pens and colours have no 3D variant and are
// not touched.
void CSorvanoXCtrl::ApplyMarkupToolBarRule() {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd() || GetMode() != 1) return;
  const bool is3D = Is3D(FileInfo(EngineInUse()));
  m_pFrame->ShowToolBarGroup(is3D ? IDR_TOOLBAR_MRKMAIN : IDR_TOOLBAR_3DMRKMAIN, FALSE);
  m_pFrame->ShowToolBarGroup(is3D ? IDR_TOOLBAR_3DMRKMAIN : IDR_TOOLBAR_MRKMAIN, m_props.mrkMainToolbar);
  m_pFrame->ShowToolBarGroup(is3D ? IDR_TOOLBAR_MRKENTITIES : IDR_TOOLBAR_3DMRKENTITIES, FALSE);
  m_pFrame->ShowToolBarGroup(is3D ? IDR_TOOLBAR_3DMRKENTITIES : IDR_TOOLBAR_MRKENTITIES, m_props.mrkEntitiesToolbar);
}

void CSorvanoXCtrl::ToolBarVisibilityChanged(UINT id, bool visible) {
  bool is3D = Is3D(FileInfo(EngineInUse()));
  switch (id) {
    case IDR_TOOLBAR_MAIN: m_props.showMainToolBar = visible; break;
    case IDR_TOOLBAR_MRKPENS: m_props.mrkPensToolbar = visible; break;
    case IDR_TOOLBAR_MRKCOLORS: m_props.mrkColorsToolbar = visible; break;
    // The report counts only when the group fits the open file. A flat auxiliary bar that goes
    // away over a 3D file says nothing about the user's wish, so the property keeps its value.
    case IDR_TOOLBAR_AUX: if (!is3D) m_props.showAuxiToolBar = visible; break;
    case IDR_TOOLBAR_MRKMAIN: if (!is3D) m_props.mrkMainToolbar = visible; break;
    case IDR_TOOLBAR_MRKENTITIES: if (!is3D) m_props.mrkEntitiesToolbar = visible; break;
    case IDR_TOOLBAR_3DMRKMAIN: if (is3D) m_props.mrkMainToolbar = visible; break;
    case IDR_TOOLBAR_3DMRKENTITIES: if (is3D) m_props.mrkEntitiesToolbar = visible; break;
    // In markup mode ApplyAuxiToolBarRule hides this group by itself, and storing that would
    // switch the property off for good.
    case IDR_TOOLBAR_3DSECTION: if (is3D && GetMode() != 1) m_props.showAuxiToolBar = visible; break;
    default: break;
  }
}

// Answers from the stored properties alone, without looking at the open file or at what is on
// screen.
bool CSorvanoXCtrl::ToolBarAllowed(UINT id) const {
  switch (id) {
    case IDR_TOOLBAR_MAIN: case IDR_TOOLBAR_ECADMAIN: return m_props.showMainToolBar;
    case IDR_TOOLBAR_AUX: case IDR_TOOLBAR_3DSECTION: return m_props.showAuxiToolBar;
    case IDR_TOOLBAR_MRKMAIN: case IDR_TOOLBAR_3DMRKMAIN: return m_props.mrkMainToolbar;
    case IDR_TOOLBAR_MRKPENS: return m_props.mrkPensToolbar;
    case IDR_TOOLBAR_MRKENTITIES: case IDR_TOOLBAR_3DMRKENTITIES: return m_props.mrkEntitiesToolbar;
    case IDR_TOOLBAR_MRKCOLORS: return m_props.mrkColorsToolbar;
    default: return false;
  }
}

// Stores the value and, where something on screen depends on it, applies it at once. An unknown id
// returns early, so the control is not marked as modified for it.
void CSorvanoXCtrl::SetToolbarProperty(int id, bool value) {
  Properties& p = m_props;
  switch (id) {
    case SORVANOX_SHOWSCROLLBARS:
      p.showScrollBars = value;
      if (CNyxXView* view = ActiveView()) view->ShowScrollBars(value);
      break;
    case SORVANOX_SHOWMAINTOOLBAR: p.showMainToolBar = value; ApplyMainToolBarRule(); break;
    case SORVANOX_SHOWAUXITOOLBAR: p.showAuxiToolBar = value; ApplyAuxiToolBarRule(); break;
    case SORVANOX_SHOWSTATUSBAR:
      p.showStatusBar = value;
      // The frame may not exist yet; the property is kept either way.
      if (m_pFrame) m_pFrame->ShowStatusBar(value);
      break;
    case SORVANOX_ENABLEPOPUPMENU: p.enablePopupMenu = value; break;
    // The markup toolbars show only in markup mode.
    case SORVANOX_MRKMAINTOOLBAR: p.mrkMainToolbar = value; break;
    case SORVANOX_MRKPENSTOOLBAR: p.mrkPensToolbar = value; break;
    case SORVANOX_MRKENTITIESTOOLBAR: p.mrkEntitiesToolbar = value; break;
    case SORVANOX_MRKCOLORSTOOLBAR: p.mrkColorsToolbar = value; break;
    default: return;
  }
  MarkModified();
}

void CSorvanoXCtrl::SetMrkFileLocation(const std::string& folder) {
  m_props.mrkFileLocation = folder;
  // A markup session already running has to be told, as it would not look at the property again by
  // itself.
  if (CNyxMarkupX* markup = RunningMarkup()) markup->SetMarkupFolder(folder);
  MarkModified();
}

// ---- colours --------------------------------------------------------------------------------------------

void CSorvanoXCtrl::SetBgColor(OLE_COLOR colour) {
  m_props.bgColor = colour;
  if (CNyxXView* view = ActiveView()) {
    // An OLE colour can name a system colour instead of holding a value; the profile needs the
    // resolved one. White is written as 16777215.
    COLORREF rgb = TranslateColor(colour);
    view->SetBackgroundColor(rgb);
    WritePrivateProfileStringA("UI Colors", "BKCOLORVECTOR", std::to_string(int(rgb)).c_str(), Profile());
    ApplyBackgroundColours();
    if (GetSafeHwnd()) Invalidate();
  }
  MarkModified();
}

void CSorvanoXCtrl::ApplyBackgroundColours() {
  LPCSTR profile = Profile();
  int vector = ProfileColour("BKCOLORVECTOR", 0xC0C0C0, profile);
  // Done before the engine check, so the property follows the profile even when no engine exists.
  // A value of -1 leaves it alone.
  if (vector != -1) m_props.bgColor = OLE_COLOR(vector);
  CDOLVControl* engine = EngineInUse();
  if (!engine) return;
  PAN_CtlFileInfo info = FileInfo(engine);
  COLORREF back = 0xFFFFFF;
  // Each file type has its own key. Type 1 chooses by colour depth and type 2 by the 3D and ECAD
  // hints, so these keys can be set independently of each other.
  switch (info.nType) {
    case 1:
      back = ProfileColour(info.nColorDepth > 1 ? "BKCOLORCOLORRASTER" : "BKCOLORMONORASTER", 0xFFFFFF, profile);
      break;
    case 2:
      back = ProfileColour(Is3D(info) ? "BKCOLOR3DOPTION" : (info.dwHints & 0x180000) ? "BKCOLOREDA" : "BKCOLORVECTOR",
                           0xC0C0C0, profile);
      break;
    case 3: back = ProfileColour("BKCOLORDATABASE", 0xFFFFFF, profile); break;
    case 4: back = ProfileColour("BKCOLORSPREADSHEET", 0xFFFFFF, profile); break;
    case 5: back = ProfileColour("BKCOLORDOCUMENT", 0xFFFFFF, profile); break;
    case 6: back = ProfileColour("BKCOLORARCHIVE", 0xFFFFFF, profile); break;
    default: back = COLORREF(vector); break;
  }
  // Light means that at least one channel is 128 or more: 0x0000FF counts as light, 0x404040 as
  // dark.
  const bool light = (back & 0x808080) != 0;
  if (info.nType == 1 && info.nColorDepth == 1) {
    int antialias = 0;
    IgnoreDOLVError([&] { antialias = engine->GetImageEx(1); });
    // With antialiasing on, a monochrome raster gets pure white or pure black behind it, whichever
    // is nearer by the test above.
    if (antialias) back = light ? 0xFFFFFF : 0;
  }
  // For types 3 to 6 a dark background is replaced by grey, so the foreground chosen below is
  // black for them.
  if (info.nType >= 3 && info.nType <= 6 && !light) back = 0xC0C0C0;
  COLORREF fore;
  // 3D files take both colours from their own settings, so the foreground is not derived from the
  // background as in the other branch.
  if (Is3D(info)) {
    fore = COLORREF(ProfileDecimal("Options", "ENTITYDEFAULTCOLOR", 8421440, profile));
    back = COLORREF(ProfileDecimal("UI Colors", "BKCOLOR3DOPTION", 0xC0C0C0, profile));
  } else {
    // Black on a light background, white on a dark one. The test is repeated because back may have
    // been changed since light was computed.
    fore = (back & 0x808080) ? 0 : 0xFFFFFF;
  }
  IgnoreDOLVError([&] {
    engine->SetFgBgColor(0, fore);
    engine->SetFgBgColor(1, back);
  });
  // Slot 1 is the background, as in the engine call above; a running markup must match it.
  if (CNyxMarkupX* markup = RunningMarkup()) markup->SetViewColor(1, LONG(back));
}

// ---- page, rotation, flip and extents ----------------------------------------------------------------

void CSorvanoXCtrl::SetPage(short page) {
  CDOLVControl* engine = EngineInUse();
  if (!engine) {
    m_props.page = page;
    MarkModified();
    return;
  }
  try {
    // The test for a positive number comes first because of the cast: -1 would become 4294967295
    // as a UINT.
    if (page > 0 && UINT(page) != engine->GetPage() && page <= engine->GetNumPages()) {
      m_bInternalChange = true;
      tagPAN_Rect extents{};
      // Saved before the page changes, since types 1 and 2 get the same visible area back on the
      // new page. Other types start with whatever the engine shows.
      engine->GetViewExtents(extents);
      engine->SetPage(UINT(page), FALSE);
      int kind = FileInfo(engine).nType;
      if (kind == 1 || kind == 2) engine->SetViewExtents(extents);
      // The engine's own number is stored, not the requested one.
      m_props.page = short(engine->GetPage());
      m_bInternalChange = false;
      if (GetSafeHwnd()) Invalidate();
    }
  } catch (CDOLVException* e) {
    e->Delete();
    // An exception skips the reset above, so the flag is cleared here too; left set, later changes
    // would pass for internal ones.
    m_bInternalChange = false;
  }
  MarkModified();
}

void CSorvanoXCtrl::SetRotate(short rotate) { SetOrientation(false, rotate); }
void CSorvanoXCtrl::SetFlip(short flip) { SetOrientation(true, flip); }

// Rotation and flip apply to rasters and vector drawings only.
void CSorvanoXCtrl::SetOrientation(bool flip, short value) {
  (flip ? m_props.flip : m_props.rotate) = value;
  CDOLVControl* engine = EngineInUse();
  // Works with a null engine as well, since FileInfo then returns type 0.
  int kind = FileInfo(engine).nType;
  if (engine && (kind == 1 || kind == 2)) {
    IgnoreDOLVError([&] {
      // Compared first, so setting the value already in force does not make the engine redo the
      // work. For other file types the value is only stored, and ApplyFileToEngine uses it at the
      // next open.
      if (flip && engine->GetFlip() != WORD(value)) engine->Flip(WORD(value));
      if (!flip && engine->GetRotation() != WORD(value)) engine->Rotate(WORD(value));
    });
    if (CNyxMarkupX* markup = RunningMarkup()) markup->Refresh();
    if (GetSafeHwnd()) Invalidate();
  }
  MarkModified();
}

// The selector runs from 0 for the mode to 4 for the upper Y; anything else returns without
// effect. The view is updated after each value, so a custom rectangle set one coordinate at a time
// passes through intermediate ones.
void CSorvanoXCtrl::SetExtentsProperty(int which, double value) {
  Properties& p = m_props;
  switch (which) {
    case 0: p.extents = short(value); break;
    case 1: p.extMinX = value; break;
    case 2: p.extMinY = value; break;
    case 3: p.extMaxX = value; break;
    case 4: p.extMaxY = value; break;
    default: return;
  }
  // Cleared first, because ApplyExtents raises it again when the mode is 0.
  m_bExtentsPending = false;
  ApplyExtents();
  if (GetSafeHwnd()) Invalidate();
  MarkModified();
}

// Brings the view to the stored mode. Errors of the engine are swallowed, so a failed call leaves
// the view as it was at that point.
void CSorvanoXCtrl::ApplyExtents() {
  CDOLVControl* engine = EngineInUse();
  if (!engine) return;
  const Properties& p = m_props;
  IgnoreDOLVError([&] {
    tagPAN_Rect page{};
    switch (p.extents) {
      case 0:
        // Mode 0 leaves the view alone and only notes that nothing was applied.
        m_bExtentsPending = true;
        break;
      case 1:
        // The whole of the current page becomes the visible area.
        engine->GetPageSize(page, engine->GetPage());
        engine->SetViewExtents(page);
        break;
      case 2: {
        CRect client;
        ::GetClientRect(engine->GetSafeHwnd(), &client);
        // A collapsed window has no proportions to fit to, and a width of 0 would divide by zero
        // below.
        if (client.Width() <= 0 || client.Height() <= 0) break;
        engine->GetPageSize(page, engine->GetPage());
        tagPAN_Rect fit = page;
        // Keeps the page's full width and gives the area the window's proportions. A page 200 wide
        // in a window of 400 by 300 gets a height of 200 * 300 / 400 = 150, measured from the
        // page's lower Y bound.
        fit.max.y = page.min.y + (page.max.x - page.min.x) * client.Height() / client.Width();
        engine->SetViewExtents(fit);
        break;
      }
      case 3: {
        tagPAN_Rect r = page;
        // The page rectangle is still zeroed here, so whatever it holds besides X and Y stays 0.
        // The four stored numbers are passed on as they are, without ordering minimum and maximum.
        r.min.x = p.extMinX, r.min.y = p.extMinY, r.max.x = p.extMaxX, r.max.y = p.extMaxY;
        engine->SetViewExtents(r);
        break;
      }
      default:
        break;
    }
  });
}
