// The toolbar builder: the eighteen toolbars made through the GUI factory,
// their button lists, plug-in markup entity commands, showing and hiding by
// mode, restoring saved toolbars and the customisation catalogue.
#include <IPanApp.h>
#include <NyxGuiFactory.h>
#include <NyxToolbarImages.h>
#include <NyxToolbars.h>
#include <bcgp.h>
#include <uilang.h>

#include <cstring>

// Builds the toolbars in stages and then switches them by mode. Create makes the catalogue
// definitions and categories first, then the toolbars, then the command lists, and each list is
// copied into its bar by FillToolbar. Toolbars are numbered from 1, and the same number selects
// the row in kToolbars, the bar in m_bars and the list in m_lists. The Show functions pick bars by
// mode, view and saved settings, with m_nMode remembering the mode last shown. RestoreButtons
// repairs bars that came back from saved state, and Release undoes the whole construction.
IMPLEMENT_DYNAMIC(CNyxToolbars, CObject)

namespace {

constexpr DWORD kToolbarStyle = 0x50402834;
constexpr DWORD kAllSides = 0xF000;
constexpr DWORD kLeftSide = 0x1000;

// One row per toolbar, found at number minus 1. The last row has no title and serves only for its
// id: CreateImageToolbar reads it directly, and kCreationOrder leaves out 18, so its null key
// never reaches the translation.
struct ToolbarDef {
  const char* key;      // null: no title
  const char* english;
  UINT id;
  DWORD sides;
  bool hidden;          // hidden right after creation
};

// Toolbars 1 to 18.
const ToolbarDef kToolbars[CNyxToolbars::kToolbarCount] = {
    {"TOOLBAR_VIEW_MODE_MAIN", "View Mode Main", 59492, kAllSides, false},
    {"TOOLBAR_VIEW_MODE_AUX", "View Mode Auxiliary", 59493, kAllSides, true},
    {"TOOLBAR_VIEW_ECAD_MAIN", "View ECAD Main", 59515, kAllSides, false},
    {"TOOLBAR_VIEW_ECAD_AUX", "View Ecad Auxiliary", 59516, kAllSides, false},
    {"TOOLBAR_VIEW_3DMODE_MAIN", "3D View Mode Main", 59500, kAllSides, false},
    {"TOOLBAR_VIEW_3DMODE_AUX", "3D View Mode Auxiliary", 59501, kAllSides, true},
    {"TOOLBAR_COM_MODE_MAIN", "Compare Mode Main", 59494, kAllSides, false},
    {"TOOLBAR_COM_MODE_AUX", "Compare Mode Auxiliary", 59495, kAllSides, true},
    {"TOOLBAR_3D_COM_MODE_MAIN", "3D Compare Mode Main", 59518, kAllSides, false},
    {"TOOLBAR_THUMB_MODE", "Thumb Mode", 59499, kAllSides, false},
    {"TOOLBAR_PDF_MODE", "PDF Mode", 59505, kAllSides, false},
    {"TOOLBAR_MARKUP_MODE_MAIN", "Markup Mode Main", 59496, kAllSides, true},
    {"TOOLBAR_MARKUP_MODE_ACCESS", "Markup Mode Accesss", 59497, kAllSides, false},
    {"TOOLBAR_MARKUP_MODE_ENTITIES", "Markup Mode Entities", 59498, kLeftSide, false},
    {"TOOLBAR_MARKUP_3DMODE_MAIN", "3D Markup Mode Main", 59502, kAllSides, false},
    {"TOOLBAR_MARKUP_3DMODE_ACCESS", "3D Markup Mode Access", 59503, kAllSides, false},
    {"TOOLBAR_MARKUP_3DMODE_ENTITIES", "3D Markup Mode Entities", 59504, kLeftSide, false},
    {nullptr, nullptr, 59519, 0, true},
};

// Creation order after the image toolbar.
const int kCreationOrder[] = {1, 2, 3, 4, 7, 9, 8, 5, 6, 15, 16, 17, 12, 13, 14, 10, 11};

// Combo definitions in the order saved toolbars get their combos back.
const int kRestoreCombos[] = {36501, 36505, 36504, 36503, 36502, 36506};

// A plug-in command's id is the base plus the record's index: index 3 gives 32183 in 2D and 32238
// in 3D. The bases are 55 apart, so 2D ids stay below the 3D range for indexes under 55.
constexpr int kPlugin2DBase = 32180;
constexpr int kPlugin3DBase = 32235;
constexpr int kAnchor2D = 40029;  // "ID_ENTITIES_OLE"
constexpr int kAnchor3D = 32014;  // "ID_ENTITIES_NOTE"

// Shared by all CNyxToolbars objects and not deleted here. It may be null, so users of GetHost
// have to test it.
INyxToolbarHost* g_pHost = nullptr;

int ProfileInt(LPCSTR key) {
  CWinApp* app = AfxGetApp();
  // A setting that was never saved counts as 1, so toolbars are shown until one is switched off.
  return app ? app->GetProfileInt("Toolbars", key, 1) : 1;
}

}  // namespace

