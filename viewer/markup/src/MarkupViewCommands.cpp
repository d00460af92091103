// The markup view's own commands and callbacks: the interface the markup
// dialogs call back through, the entity-kind table, the attach mode, the
// right mouse button, object rotate, and the view hooks that report markups.
#include <AreaDlg2D.h>
#include <DOLVControl.h>
#include <DistDlg2D.h>
#include <EntityPlugIns.h>
#include <MarkupTree.h>
#include <MarkupView.h>
#include <MeasureSheet2D.h>
#include <NyxMarkupControl.h>
#include <Tool3DDialogs.h>
#include <uilang.h>

#include <cstring>
#include <filesystem>
#include <nyxtree.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

#ifndef WM_NYX_SNAP3D
// Used only when no included header has defined the message. The message map below binds it to
// OnSnap3DVertex, so the sender must use the same number.
#define WM_NYX_SNAP3D 2292
#endif

namespace {

// Kind names of the plug-in kinds the view knows by a view code.
constexpr struct {
  // The name must match the kind name reported by the control exactly, including case. A kind
  // found here gets the view code and is kept out of the menu positions in LoadEntityKindTable().
  const char* name;
  int code;
} kBuiltInKinds[] = {{"Cloud", 1028},    {"Leader", 1027},           {"Multi-Media", 1030},
                     {"Symbol", 1026},   {"Distance", 1031},         {"Cumulative Distance", 1032},
                     {"Area", 1033},     {"SignOff", 1035},          {"Sealmark", 1036},
                     {"Linear Dimension", 1037}, {"Angular Dimension", 1038}, {"Arc Dimension", 1039},
                     {"3D Leader", 1040}};

// SetAttachMode() looks for this library before it starts the 3D leader tool, and names it in the
// message when it is not found.
constexpr char kLeader3DPlugIn[] = "rir_qoswen.dll";

// The text comes from fixed-size record fields that may be filled to the last byte without a
// terminator. strnlen stops at max, so nothing past the field is read.
CString CopyText(const char* text, size_t max) { return CString(std::string(text, strnlen(text, max)).c_str()); }

// The folder of the running program, with its separator.
std::string ProgramFolder() {
  std::error_code error;
  // On Linux this link leads to the running executable, so the result does not depend on the
  // working directory. If the link cannot be read the folder is an empty string.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string() + "/";
}

}  // namespace

