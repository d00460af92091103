// The toolbar combo box classes and the font description value.
#include <NyxCombos.h>

#include <cstdio>
#include <cstring>

CFontDesc::CFontDesc(LPCSTR name, LPCSTR script, BYTE charSet, BYTE pitchAndFamily, DWORD flags)
    : m_strName(name), m_strScript(script), m_nCharSet(charSet), m_nPitchAndFamily(pitchAndFamily), m_dwFlags(flags) {}

CFontDesc::CFontDesc(const CFontDesc& other)
    : m_strName(other.m_strName),
      m_strScript(other.m_strScript),
      m_nCharSet(other.m_nCharSet),
      m_nPitchAndFamily(other.m_nPitchAndFamily),
      m_dwFlags(other.m_dwFlags) {}

// Plain member-by-member assignment, so assigning an object to itself changes nothing.
CFontDesc& CFontDesc::operator=(const CFontDesc& other) {
  m_strName = other.m_strName;
  m_strScript = other.m_strScript;
  m_nCharSet = other.m_nCharSet;
  m_nPitchAndFamily = other.m_nPitchAndFamily;
  m_dwFlags = other.m_dwFlags;
  return *this;
}

CFontDesc::~CFontDesc() = default;

// These runtime class records let CNyxBcgTbComboButton::CreateCombo find a combo class by its name
// and create it. A class without such a record cannot be named for a toolbar button.
IMPLEMENT_DYNCREATE(CLocalComboBox, CComboBox)
IMPLEMENT_DYNCREATE(CFontComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CSizeComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CMarkupComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CActiveLayerComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CCoordComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CLayerSetComboBox, CLocalComboBox)
IMPLEMENT_DYNCREATE(CMarkpFilterComboBox, CLocalComboBox)

CLocalComboBox::CLocalComboBox() = default;
CLocalComboBox::~CLocalComboBox() = default;
CMarkupComboBox::~CMarkupComboBox() = default;
CActiveLayerComboBox::~CActiveLayerComboBox() = default;
CCoordComboBox::~CCoordComboBox() = default;
CLayerSetComboBox::~CLayerSetComboBox() = default;
CMarkpFilterComboBox::~CMarkpFilterComboBox() = default;

namespace {
// The faces the font combo offers (the fonts every installation has).
const char* const kFaces[] = {"Arial", "Courier New", "Georgia", "Tahoma", "Times New Roman", "Verdana"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}  // namespace

// The combo owns the descriptions in m_items. The array holds untyped pointers, so the cast is
// needed for the CFontDesc destructor to run.
CFontComboBox::~CFontComboBox() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete static_cast<CFontDesc*>(m_items[i]);
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
}

void CFontComboBox::FillDefaults() {
  for (const char* face : kFaces) AddFont(CFontDesc(face, "Western", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, 0));
}

// The descriptions stay with the combo; entries find theirs by face.
void CFontComboBox::AddFont(const CFontDesc& font) {
  // The entry goes in first. If the list refuses it with a negative result, no description is
  // stored, so none is kept for a face that was not added.
  if (AddString(font.m_strName) < 0) return;
  m_items.Add(new CFontDesc(font));
}

// Searches in order and ignores case, so "ARIAL" finds the description of "Arial". The result
// still belongs to the combo and is null for a face that has no description.
const CFontDesc* CFontComboBox::FindDesc(const CString& face) const {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (auto* d = static_cast<const CFontDesc*>(m_items[i]); d->m_strName.CompareNoCase(face) == 0) return d;
  return nullptr;
}

// Returns the list index, or -1 for a null face, a combo without a window or no match. The
// character set is compared only if the caller asks for a specific one and the entry has a
// description. After FillDefaults, "arial" with ANSI_CHARSET finds Arial, while GREEK_CHARSET
// gives -1.
int CFontComboBox::MatchFont(LPCSTR face, BYTE charSet) const {
  if (!face || !GetSafeHwnd()) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    CString text;
    GetLBText(i, text);
    if (text.CompareNoCase(face) != 0) continue;
    const CFontDesc* desc = FindDesc(text);
    if (charSet == DEFAULT_CHARSET || !desc || desc->m_nCharSet == charSet) return i;
  }
  return -1;
}

// The buffer must have room for 260 bytes, the limit given to snprintf; a longer name is cut and
// still terminated. On FALSE the buffer is left untouched.
BOOL CFontComboBox::GetFontName(int index, char* buffer) const {
  if (!buffer || index < 0 || index >= GetCount()) return FALSE;
  CString text;
  GetLBText(index, text);
  snprintf(buffer, 260, "%s", (LPCSTR)text);
  return TRUE;
}

void CSizeComboBox::FillDefaults() {
  for (int size : kSizes) {
    char text[16];
    snprintf(text, sizeof text, "%d", size);
    // The number is attached at the index AddString returns, not at the loop position, because a
    // sorted list may place the text elsewhere.
    SetItemData(AddString(text), (DWORD_PTR)size);
  }
}

// Compares texts, not item data: 12 becomes "12" and finds that entry, while 13 is not among the
// default sizes and gives -1 unless it was added separately.
int CSizeComboBox::MatchSize(int size) const {
  if (!GetSafeHwnd()) return -1;
  char want[16];
  snprintf(want, sizeof want, "%d", size);
  for (int i = 0; i < GetCount(); ++i) {
    CString text;
    GetLBText(i, text);
    if (text == want) return i;
  }
  return -1;
}