void CNyxToolbars::SetHost(INyxToolbarHost* host) { g_pHost = host; }
INyxToolbarHost* CNyxToolbars::GetHost() { return g_pHost; }

CNyxToolbars::CNyxToolbars(CFrameWnd* owner, CFrameWnd* caller) : m_pOwner(owner), m_pCaller(caller) {}

// Release clears what it destroys, so an earlier explicit call does no harm here.
CNyxToolbars::~CNyxToolbars() { Release(); }

INyxGuiFactory* CNyxToolbars::Factory() const {
  IPanApp* app = GetPanApp();
  return app ? app->GetGuiFactory() : nullptr;
}

CView* CNyxToolbars::ActiveView() const {
  if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return nullptr;
  // In an MDI frame this is the active child, and in other frames the frame itself.
  CFrameWnd* frame = m_pOwner->GetActiveFrame();
  return frame ? frame->GetActiveView() : nullptr;
}

// Numbers outside 1 to kToolbarCount give null, the same answer as for a toolbar not created yet.
INyxToolBar* CNyxToolbars::GetToolbar(int n) const { return n >= 1 && n <= kToolbarCount ? m_bars[n - 1] : nullptr; }

CWnd* CNyxToolbars::GetToolbarWnd(int n) const {
  INyxToolBar* bar = GetToolbar(n);
  return bar ? bar->GetWnd() : nullptr;
}

const CNyxCmdDefList* CNyxToolbars::GetList(int n) const {
  return n >= 1 && n <= kToolbarCount ? m_lists[n - 1].get() : nullptr;
}

// place counts from 0, unlike the toolbar numbers. 0 means a place out of range or one with no
// plug-in.
int CNyxToolbars::GetPluginCommand(int place, bool is3D) const {
  if (place < 0 || place >= kPluginPlaces) return 0;
  const auto& p = is3D ? m_plugins3D[place] : m_plugins2D[place];
  return p ? p->m_nID : 0;
}

// ---- creation ----------------------------------------------------------------------

int CNyxToolbars::Create() {
  // The order matters: the image toolbar copies the categories and looks up definitions while the
  // toolbars are being made, so both must exist by then. A failed step stops the rest.
  if (!CreateDefinitions() || !CreateCategories() || !CreateToolbars()) return 0;
  BuildAllLists();
  return 1;
}

int CNyxToolbars::CreateDefinitions() { return m_catalogue.CreateDefinitions(); }

int CNyxToolbars::CreateCategories() { return m_catalogue.CreateCategories(); }

int CNyxToolbars::CreateToolbars() {
  // This counts as success. The lists are still built afterwards, and FillToolbar returns early
  // for each missing bar.
  if (!Factory()) return 1;  // no toolbars at all
  // The image toolbar comes first because it resets and reloads the image set shared by the
  // toolkit's toolbars.
  if (!CreateImageToolbar()) return 0;
  for (int n : kCreationOrder) {
    const ToolbarDef& d = kToolbars[n - 1];
    CString title = CTranslationUtils::sTranslate(d.key, d.english);
    INyxToolBar* bar = Factory()->CreateToolBar(m_pOwner, kToolbarStyle, d.id, title);
    // Bars made before the failure stay in m_bars, where Release finds them.
    if (!bar) return 0;
    m_bars[n - 1] = bar;
    bar->EnableDocking(d.sides);
    bar->Dock(TRUE);
    // The factory is given one style for all bars, so those that start hidden are hidden after
    // docking.
    if (d.hidden) bar->Show(0);
  }
  return 1;
}

int CNyxToolbars::CreateImageToolbar() {
  INyxToolBar* bar = Factory()->CreateToolBar(m_pOwner, kToolbarStyle, kToolbars[kImages - 1].id, "");
  if (!bar) return 0;
  m_bars[kImages - 1] = bar;
  bar->SetSizes(31, 30, 24, 24);
  bar->SetLargeImageRatio(1.3);
  // The old images are dropped and the size is set before any bitmap is loaded, since the shared
  // image list cuts its bitmaps by that size.
  CBCGPToolBar::ResetAllImages();
  CBCGPToolBar::GetImages()->SetImageSize(CSize(24, 24));
  NyxRegisterBitmaps();
  int count = 0;
  const NyxToolbarImageEntry* table = GetToolbarImageTable(&count);
  // A single bitmap that cannot be loaded fails the whole creation. The bar is already in m_bars
  // at that point.
  for (int i = 0; i < count; ++i)
    if (!bar->SetImageResource(INyxToolBar::kRegular, table[i].bitmap)) return 0;
  FillImageToolbar();
  bar->Show(0);
  return 1;
}