// Messages and commands not listed here go on to CNyxView's map. A command's handler and its
// update rule are separate entries and both must use the same number. The four attachment commands
// share one update rule, as do editing, breaking and firing a hyperlink.
BEGIN_MESSAGE_MAP(CMarkupView, CNyxView)
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_COMMAND(ID_MARKUP_OBJECT_ROTATE, &CMarkupView::OnObjectRotate)
ON_UPDATE_COMMAND_UI(ID_MARKUP_OBJECT_ROTATE, &CMarkupView::OnUpdateObjectRotate)
ON_MESSAGE(MRK_CTLN_FRAMENOTIFY, &CMarkupView::OnFrameNotify)
ON_MESSAGE(MRK_CTLN_CONVERT, &CMarkupView::OnConvertPoint)
ON_MESSAGE(MRK_CTLN_GETMARKUPNAME, &CMarkupView::OnGetMarkupNameNotify)
ON_MESSAGE(MRK_CTLN_HYPERLINK, &CMarkupView::OnHyperlinkNotify)
ON_MESSAGE(1802, &CMarkupView::OnFireHyperlink)
ON_COMMAND(32038, &CMarkupView::OnHyperlinkEstablish)
ON_UPDATE_COMMAND_UI(32038, &CMarkupView::OnUpdateHyperlinkEstablish)
ON_COMMAND(41201, &CMarkupView::OnAttachFile)
ON_UPDATE_COMMAND_UI(41201, &CMarkupView::OnUpdateAttachFile)
ON_COMMAND(32037, &CMarkupView::OnHyperlinkEdit)
ON_UPDATE_COMMAND_UI(32037, &CMarkupView::OnUpdateHyperlinkChange)
ON_COMMAND(32036, &CMarkupView::OnHyperlinkBreak)
ON_UPDATE_COMMAND_UI(32036, &CMarkupView::OnUpdateHyperlinkChange)
ON_COMMAND(32039, &CMarkupView::OnHyperlinkFire)
ON_UPDATE_COMMAND_UI(32039, &CMarkupView::OnUpdateHyperlinkChange)
ON_COMMAND(32042, &CMarkupView::OnHyperlinkList)
ON_UPDATE_COMMAND_UI(32042, &CMarkupView::OnUpdateHyperlinkList)
ON_COMMAND(41218, &CMarkupView::OnAttachmentOpen)
ON_UPDATE_COMMAND_UI(41218, &CMarkupView::OnUpdateAttachment)
ON_COMMAND(41211, &CMarkupView::OnAttachmentOpenInViewer)
ON_UPDATE_COMMAND_UI(41211, &CMarkupView::OnUpdateAttachment)
ON_COMMAND(41216, &CMarkupView::OnAttachmentOpenWithProgram)
ON_UPDATE_COMMAND_UI(41216, &CMarkupView::OnUpdateAttachment)
ON_COMMAND(41206, &CMarkupView::OnAttachmentSaveAs)
ON_UPDATE_COMMAND_UI(41206, &CMarkupView::OnUpdateAttachment)
ON_MESSAGE(MRK_CTLN_TOOLDONE, &CMarkupView::OnToolDone)
ON_MESSAGE(MRK_CTLN_ATTACHMENT, &CMarkupView::OnEntityHover)
ON_MESSAGE(MRK_CTLN_TOOLCANCEL, &CMarkupView::OnToolCancel)
ON_MESSAGE(MRK_CTLN_ATTACHTOMASK, &CMarkupView::OnAttachToMask)
ON_MESSAGE(MRK_CTLN_MEASURE, &CMarkupView::OnMeasureNotify)
ON_MESSAGE(MRK_CTLN_SELCHANGED, &CMarkupView::OnSelChangedNotify)
ON_MESSAGE(MRK_CTLN_ENTITIESCHANGED, &CMarkupView::OnEntitiesChangedNotify)
ON_MESSAGE(MRK_CTLN_SNAP3D, &CMarkupView::OnSnap3DNotify)
ON_MESSAGE(MRK_CTLN_ATTACHMODE, &CMarkupView::OnAttachModeNotify)
ON_MESSAGE(MRK_CTLN_ENTITYMERGED, &CMarkupView::OnEntityMergedNotify)
ON_MESSAGE(MRK_CTLN_ENTITYADDED, &CMarkupView::OnEntityAddedNotify)
ON_MESSAGE(WM_NYX_USERCOORDSYS_CLOSED, &CMarkupView::OnUserCoordSysMessage)
ON_MESSAGE(WM_NYX_SNAP3D, &CMarkupView::OnSnap3DVertex)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// ---- the entity-kind table ------------------------------------------------------------------------

void CMarkupView::LoadEntityKindTable() {
  CMarkupControl* markup = GetMarkupControl();
  // The table is filled once; later calls return at once while it has entries. If the control
  // reported no kinds it stays empty, and the next call tries again.
  if (!markup || !m_entityKinds.empty()) return;
  // With wParam 0 the message answers the number of kinds. The same message with a position plus
  // 25 fills a record, so position 0 is asked for as 25 and position 3 as 28.
  int count = (int)markup->SendMsg(MRK_CTLM_GETENTITYKIND, 0, 0);
  if (count <= 0) return;
  CWinApp* app = AfxGetApp();
  bool oleEnabled = app && app->GetProfileInt("Markup Options", "EnableOLEEntity", 0) != 0;
  int position = 0;
  // The count is asked for again on each pass, so the loop ends early if the control has fewer
  // kinds than at the start.
  for (int i = 0; i < count && i < (int)markup->SendMsg(MRK_CTLM_GETENTITYKIND, 0, 0); ++i) {
    MRK_CtlEntityKind record{};
    markup->SendMsg(MRK_CTLM_GETENTITYKIND, (WPARAM)(i + 25), reinterpret_cast<LPARAM>(&record));
    MarkupEntityKind entry;
    entry.strDisplayName = CopyText(record.szCaption, 80);
    entry.strKindName = CopyText(record.szName, sizeof record.szName);
    entry.nBitmap = record.nBitmap;
    entry.strImageFile = CopyText(record.szImageFile, sizeof record.szImageFile);
    entry.nKind = record.nKind;
    entry.dwFlags = record.dwFlags;
    entry.bShown = (record.dwFlags & MRK_KINDF_HIDDEN) ? 0 : 1;
    if (entry.strKindName == "OLE") {
      // The OLE kind is shown only when the profile switch is on. It stays in the table either
      // way, so its kind number can still be looked up.
      if (!oleEnabled) entry.bShown = 0;
    } else {
      for (const auto& known : kBuiltInKinds)
        if (entry.strKindName == known.name) {
          // A kind the view knows by a code is hidden from the list of further kinds, but stores
          // that code so that MapEntityCode() can find its kind number.
          entry.bShown = 0;
          entry.nViewCode = known.code;
        }
    }
    // Only shown kinds use up a position. With kinds A shown, B hidden and C shown, A gets 0 and C
    // gets 1, so the positions have no gaps.
    if (entry.bShown) entry.nMenuPosition = position++;
    m_entityKinds.push_back(entry);
  }
}

