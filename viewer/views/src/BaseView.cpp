// The view base classes: default answers of CBaseView, the rotate and flip
// arithmetic, and CBaseRegView's per-page blocks and file units.
#include <BaseView.h>
#include <DOLVControl.h>
#include <EcadSelector.h>
#include <viewcore/panview.h>

// Gives the neutral answers (null, FALSE, 0) a view has until a derived class says otherwise, and
// the arithmetic of the rotate and flip commands. CBaseRegView adds two tables of byte blocks
// keyed by the engine control's current page; the view owns the blocks and frees them with
// delete[]. Getters and setters go through CurrentBlockPage, so a block is always stored and found
// under the page shown at that moment. Units come from the file's information, else from the
// profile.
IMPLEMENT_DYNAMIC(CBaseView, CView)
IMPLEMENT_DYNAMIC(CBaseRegView, CBaseView)

BEGIN_MESSAGE_MAP(CBaseView, CView)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CBaseView::CBaseView() = default;
// The call is qualified because virtual dispatch no longer reaches derived classes here. After
// ~CBaseRegView the pointers are already null and this pass does nothing.
CBaseView::~CBaseView() { CBaseView::DeleteToolObjects(); }

IPanView* CBaseView::GetPanView() { return nullptr; }
CDOLVControl* CBaseView::GetViewControl() const { return nullptr; }
void CBaseView::Rotate(int, int) {}
void CBaseView::Flip(int, int) {}
BOOL CBaseView::Is3DView() const { return FALSE; }
BOOL CBaseView::Is3DCompareDocument() const { return FALSE; }
BOOL CBaseView::IsEcad2DView() const { return FALSE; }
CNavigationPanel* CBaseView::GetNavigationPanel() const { return m_pNavigationPanel; }
void CBaseView::GetMinimumViewSize(SIZE& size) const { size = SIZE{0, 0}; }
BOOL CBaseView::LocksFrameActivation() const { return FALSE; }
BOOL CBaseView::HasEntityPlugIn(LPCSTR) const { return FALSE; }
int CBaseView::EndMarkupTool() { return 0; }
C3DSelector* CBaseView::Get3DSelector() const { return nullptr; }
int CBaseView::OnSelectionChanged3D() { return 0; }

void CBaseView::ToggleEcadHighlightSelection() {
  constexpr DWORD kHighlightSelection = 0x400000;
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    DWORD mode = control->GetMode(0) ^ kHighlightSelection;
    control->SetMode(0, mode);
    // Stored only after SetMode went through: an engine error jumps to the handler and leaves the
    // profile as it was.
    if (CWinApp* app = AfxGetApp())
      app->WriteProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", (mode & kHighlightSelection) ? 1 : 0);
    // The selection shown anew in the style just chosen.
    if (IPanConvertView* view = GetConvertView())
      if (CEcadSelector* selector = view->GetEcadSelector()) selector->ShowSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

// A mirror about one axis reverses the sense of a turn, so 90 and 270 swap; both axes together (3)
// do not. Clockwise from 270 without a flip gives (270 + 90) % 360 = 0, with flip 1 it gives 540 %
// 360 = 180. The second modulo keeps a negative rotation within 0 to 359.
int CBaseView::RotateCommandAngle(int rotation, int flip, BOOL clockwise) {
  bool oneAxis = flip == 1 || flip == 2;
  int step = (clockwise != FALSE) != oneAxis ? 90 : 270;
  return ((rotation + step) % 360 + 360) % 360;
}

int CBaseView::FlipCommandState(int flip, BOOL horizontalAxis) {
  // Flipping about one axis toggles that axis' bit: 1 horizontal, 2 vertical.
  return (flip & 3) ^ (horizontalAxis ? 1 : 2);
}

CBaseRegView::CBaseRegView() = default;

CBaseRegView::~CBaseRegView() {
  CloseMagnifier();
  CBaseRegView::DeleteToolObjects();
  for (auto& [page, block] : m_pageBlocks1) delete[] block;
  for (auto& [page, block] : m_pageBlocks2) delete[] block;
}

void CBaseRegView::ClearPageBlocks() {
  for (auto& [page, block] : m_pageBlocks1) delete[] block;
  for (auto& [page, block] : m_pageBlocks2) delete[] block;
  m_pageBlocks1.clear();
  m_pageBlocks2.clear();
}

// -1 without an engine window or after an engine error; the block functions take any negative page
// as no page.
int CBaseRegView::CurrentBlockPage() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return -1;
  try {
    return (int)(int16_t)control->GetPage();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return -1;
  }
}

BYTE* CBaseRegView::GetPageBlock(std::map<int16_t, BYTE*>& table) {
  int page = CurrentBlockPage();
  if (page < 0) return nullptr;
  auto it = table.find((int16_t)page);
  return it == table.end() ? nullptr : it->second;
}

// Takes ownership of block, which must come from new[]. The earlier block of the page is freed
// unless it is the same pointer; a null block empties the slot.
void CBaseRegView::SetPageBlock(std::map<int16_t, BYTE*>& table, BYTE* block) {
  int page = CurrentBlockPage();
  if (page < 0) {
    delete[] block;  // nowhere to keep it: the caller handed it over
    return;
  }
  BYTE*& slot = table[(int16_t)page];
  if (slot != block) delete[] slot;
  slot = block;
}

BYTE* CBaseRegView::GetPageBlock1() { return GetPageBlock(m_pageBlocks1); }
void CBaseRegView::SetPageBlock1(BYTE* block) { SetPageBlock(m_pageBlocks1, block); }
BYTE* CBaseRegView::GetPageBlock2() { return GetPageBlock(m_pageBlocks2); }
void CBaseRegView::SetPageBlock2(BYTE* block) { SetPageBlock(m_pageBlocks2, block); }
C2DLayersetMngr* CBaseRegView::GetLayersetMngr() { return nullptr; }
CEcadLogic* CBaseRegView::GetEcadLogic() { return nullptr; }
void CBaseRegView::SetLayerStates(PAN_LAYER*, int, int) {}

// Only 0 to 15 count as a unit of the file; any other value falls back to the profile's default,
// or 1.
int CBaseRegView::GetDocumentUnits() {
  int units = m_fileInfo.Insert.nUnits;
  if (units >= 0 && units <= 15) return units;
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", "DEFAULTFILEUNITS", 1) : 1;
}

// Values from 16 up stand for the document's own units: 5 stays 5, 16 asks GetDocumentUnits.
int CBaseRegView::GetFileUnits(int unit) { return unit < 16 ? unit : GetDocumentUnits(); }