// The image toolbar: every category entry and command of the catalogue, the
// drop-down lists and the commands only menus show, so that the toolkit
// knows the image of each.
int CNyxToolbars::FillImageToolbar() {
  CNyxCmdDefList* list = NewList(kImages);
  if (!list) return 0;
  const CNyxCmdDefList& categories = m_catalogue.GetCategories();
  for (int i = 0; i < categories.GetSize(); ++i) list->Append(*categories.GetAt(i));
  // These four lists are members that outlive the call, so they are emptied first; otherwise a
  // second fill would double their entries.
  m_lineColors.RemoveAll();
  AddIds(m_lineColors, {32314, 32315, 32300, 32301, 32302, 32303, 32304, 32305, 32306, 32307, 32308, 32309, 32310,
                        32311, 32312, 32313});
  m_fillColors.RemoveAll();
  AddIds(m_fillColors, {32332, 32330, 32331, 32316, 32317, 32318, 32319, 32320, 32321, 32322, 32323, 32324, 32325,
                        32326, 32327, 32328, 32329});
  m_fillTypes.RemoveAll();
  AddIds(m_fillTypes, {32333, 32334, 32335});
  m_renderModes.RemoveAll();
  AddIds(m_renderModes, {41006, 41007, 41008, 41009, 41010, 41140, 41164, 41165});
  for (const CNyxCmdDefList* drop : {&m_lineColors, &m_fillColors, &m_fillTypes, &m_renderModes})
    for (int i = 0; i < drop->GetSize(); ++i) list->Append(*drop->GetAt(i));
  // Commands of menus only, with their own image or another command's.
  const struct {
    int id, imageOf;
  } menuOnly[] = {{57666, 0},     {57637, 0},     {41103, 0},     {41005, 0},     {41282, 0},     {41283, 0},
                  {41077, 0},     {41078, 0},     {41080, 0},     {41151, 0},     {63330, 41035}, {63328, 63317},
                  {63331, 41036}, {63333, 63319}, {63329, 41051}, {63332, 41034}, {41298, 0},     {41155, 0},
                  {41013, 0},     {41017, 0},     {41014, 0},     {41015, 0},     {41016, 0},     {41018, 0},
                  {41019, 0},     {41072, 32109}, {40030, 0}};
  for (const auto& m : menuOnly) {
    // Only a command with no borrowed image is taken over as defined. One that is missing from the
    // catalogue goes on below and gets an image command under its own number.
    if (const CNyxCmdDef* def = m_catalogue.Find(m.id); def && !m.imageOf) {
      list->Append(*def);
      continue;
    }
    // For {63330, 41035} the bitmap starts as 41035. If the catalogue holds 41035 with a bitmap
    // image, that image's number replaces it; otherwise 41035 itself is used.
    int bitmap = m.imageOf ? m.imageOf : m.id;
    if (const CNyxCmdDef* other = m.imageOf ? m_catalogue.Find(m.imageOf) : nullptr;
        other && other->m_image.m_nKind == CNyxBmpSrc::kBitmap)
      bitmap = other->m_image.m_nBitmap;
    list->Append(CNyxCmdCatalogue::MakeImageCommand(m.id, bitmap));
  }
  FillToolbar(kImages);
  // The toolkit learns the image of every command it may show.
  const CNyxCmdDefList& all = m_catalogue.GetDefinitions();
  for (int i = 0; i < all.GetSize(); ++i)
    if (const CNyxCmdDef* d = all.GetAt(i); d->IsCommand() && d->GetImageIndex() >= 0)
      CBCGPToolBar::SetCommandImage(d->m_nID, d->GetImageIndex());
  // The second pass reaches the image commands made above, which need not be among the catalogue
  // definitions.
  for (int i = 0; i < list->GetSize(); ++i)
    if (const CNyxCmdDef* d = list->GetAt(i); d->IsCommand() && d->GetImageIndex() >= 0)
      CBCGPToolBar::SetCommandImage(d->m_nID, d->GetImageIndex());
  return 1;
}

// Replaces the list of toolbar n and destroys the former one, so pointers from an earlier GetList
// or NewList are invalid afterwards. n must be in range; it is not tested here.
CNyxCmdDefList* CNyxToolbars::NewList(int n) {
  m_lists[n - 1] = std::make_unique<CNyxCmdDefList>();
  return m_lists[n - 1].get();
}

// Id 0 stands for a separator in the id lists. An id unknown to the catalogue is left out
// silently, so a list can be shorter than the ids written for it.
void CNyxToolbars::Add(CNyxCmdDefList& list, int id) {
  if (id == 0) {
    list.Append(m_catalogue.GetSeparator());
    return;
  }
  if (const CNyxCmdDef* def = m_catalogue.Find(id)) list.Append(*def);
}

void CNyxToolbars::AddIds(CNyxCmdDefList& list, std::initializer_list<int> ids) {
  for (int id : ids) Add(list, id);
}