int CMarkupView::MapEntityCode(int code) const {
  // Codes 1025 to 1041 stand for plug-in kinds and need the table; others already are kind numbers
  // and pass through unchanged.
  if (code <= 1024 || code > 1041) return code;
  for (const MarkupEntityKind& entry : m_entityKinds)
    if (entry.nViewCode == code) return entry.nKind;
  // 0 means that no loaded kind has this code. That also holds for each plug-in code before
  // LoadEntityKindTable() has run, so callers must treat 0 as not available.
  return 0;
}

BOOL CMarkupView::IsEntityCodeAvailable(int code) const {
  // The conditional covers the whole test before the question mark. Outside 1026 to 1040 a code is
  // known up to 24, so 24 passes and 25 or 1025 fails; inside, it is known if the table maps it,
  // so 1029, which has no name above, fails.
  bool known = code < 1026 || code > 1040 ? code <= 24 : MapEntityCode(code) != 0;
  CMarkupControl* markup = GetMarkupControl();
  if (!known || !markup || !markup->GetHwnd() || !::IsWindowVisible(markup->GetHwnd())) return FALSE;
  // The active markup takes input only while it is shown.
  if (markup->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0) <= 0 || markup->IsMarkupLocked() || !markup->IsMarkupVisible())
    return FALSE;
  // The cast is needed because IsCurrentLayerOn() is not const. That method only reads from the
  // control.
  return const_cast<CMarkupView*>(this)->IsCurrentLayerOn();
}

// ---- entity tools ---------------------------------------------------------------------------------

BOOL CMarkupView::IsCreatingEntity() const {
  CMarkupControl* markup = GetMarkupControl();
  // The window is tested before the message is sent, so a control without one counts as not
  // creating.
  return markup && markup->HasWindow() && markup->SendMsg(MRK_CTLM_GETMODE, 0, 0) == MRK_MODE_CREATE;
}

BOOL CMarkupView::HasEntityPlugIn(LPCSTR fileName) const { return EntityPlugInLiesIn(ProgramFolder(), fileName); }

// ---- the interface of the markup dialogs ----------------------------------------------------------

int CMarkupView::SetAttachMode(int mode) {
  CMarkupControl* markup = GetMarkupControl();
  // Without a control there is nothing to switch and the request counts as done. 0 is returned
  // only when a mode other than 1 is asked for while no entity is being created.
  if (!markup) return 1;
  if (!IsCreatingEntity() && mode != 1) return 0;
  int32_t old = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<LPARAM>(&old));
  // Leaving here when nothing changes matters: below, the tool may be started again, which would
  // disturb an entity being drawn.
  if (old == mode) return 1;
  // The old mode was read before this line because the choice of tool below depends on the mode
  // being left as well as on the new one.
  markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, mode);
  if (!IsCreatingEntity()) return 1;
  int tool = (int)markup->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0);
  if (old == 1 && (tool == MRK_KIND_TEXT || tool == MRK_KIND_NOTE)) {
    // Text and notes attached in 3D are drawn by the 3D leader.
    if (HasEntityPlugIn(kLeader3DPlugIn)) {
      // The sub-kind remembers what the leader stands in for: 12 for text, 13 for a note. The
      // branch for mode 1 below reads it to start the matching plain tool again.
      StartEntityTool(1040, tool == MRK_KIND_TEXT ? 12 : 13);
    } else {
      ::MessageBeep(MB_ICONEXCLAMATION);
      CString text;
      text.Format(CTranslationUtils::sTranslate("IDS_MSG_UDEDLL_MISSING", "The library %s is missing."),
                  kLeader3DPlugIn);
      AfxMessageBox(text, MB_ICONWARNING);
    }
  } else if (mode == 1 && (m_nToolSubKind == 12 || m_nToolSubKind == 13)) {
    // The way back: once mode 1 is set, a leader started as 12 becomes the text tool and one
    // started as 13 the note tool. Other sub-kinds keep their tool.
    StartEntityTool(m_nToolSubKind == 12 ? MRK_KIND_TEXT : MRK_KIND_NOTE, 0);
  }
  return 1;
}

