// The PCB artwork compare dialog: the board's physical layers offered from
// its LAYER entities, and on OK only the layers of the chosen one shown and
// printable.
#include <ComparePCBArtwork.h>
#include <EcadLogic.h>
#include <afxrescode.h>
#include <baseio.h>
#include <ctlbase.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>

#include <set>
#include <vector>

namespace {

// Offers the distinct physical layer texts of a design's layer entities in a combo box and, on OK,
// turns the chosen one into shown and printable layer states. The entities are listed once when
// the dialog initialises, kept in m_layers, searched again on OK, and released on either way out.
// The constructor registers the template, so it is in place before DoModal or Create asks for it
// by id.
void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  CDialogTemplateDesc d;
  d.caption = "D_COMPARE_PCB_ARTWORK_CAPTION";
  d.cx = 300;
  d.cy = 130;
  d.items = {
      {"Static", "D_COMPARE_PCB_ARTWORK_STATIC", 7204, 0, 10, 12, 110, 18},
      {"Edit", "", IDC_PCB_ARTWORK_NAME, WS_BORDER | WS_DISABLED, 125, 10, 165, 20},
      {"Static", "D_COMPARE_PCB_ARTWORK_STATIC00", 7205, 0, 10, 40, 110, 18},
      {"Edit", "", IDC_PCB_DESIGN_NAME, WS_BORDER | WS_DISABLED, 125, 38, 165, 20},
      {"Static", "D_COMPARE_PCB_ARTWORK_STATIC01", 7206, 0, 10, 68, 110, 18},
      {"ComboBox", "", IDC_PCB_PHYSICAL_LAYER, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 125, 66, 165, 120},
      {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 125, 100, 80, 24},
      {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 210, 100, 80, 24},
  };
  AfxRegisterDialogTemplate(IDD_COMPARE_PCB_ARTWORK, d);
}

}  // namespace

CNyxComparePCBArtwork::CNyxComparePCBArtwork(CEcadLogic* logic, LPCSTR designName, LPCSTR artworkName, CWnd* parent)
    : CDialog(IDD_COMPARE_PCB_ARTWORK, parent), m_strDesign(designName), m_strArtwork(artworkName), m_pLogic(logic) {
  RegisterTemplate();
}

CNyxComparePCBArtwork::~CNyxComparePCBArtwork() { m_layers.clear(); }

// Blocks until the dialog closes. TRUE means that OnOK has run, so the layer states are already
// set when the caller gets the result.
BOOL CNyxComparePCBArtwork::Run(CEcadLogic* logic, LPCSTR designName, LPCSTR artworkName) {
  CNyxComparePCBArtwork dlg(logic, designName, artworkName);
  return dlg.DoModal() == IDOK;
}

BOOL CNyxComparePCBArtwork::Create(CWnd* parent) { return CDialog::Create(IDD_COMPARE_PCB_ARTWORK, parent); }

// A null layer or one without the attribute gives an empty string, which OnInitDialog takes as
// "not offered".
std::string CNyxComparePCBArtwork::PhysicalLayerOf(const IVecEntityPtr& layer) {
  boost::any value;
  if (!layer || !layer->GetAttribute(ECAD_ATTRIB_PHYSICALLAYER, value)) return {};
  return PanAny::ToString(value);
}

void CNyxComparePCBArtwork::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PCB_PHYSICAL_LAYER, m_combo);
}

BOOL CNyxComparePCBArtwork::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_COMPARE_PCB_ARTWORK);
  SetDlgItemText(IDC_PCB_DESIGN_NAME, m_strDesign);
  SetDlgItemText(IDC_PCB_ARTWORK_NAME, m_strArtwork);
  m_layers.clear();
  // Without a logic the list stays empty, and the dialog then ends through the nothing-to-choose
  // path below.
  if (m_pLogic) m_pLogic->ListEntitiesByType(m_layers, DOLV_ENTITY_TYPE_LAYER);
  int inserted = 0;
  for (const IVecEntityPtr& layer : m_layers) {
    std::string text = PhysicalLayerOf(layer);
    // Several layers may carry the same physical layer, so a text already in the combo is passed
    // over: "Top", "", "Top", "Bottom" gives two entries.
    if (text.empty() || m_combo.FindStringExact(-1, text.c_str()) != CB_ERR) continue;
    // InsertString does not sort, even with CBS_SORT, so the entries keep the order of the
    // entities and index 0, selected below, is the first one found.
    m_combo.InsertString(inserted++, text.c_str());
  }
  if (inserted == 0) {
    // Nothing to choose: the dialog ends as though cancelled.
    OnCancel();
    return TRUE;
  }
  m_combo.SetCurSel(0);
  return TRUE;
}

void CNyxComparePCBArtwork::OnOK() {
  CString selected;
  int at = m_combo.GetCurSel();
  if (at != CB_ERR) m_combo.GetLBText(at, selected);
  // The layer records are matched by name, so the chosen physical layer is first turned into the
  // names of the entities that carry it.
  std::set<std::string> names;
  for (const IVecEntityPtr& layer : m_layers)
    if (PanStrcmp(PhysicalLayerOf(layer).c_str(), selected) == 0) {
      std::string name = layer->GetName();
      if (!name.empty()) names.insert(name);
    }
  if (m_pLogic) {
    // A call without a buffer asks for the number of layers. It sits in the low 16 bits, so
    // 0x00010005 would mean 5 records.
    int count = int(m_pLogic->GetLayerState(nullptr, 0, 0) & 0xFFFF);
    if (count > 0) {
      auto records = std::vector<PAN_LAYER>(static_cast<size_t>(count));
      m_pLogic->GetLayerState(records.data(), count, 0);
      // The records were read in full and only two fields change, so the rest goes back as it
      // came. The print flag is inverted: a layer of the chosen set gets nState 1 and bNoPrint 0,
      // any other gets 0 and 1.
      for (PAN_LAYER& r : records) {
        bool on = names.count(r.szName) != 0;
        r.nState = on ? 1 : 0;
        r.bNoPrint = on ? 0 : 1;
      }
      m_pLogic->SetLayerState(records.data(), count, 0);
    }
  }
  m_layers.clear();
  CDialog::OnOK();
}

void CNyxComparePCBArtwork::OnCancel() {
  m_layers.clear();
  CDialog::OnCancel();
}