void CNyxToolbars::FillToolbar(int n) {
  INyxToolBar* bar = GetToolbar(n);
  const CNyxCmdDefList* list = GetList(n);
  if (!bar) return;
  // Clearing comes before the list test, so a toolbar without a list ends up empty. It also lets
  // the function be called again without doubling buttons.
  bar->RemoveAllButtons();
  if (!list) return;
  INyxToolbarHost* host = GetHost();
  HMENU popupMenu = host && m_pOwner ? host->GetToolbarPopupMenu(m_pOwner) : nullptr;
  for (int i = 0; i < list->GetSize(); ++i) {
    const CNyxCmdDef* d = list->GetAt(i);
    if (!d) continue;
    // Separators are recognised by their id and must be sorted out before the class tests below.
    if (d->m_nID == 0) {
      bar->InsertSeparator(-1);
    } else if (d->IsCombo()) {
      bar->InsertComboButton(d->m_nID, d->GetImageIndex(), d->m_ctl.m_dwStyle, d->m_ctl.m_nWidth, d->m_ctl.m_strClass, -1);
    } else if (d->IsCommand() && IsMenuButtonCommand(d->m_nID) && m_pOwner) {
      // Without a popup menu from the host the button is still inserted, with a null drop-down.
      HMENU popup = popupMenu ? ::GetSubMenu(popupMenu, GetMenuButtonPopup(d->m_nID)) : nullptr;
      int at = bar->InsertMenuButton(d->m_nID, d->GetImageIndex(), popup, nullptr, FALSE, -1);
      // The default command can only be set on the button once it is in the bar, and at is
      // negative if the insertion failed.
      if (UINT def = GetMenuButtonDefault(d->m_nID); def && at >= 0)
        if (auto* b = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar->GetButton(at))) b->SetDefaultCommand(def);
    } else {
      bar->InsertButton((UINT)d->m_nID, d->GetImageIndex(), nullptr, FALSE, -1);
    }
  }
}

// ---- lists -------------------------------------------------------------------------

void CNyxToolbars::BuildAllLists() {
  BuildViewLists();
  BuildCompareLists();
  BuildPdfList();
  BuildThumbnailList();
  // These lists depend on the active view, which is found through the owner frame. view may still
  // be null, and the builders then use their general form.
  if (m_pOwner) {
    CView* view = ActiveView();
    // The 2D markup lists must precede the 3D ones, which refill the shared kMarkupProps toolbar
    // from the list made here.
    BuildMarkupLists(view);
    Build3DViewLists(view);
    Build3DMarkupLists(view);
  }
}

void CNyxToolbars::BuildViewLists() {
  CNyxCmdDefList* main = NewList(kViewMain);
  AddIds(*main, {57601, 32027, 40038, 41326, 0, 57607, 57609, 32022, 0, 32097, 32096, 32095, 0, 32004, 0, 32098,
                 36510, 36511, 0, 36508, 32110, 32082, 0, 32094, 32083, 0, 63316});
  CNyxCmdDefList* ecad = NewList(kEcadMain);
  AddIds(*ecad, {57601, 32027, 40038, 41326, 0, 57607, 57609, 32022, 0, 32097, 32096, 32095, 0, 41301, 0, 32098,
                 36510, 36511, 0, 36508, 32110, 32082, 0, 32094, 36502, 32083, 41102, 0, 63306, 63316});
  // The two auxiliary lists are made together and only once, so testing one of them covers both.
  // The main lists are rebuilt on every call.
  if (!GetList(kViewAux)) {
    AddIds(*NewList(kViewAux), {32097, 32096, 32095, 0, 32100, 32101, 0, 32082, 40001, 40002, 0});
    AddIds(*NewList(kEcadAux), {32097, 32096, 32095, 0, 32084, 32085, 0, 32082, 40001, 40002, 0});
  }
  for (int n : {kViewMain, kViewAux, kEcadMain, kEcadAux}) FillToolbar(n);
}

void CNyxToolbars::BuildCompareLists() {
  // One test guards all three lists. The bars are refilled each time all the same, which brings
  // back buttons that were removed.
  if (!GetList(kCompareMain)) {
    AddIds(*NewList(kCompareMain), {57601, 0, 57607, 57609, 0, 32097, 32096, 32095, 0, 32005, 0, 36510, 36511, 0,
                                    36508, 32110, 0, 32094, 32083, 40034, 0, 63317, 0, 32437});
    AddIds(*NewList(k3DCompareMain), {57601, 41326, 0, 57607, 57609, 0, 32097, 32096, 32095, 0, 41041, 0, 32098,
                                      41004, 0, 36509, 32110, 63316, 0, 32437});
    AddIds(*NewList(kCompareAux), {32097, 32096, 32095, 0, 32100, 32101, 0});
  }
  for (int n : {kCompareMain, k3DCompareMain, kCompareAux}) FillToolbar(n);
}

void CNyxToolbars::BuildPdfList() {
  if (!GetList(kPdf))
    AddIds(*NewList(kPdf), {40081, 0, 40063, 40064, 40065, 0, 40066, 40067, 40068, 0, 40078, 40079, 0, 40072, 40073,
                            40074, 40075, 0, 40076, 40077, 0, 40069, 40070, 40071, 0, 40080});
  FillToolbar(kPdf);
}