BOOL CMarkupView::IsCurrentLayerOn() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return TRUE;
  int current = markup->GetCurrentLayer();
  int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
  // An index that names no layer counts as on, as does a missing control, so drawing is refused
  // only for a layer known to be off.
  if (current < 0 || current >= count) return TRUE;
  std::vector<MRK_CtlLayer> layers((size_t)count);
  int read = (int)markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(layers.data()));
  // The control may fill fewer records than were asked for. A current layer at or past that number
  // was not read and counts as on; otherwise its zeroed record would look like a hidden layer.
  return current >= read || layers[(size_t)current].bShown != 0;
}

CWnd* CMarkupView::GetViewWnd() { return this; }

// The const view of this object selects the const overload. A plain call would choose this same
// method again and never end.
CMarkupControl* CMarkupView::GetMarkupControl() { return std::as_const(*this).GetMarkupControl(); }

std::string CMarkupView::GetSymbolFolder() {
  CWinApp* app = AfxGetApp();
  // The folder is read from the profile on each call, so a changed setting takes effect without a
  // new view. The string is empty when nothing is set or there is no application object.
  CString folder = app ? app->GetProfileString("Markup Options", "SYMBOLPATH", "") : CString();
  return (LPCSTR)folder;
}



int CMarkupView::CloseViewToolDialogs() { return CloseToolDialogs(nullptr); }

std::string CMarkupView::GetMarkupName(int index) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  // An index outside the loaded files gives an empty name, so callers can pass -1 or an old index
  // without a test of their own.
  if (!markup || index < 0 || index >= markup->GetFileCount()) return std::string();
  return (LPCSTR)markup->GetMarkupName(index);
}

// The markup tab lives in the view's tree panel, in 2D and 3D alike.
INyxTree* CMarkupView::GetTree() { return GetViewTreePanel(); }

CMrkTree* CMarkupView::GetMarkupTree() {
  // Made at the first request and only once a control exists, so the result can be null and
  // callers must test it. Making one also resets the sorting state of the entity rows, through the
  // constructor of CMrkTree.
  if (!m_pMarkupTree && GetMarkupControl()) m_pMarkupTree = new CMrkTree(this);
  return m_pMarkupTree;
}

void CMarkupView::DestroyMarkupTree() {
  delete m_pMarkupTree;
  // Clearing the pointer lets GetMarkupTree() make a new object later and makes a second call
  // harmless, as deleting null does nothing.
  m_pMarkupTree = nullptr;
}

void CMarkupView::SetTreeFilterStatus(int column, int filtered) {
  if (INyxTree* tree = GetTree()) tree->SetMrkEntTreeAttribFilterStatus(column, filtered != 0);
}

// ---- the right mouse button -----------------------------------------------------------------------