void CNyxToolbars::BuildThumbnailList() {
  if (!GetList(kThumbnails)) AddIds(*NewList(kThumbnails), {22785, 22772, 0, 22789, 22788, 0, 22786});
  FillToolbar(kThumbnails);
}

void CNyxToolbars::Build3DViewLists(CView* view) {
  AddIds(*NewList(k3DViewMain),
         {57601, 32027, 40038, 41326, 0, 57607, 57609, 41071, 0, 32097, 32096, 32095, 0, 41173, 0, 32098, 36516, 0,
          36509, 32110, 0, 41152, 0, 41011, 41053, 41064, 41025, 41024, 0, 36517, 0, 63306, 63316});
  CNyxCmdDefList* aux = NewList(k3DViewAux);
  AddIds(*aux, {0, 41039, 41040});
  INyxToolbarHost* host = GetHost();
  // Command 41025 is left out only for a view the host knows to be a 3D compare view. With no host
  // or no view it is added.
  if (!(host && view && host->Is3DCompareView(view))) AddIds(*aux, {0, 41025});
  FillToolbar(k3DViewMain);
  FillToolbar(k3DViewAux);
}

void CNyxToolbars::MakePluginCommands(CView* view, bool is3D) {
  auto& places = is3D ? m_plugins3D : m_plugins2D;
  INyxToolbarHost* host = GetHost();
  // A filled first place means the plug-ins were already collected, so later calls with another
  // view keep them. 2D and 3D are tracked separately.
  if (places[0] || !host || !view || !host->IsMarkupView(view)) return;
  int next = 0;
  NyxEntityPluginRecord record;
  // n numbers the host's records from 1, while next counts only those accepted. The loop ends when
  // the places are full or the host has no further record.
  for (int n = 1; next < kPluginPlaces && host->GetEntityPluginRecord(view, n, &record); ++n) {
    if (!record.present || !record.imageRef) continue;
    // Bit 2 marks 3D and bit 1 marks 2D, and a record with neither counts as 2D. Flags 0 and 1 fit
    // only 2D, 2 fits only 3D, and 3 fits both.
    bool fits = is3D ? (record.flags & 2) != 0 : ((record.flags & 1) != 0 || (record.flags & 2) == 0);
    if (!fits) continue;
    CNyxBmpSrc image(record.imageRef, 0, 24);
    image.m_strFile = record.imageFile;
    CNyxCtl control(0, 0, "CObjBitmapButton", "", 0);
    places[next] = std::make_unique<CNyxCmdDef>((is3D ? kPlugin3DBase : kPlugin2DBase) + record.index, image, control);
    CNyxCmdDefList& categories = m_catalogue.GetCategories();
    // The anchor is looked up anew for each plug-in and the copy goes directly behind it, so later
    // ones stand before earlier ones: A then B gives anchor, B, A. Without the anchor the plug-in
    // still has its place but no category entry.
    int anchor = categories.FindCommand(is3D ? kAnchor3D : kAnchor2D);
    if (anchor >= 0) categories.InsertCopyAt(anchor + 1, *places[next]);
    ++next;
  }
}

void CNyxToolbars::BuildMarkupLists(CView* view) {
  MakePluginCommands(view, false);
  INyxToolbarHost* host = GetHost();
  // The extra commands need a markup view on an ECAD document whose type is kModeMarkup, so the
  // main list is rebuilt for each view instead of being kept.
  bool ecadMarkup = host && view && host->IsMarkupView(view) && host->IsEcadDocument(view) &&
                    host->GetDocType(view) == kModeMarkup;
  CNyxCmdDefList* main = NewList(kMarkupMain);
  AddIds(*main, {32048, 0, 32438});
  if (ecadMarkup) AddIds(*main, {0, 63306});
  AddIds(*main, {0, 32114, 32115, 32113, 32110, 0, 0, 32097, 32096, 32095});
  if (ecadMarkup) AddIds(*main, {32094, 0, 41302, 0, 41309, 41301, 41310, 41101});
  if (!GetList(kMarkupProps))
    AddIds(*NewList(kMarkupProps), {32049, 32052, 0, 32439, 0, 32048, 36503, 0, 32401, 32402, 32403, 36501, 36505, 0,
                                    32408, 32407, 35500, 32404, 32405, 32406, 0, 0, 32037});
  CNyxCmdDefList* entities = NewList(kMarkupEntities);
  AddIds(*entities, {32046, 0, 61283, 63325, 0, 32017, 32013, 32014, 32012, 36513, 36512, 0, 41201, 32038, 0, 41157,
                     32016, 32436, 0});
  // Places are filled from the front and unused ones stay null. The list gets copies, so it does
  // not depend on the plug-in objects.
  for (const auto& p : m_plugins2D)
    if (p) entities->Append(*p);
  for (int n : {kMarkupMain, kMarkupProps, kMarkupEntities}) FillToolbar(n);
}

void CNyxToolbars::Build3DMarkupLists(CView* view) {
  MakePluginCommands(view, true);
  if (!GetList(k3DMarkupMain)) {
    AddIds(*NewList(k3DMarkupMain), {32048, 0, 32438, 0, 63306, 0, 41041, 0, 32110, 32109, 41003, 41002, 41004,
                                     32098, 41152, 41011, 41012, 41326, 0, 41146, 41024, 41056, 41145, 41173, 41027,
                                     41143, 36506});
    AddIds(*NewList(k3DMarkupProps), {0, 0, 32401, 32402, 32403, 0, 32407, 0, 32408, 0, 35500, 0, 32404, 0, 32405,
                                      0, 32406});
  }
  CNyxCmdDefList* entities = NewList(k3DMarkupEntities);
  AddIds(*entities, {32046, 0, 61283, 0, 63326, 0, 32002, 32014, 0, 41201, 32038, 0, 41157, 32016, 32436, 0});
  for (const auto& p : m_plugins3D)
    if (p) entities->Append(*p);
  // kMarkupProps serves both 2D and 3D markup, so it is refilled here too. Its list comes from
  // BuildMarkupLists; without that list this call would empty the bar.
  for (int n : {k3DMarkupMain, k3DMarkupProps, k3DMarkupEntities, kMarkupProps}) FillToolbar(n);
}

// ---- showing by mode --------------------------------------------------------------------

void CNyxToolbars::ShowBy(int n, int show, LPCSTR key) {
  // The caller's show value is passed on unchanged, not reduced to 1. A setting of 0 hides the bar
  // even when the mode asks for it.
  if (INyxToolBar* bar = GetToolbar(n)) bar->Show(show && ProfileInt(key) ? show : 0);
}

void CNyxToolbars::Hide(int n) {
  if (INyxToolBar* bar = GetToolbar(n)) bar->Show(0);
}

int CNyxToolbars::ShowViewToolbars(int show, int) {
  if (!GetToolbar(kViewMain) || !GetToolbar(kViewAux) || !GetToolbar(kEcadMain) || !GetToolbar(kEcadAux)) return 0;
  // The mode is recorded only when showing. Hiding leaves it alone, so a mode that has already
  // taken over is not overwritten.
  if (show) m_nMode = kModeView;
  INyxToolbarHost* host = GetHost();
  CView* view = ActiveView();
  bool ecad = host && view && host->IsEcadDocument(view);
  ShowBy(ecad ? kEcadMain : kViewMain, show, "VM_MAIN");
  // The main bar of the other document kind is hidden whatever show is, so changing between ECAD
  // and other documents never leaves both visible.
  Hide(ecad ? kViewMain : kEcadMain);
  Hide(kViewAux);
  Hide(kEcadAux);
  return 1;
}

int CNyxToolbars::ShowPlainViewToolbars(int show, int) {
  if (!GetToolbar(kViewMain) || !GetToolbar(kViewAux)) return 0;
  if (show) m_nMode = kModePlainView;
  ShowBy(kViewMain, show, "VM_MAIN");
  Hide(kViewAux);
  return 1;
}

int CNyxToolbars::ShowCompareToolbars(int show, int) {
  if (!GetToolbar(kCompareMain) || !GetToolbar(kCompareAux) || !GetToolbar(k3DCompareMain)) return 0;
  if (show) m_nMode = kModeCompare;
  INyxToolbarHost* host = GetHost();
  CView* view = ActiveView();
  // Without a host or an active view the 2D compare bar is used.
  bool threeD = host && view && host->Is3DCompareView(view);
  ShowBy(threeD ? k3DCompareMain : kCompareMain, show, "COM_MAIN");
  Hide(threeD ? kCompareMain : k3DCompareMain);
  Hide(kCompareAux);
  return 1;
}

int CNyxToolbars::Show3DViewToolbars(int show, int) {
  if (!GetToolbar(k3DViewMain) || !GetToolbar(k3DViewAux)) return 0;
  if (show) m_nMode = kMode3DView;
  ShowBy(k3DViewMain, show, "3DVIEW_MAIN");
  Hide(k3DViewAux);
  return 1;
}

int CNyxToolbars::ShowMarkupToolbars(int show, int) {
  if (!GetToolbar(kMarkupMain) || !GetToolbar(kMarkupProps) || !GetToolbar(kMarkupEntities)) return 0;
  if (show) m_nMode = kModeMarkup;
  bool none = !show || (!ProfileInt("MM_MAIN") && !ProfileInt("MM_ENT") && !ProfileInt("MM_PROPS"));
  if (none) {
    Hide(kMarkupMain);
    Hide(kMarkupEntities);
    // The property bar is shared with 3D markup. If Show3DMarkupToolbars(1) ran first, m_nMode is
    // already kMode3DMarkup and the bar stays. In the opposite order it is hidden here and shown
    // again by the 3D call.
    if (m_nMode != kMode3DMarkup) Hide(kMarkupProps);
    return 1;
  }
  ShowBy(kMarkupProps, show, "MM_PROPS");
  ShowBy(kMarkupEntities, show, "MM_ENT");
  Hide(kMarkupMain);
  return 1;
}