void CMarkupView::OnRButtonDown(UINT flags, CPoint point) {
  if (!GetMarkupControl()) {
    CNyxView::OnRButtonDown(flags, point);
    return;
  }
  // A right click while an entity is drawn ends the tool, nothing else.
  if (IsCreatingEntity()) {
    // Neither the base class nor the measure sheet sees this click, so it cannot also open a menu
    // or end a measurement.
    EndMarkupTool();
    return;
  }
  // The right click that ends a cumulative distance or an area polygon
  // taken for a markup places what was measured as a markup.
  INyxViewDocument* doc = GetViewDocument();
  C2DMeasurePropSheetDlg* sheet = Get2DMeasureSheet();
  const int type = doc ? doc->GetDocType() : 0;
  if ((type == 3 || type == 7) && sheet && sheet->GetSafeHwnd()) {
    // Packs the points, the snap flags and the value into one record for both kinds of
    // measurement. The record is a local, which works because SendMessage returns only after the
    // handler has finished; a posted message would point at a dead object.
    auto place = [&](int kind, const C2DMeasureDlg& page, double value, uint16_t unit) {
      PAN_MeasureAreaRecord record;
      record.points = page.GetCurrentPoints();
      record.snapped = page.GetPointFlags();
      record.area = value;
      record.unit = unit;
      SendMessage(WM_NYX_ADDMEASUREMARKUP, (WPARAM)kind, reinterpret_cast<LPARAM>(&record));
    };
    const int active = sheet->GetActiveIndex();
    if (active == C2DMeasurePropSheetDlg::kDistance && sheet->IsCumulativeDistance()) {
      C2DDistDlg* page = sheet->GetDistancePage();
      // The page's own handler runs first, as it ends the measurement. Only when it takes the
      // click are the points read, and the base class then does not get the click.
      if (page && page->OnRButtonDown(flags, point.x, point.y)) {
        // A distance needs at least two points. With fewer the click is still used up, but no
        // markup is placed.
        if (page->GetCurrentPoints().size() > 1 && page->IsAddToMarkup())
          place(MRK_MEASURE_CUMULATIVE, *page, page->GetSum(), page->GetUnit());
        return;
      }
    } else if (active == C2DMeasurePropSheetDlg::kArea) {
      C2DAreaDlg* page = sheet->GetAreaPage();
      if (page && page->OnRButtonDown(flags, point)) {
        // An area needs at least three points, since two enclose nothing. The page must also be
        // set to make markup entities.
        if (page->GetCurrentPoints().size() > 2 && page->IsMarkupEntityMode())
          place(PAN_MEASURE_RECORD_AREA, *page, page->GetArea(), page->GetAreaUnit());
        return;
      }
    }
  }
  CNyxView::OnRButtonDown(flags, point);
}

void CMarkupView::OnRButtonUp(UINT flags, CPoint point) {
  INyxViewDocument* doc = GetViewDocument();
  // Ends a tool still running at the release for document type 3. Unlike the press, the release
  // goes on to the base class in either case.
  if (doc && doc->GetDocType() == 3 && IsCreatingEntity()) EndMarkupTool();
  CNyxView::OnRButtonUp(flags, point);
}

// ---- object rotate --------------------------------------------------------------------------------

void CMarkupView::OnUpdateObjectRotate(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || !IsCommandAllowed(ui->m_nID)) {
    ui->Enable(FALSE);
    return;
  }
  int32_t rotating = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_ROTATEMODE, reinterpret_cast<LPARAM>(&rotating));
  // The check mark shows the control's mode whether or not the command is enabled, so it is set
  // before the selection is looked at.
  ui->SetCheck(rotating ? 1 : 0);
  std::vector<int32_t> selected = markup->SelectedIds();
  // Starts false for an empty selection, then stays true only while each selected entity can be
  // read and is text. One text and one line together disable the command.
  bool onlyText = !selected.empty();
  for (int32_t id : selected) {
    MRK_CtlEntity entity{};
    entity.nId = id;
    bool found = markup->GetEntity(&entity) != 0;
    onlyText = onlyText && found && entity.nKind == MRK_KIND_TEXT;
    // Each GetEntity() is paired with a PutEntity(), for entities that fail the test too, so the
    // loop must not be left early.
    markup->PutEntity(&entity, 0);
  }
  ui->Enable(onlyText);
}

void CMarkupView::OnObjectRotate() {
  // The update rule is run again because a command can arrive without its menu item having been
  // refreshed. The rule fails without a control, so the pointer below can be used untested. The
  // cast is needed because IsCommandEnabled() takes a member of the base class.
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateObjectRotate),
                        ID_MARKUP_OBJECT_ROTATE))
    return;
  CMarkupControl* markup = GetMarkupControl();
  int32_t rotating = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_ROTATEMODE, reinterpret_cast<LPARAM>(&rotating));
  // The mode read just before is turned round, so the same command switches rotating on and off.
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_ROTATEMODE, rotating ? 0 : 1);
}

// ---- hooks that report markups --------------------------------------------------------------------

void CMarkupView::GetMarkupNames(std::vector<std::string>& names) {
  names.clear();
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  // The list holds full paths, one for each loaded file in index order, while GetMarkupName()
  // gives a single name by index. With no control it comes back empty, as it was cleared first.
  for (int i = 0; markup && i < markup->GetFileCount(); ++i)
    names.push_back((LPCSTR)markup->GetMarkupAt(i)->GetFullPath());
}

void CMarkupView::SaveTreeTabPositions() {
  if (INyxTree* tree = GetViewTreePanel()) tree->SaveTabPositions(TREE_ALL);
}