int CNyxToolbars::Show3DMarkupToolbars(int show, int) {
  if (!GetToolbar(kMarkupProps) || !GetToolbar(k3DMarkupMain) || !GetToolbar(k3DMarkupProps) ||
      !GetToolbar(k3DMarkupEntities))
    return 0;
  if (show) m_nMode = kMode3DMarkup;
  bool none = !show || (!ProfileInt("MM_MAIN") && !ProfileInt("MM_ENT") && !ProfileInt("MM_PROPS"));
  if (none) {
    Hide(k3DMarkupMain);
    Hide(k3DMarkupProps);
    Hide(k3DMarkupEntities);
    // The counterpart of the test in ShowMarkupToolbars: the shared property bar stays when 2D
    // markup has already become the current mode.
    if (m_nMode != kModeMarkup) Hide(kMarkupProps);
    return 1;
  }
  ShowBy(kMarkupProps, show, "MM_PROPS");
  ShowBy(k3DMarkupEntities, show, "MM_ENT");
  Hide(k3DMarkupMain);
  Hide(k3DMarkupProps);
  return 1;
}

int CNyxToolbars::ShowThumbnailToolbar(int show, int) {
  if (!GetToolbar(kThumbnails)) return 0;
  if (show) m_nMode = kModeThumbnail;
  ShowBy(kThumbnails, show, "TM_MAIN");
  return 1;
}

int CNyxToolbars::ShowPdfToolbar(int show, int) {
  if (!GetToolbar(kPdf)) return 0;
  // Unlike the other Show functions this one leaves m_nMode alone, so the PDF bar can appear
  // beside the bars of the current mode.
  ShowBy(kPdf, show, "PDF_MAIN");
  return 1;
}

// ---- after the toolkit ----------------------------------------------------------------

// Saved toolbars come back with plain buttons: combos and drop-down buttons
// are made again in their places.
void CNyxToolbars::RestoreButtons(int n) {
  INyxToolBar* bar = GetToolbar(n);
  CWnd* wnd = bar ? bar->GetWnd() : nullptr;
  auto* tb = wnd ? DYNAMIC_DOWNCAST(CBCGPToolBar, wnd) : nullptr;
  if (!tb) return;
  for (int id : kRestoreCombos) {
    const CNyxCmdDef* d = m_catalogue.Find(id);
    if (!d) continue;
    // The same command may occur several times on a bar. The search goes on at i + 1, which stays
    // correct because each replacement goes back into the index it was taken from.
    for (int i = tb->CommandToIndex(id); i >= 0; i = tb->CommandToIndex(id, i + 1)) {
      // Buttons that are already combos are kept, so a repeated call changes nothing for them.
      if (DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, tb->GetButton(i))) continue;
      bar->RemoveButtonAt(i);
      bar->InsertComboButton(id, d->GetImageIndex(), d->m_ctl.m_dwStyle, d->m_ctl.m_nWidth, d->m_ctl.m_strClass, i);
    }
  }
  INyxToolbarHost* host = GetHost();
  HMENU popupMenu = host && m_pOwner ? host->GetToolbarPopupMenu(m_pOwner) : nullptr;
  int count = 0;
  const UINT* menuButtons = GetMenuButtonCommands(&count);
  for (int k = 0; k < count; ++k) {
    UINT id = menuButtons[k];
    for (int i = tb->CommandToIndex(id); i >= 0; i = tb->CommandToIndex(id, i + 1)) {
      if (DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, tb->GetButton(i))) continue;
      // The image has to be read before the removal, after which index i refers to a different
      // button.
      int image = tb->GetButton(i)->GetImage();
      HMENU popup = popupMenu ? ::GetSubMenu(popupMenu, GetMenuButtonPopup(id)) : nullptr;
      bar->RemoveButtonAt(i);
      bar->InsertMenuButton(id, image, popup, nullptr, FALSE, i);
      if (UINT def = GetMenuButtonDefault(id))
        if (auto* b = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, tb->GetButton(i))) b->SetDefaultCommand(def);
    }
  }
}

int CNyxToolbars::RestoreToolbarControls(CView* view) {
  // The buttons have to be restored on all bars before the updates below, because those find only
  // real combo buttons and would pass over plain ones.
  for (int n = 1; n <= kToolbarCount; ++n) RestoreButtons(n);
  INyxToolbarHost* host = GetHost();
  if (!host || !view) return 1;
  int type = host->GetDocType(view);
  // Type 7 is in both tests, so it gets the UCS combo as well as the markup, font and layer
  // combos.
  if (type == 6 || type == 7 || type == 8) UpdateUcsCombo(view);
  if (host->IsEcadDocument(view)) host->UpdateLayerSetCombo(view);
  if (type == 3 || type == 7) UpdateFromMarkup(host->GetMarkupControl(view), view);
  return 1;
}

void CNyxToolbars::RelayoutVisibleToolbars() {
  // Stops before the image toolbar, which only supplies images and is kept hidden.
  for (int n = 1; n < kImages; ++n)
    if (INyxToolBar* bar = GetToolbar(n); bar && bar->IsVisible()) bar->AdjustLayout();
}

// The bars send their commands to their owner window, so this redirects them to the given frame. A
// null frame makes IdleUpdate fall back to m_pOwner.
void CNyxToolbars::BindFrame(CFrameWnd* frame) {
  m_pBound = frame;
  for (int n = 1; n <= kToolbarCount; ++n)
    if (CWnd* w = GetToolbarWnd(n)) w->SetOwner(frame);
}

void CNyxToolbars::IdleUpdate() {
  CFrameWnd* target = m_pBound ? m_pBound : m_pOwner;
  if (!target || !target->GetSafeHwnd()) return;
  for (int n = 1; n <= kToolbarCount; ++n) {
    INyxToolBar* bar = GetToolbar(n);
    if (!bar || !bar->IsVisible()) continue;
    // TRUE disables the buttons whose command has no handler in the target frame. Hidden bars are
    // skipped to save that work.
    if (auto* wnd = dynamic_cast<CControlBar*>(bar->GetWnd())) wnd->OnUpdateCmdUI(target, TRUE);
  }
}

void CNyxToolbars::ResetMenuButtonDefaults() {
  int count = 0;
  const UINT* ids = GetMenuButtonCommands(&count);
  // Puts the defaults back on the four main and entity bars of markup; menu buttons elsewhere keep
  // theirs. Commands without a default are passed over.
  for (int k = 0; k < count; ++k)
    if (UINT def = GetMenuButtonDefault(ids[k]))
      for (int n : {kMarkupMain, kMarkupEntities, k3DMarkupMain, k3DMarkupEntities})
        if (INyxToolBar* bar = GetToolbar(n)) bar->SetMenuButtonDefault(ids[k], def);
}

// The category list goes into the toolkit's customisation catalogue, each
// command under the category entry before it: combos as combo buttons,
// menu-button commands with their drop-down popup, the others plain.
int CNyxToolbars::RegisterCommands() {
  // Plug-in commands are placed in the category list by the markup list builders, so they are
  // registered only if those ran before this call.
  INyxToolbarHost* host = GetHost();
  INyxGuiManager* manager = host ? host->GetGuiManager() : nullptr;
  if (!manager) return 0;
  HMENU popupMenu = m_pOwner ? host->GetToolbarPopupMenu(m_pOwner) : nullptr;
  // Used for commands that stand before the first category entry.
  CString category = CTranslationUtils::sTranslate("COMMAND_CATEGORY_DEFAULT", "Default");
  const CNyxCmdDefList& list = m_catalogue.GetCategories();
  for (int i = 0; i < list.GetSize(); ++i) {
    const CNyxCmdDef* d = list.GetAt(i);
    if (!d) continue;
    if (d->IsCategory()) {
      category = d->m_strCategory;
      manager->SetUserCategory(category);
      continue;
    }
    // Without an owner frame the categories are still announced, but no commands are added.
    if (!d->IsCommand() || !m_pOwner) continue;
    CString text = NyxGetCommandText(d->m_nID);
    if (d->IsCombo()) {
      // Combos have no picture to show in the catalogue, hence the image index of -1.
      manager->AddCommand(category, d->m_nID, -1, text, nullptr, -1);
    } else if (IsMenuButtonCommand(d->m_nID)) {
      HMENU popup = popupMenu ? ::GetSubMenu(popupMenu, GetMenuButtonPopup(d->m_nID)) : nullptr;
      manager->AddCommand(category, d->m_nID, d->GetImageIndex(), text, popup, -1);
    } else {
      manager->AddCommand(category, d->m_nID, d->GetImageIndex(), text, nullptr, -1);
    }
  }
  return 1;
}

void CNyxToolbars::Release() {
  m_lineColors.RemoveAll();
  m_fillColors.RemoveAll();
  m_fillTypes.RemoveAll();
  m_renderModes.RemoveAll();
  // Fetched once for the whole loop. It is null when the application object is already gone, and
  // the bars are then deleted directly.
  INyxGuiFactory* factory = Factory();
  // Group by group, ending with the thumbnail, PDF and image toolbars.
  const int order[] = {1, 2, 3, 4, 7, 8, 9, 12, 13, 14, 5, 6, 15, 16, 17, 10, 11, 18};
  for (int n : order) {
    m_lists[n - 1].reset();
    if (m_bars[n - 1]) {
      if (factory) factory->DestroyToolBar(m_bars[n - 1]);
      else delete m_bars[n - 1];
      // Clearing the pointer prevents a second destruction and makes GetToolbar answer null from
      // here on.
      m_bars[n - 1] = nullptr;
    }
  }
  for (auto& p : m_plugins2D) p.reset();
  for (auto& p : m_plugins3D) p.reset();
}
