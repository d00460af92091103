// The mass-properties page: settings, the engine request over the bodies in
// scope, the coordinate-system transform, the principal axes, the shown
// texts and the text report.
#include "MassPropDlg.h"

#include <afxrescode.h>
#include <fileutils.h>
#include <profileutils.h>
#include <stringutils.h>
#include <uilang.h>
#include <unitutils.h>

#include <3DLogic.h>
#include <DOLVControl.h>
#include <MeasureFormat3D.h>
#include <UserCoordSys.h>
#include <ctlbase/panquery.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/attribtypes.h>
#include <viewcore/entitytypes.h>
#include <viewcore/vecentity.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

constexpr char kUnitsSection[] = "3D Measurement Units";
// The property bits as ShowResults and TransformMassProps read them: 0x01 volume, 0x02 mass, 0x04
// area, 0x08 centre of mass, 0x10 moments and axes, 0x20 length, 0x40 tensor. 0x5F is all of these
// but length, so a run counts as complete without it.
constexpr uint32_t kAllProps = 0x5F;
constexpr UINT kStatusText = 1800;  // WM_NYX_SETSTATUSTEXT of the view
constexpr const char* kNotApplicable = "IDS_MASSPROP_RESULT_NOT_APPLICABLE";

// Edit controls of the result fields, in MassPropField order.
constexpr int kFieldControls[kMassFieldCount] = {5174, 5172, 5173, 5167, 5169, 5170, 5187, 5193, 5195,
                                                 5189, 5190, 5194, 5185, 5191, 5192, 5179, 5180, 5177};

// The first call registers the templates of the page, the options dialog and the error list
// together, so these can be built in any order as long as each constructor comes through here.
// Later calls only return the page's id.
UINT PageTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.dwStyle = WS_CHILD;
    d.caption = CTranslationUtils::sTranslate("IDS_3DMEASURE_MASSPROP", "Mass Properties");
    d.cx = 420;
    d.cy = 330;
    // The ids given here must agree with kFieldControls and with the control lists of the checks
    // in ShowResults, or a value or an error mark lands in the wrong field.
    auto edit = [&](int id, int x, int y, int w) {
      d.items.push_back({"Edit", "", id, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, x, y, w, 18});
    };
    d.items.push_back({"Static", "IDS_MASS", 0xFFFF, 0, 8, 8, 60, 16});
    edit(5172, 70, 8, 100);
    d.items.push_back({"Static", "", 5175, 0, 174, 8, 60, 16});
    d.items.push_back({"Static", "IDS_VOLUME", 0xFFFF, 0, 8, 30, 60, 16});
    edit(5173, 70, 30, 100);
    d.items.push_back({"Static", "", 5178, 0, 174, 30, 60, 16});
    d.items.push_back({"Static", "IDS_MASSPROP_AREA", 0xFFFF, 0, 8, 52, 60, 16});
    edit(5174, 70, 52, 100);
    d.items.push_back({"Static", "", 5176, 0, 174, 52, 60, 16});
    d.items.push_back({"Button", "IDS_CENTEROFMASS", 5240, BS_GROUPBOX, 240, 4, 172, 90});
    edit(5167, 250, 22, 150);
    edit(5169, 250, 44, 150);
    edit(5170, 250, 66, 150);
    d.items.push_back({"Button", "IDS_MOMENTSAXESOFINERTIA", 5241, BS_GROUPBOX, 8, 100, 404, 90});
    edit(5177, 16, 118, 100);
    edit(5185, 124, 118, 280);
    edit(5179, 16, 140, 100);
    edit(5191, 124, 140, 280);
    edit(5180, 16, 162, 100);
    edit(5192, 124, 162, 280);
    d.items.push_back({"Button", "IDS_INERTIATENSOR", 5242, BS_GROUPBOX, 8, 196, 404, 70});
    edit(5187, 16, 214, 125);
    edit(5189, 146, 214, 125);
    edit(5190, 276, 214, 125);
    edit(5193, 146, 238, 125);
    edit(5194, 276, 238, 125);
    edit(5195, 276, 262 - 24 + 24, 125);
    d.items.push_back({"Button", "D_3DMASSPROP_RECALC", 5270, WS_TABSTOP, 8, 296, 90, 24});
    d.items.push_back({"Button", "D_3DMASSPROP_OPTIONS", 5295, WS_TABSTOP, 106, 296, 90, 24});
    d.items.push_back({"Button", "D_3DMASSPROP_ERRORS", 5196, WS_TABSTOP | WS_DISABLED, 204, 296, 90, 24});
    d.items.push_back({"Button", "D_3DMASSPROP_SAVEAS", 5164, WS_TABSTOP, 302, 296, 90, 24});
    AfxRegisterDialogTemplate(CNyxMassPropDlg::IDD, d);

    CDialogTemplateDesc o;
    o.caption = CTranslationUtils::sTranslate("IDS_3DMASSPROP_OPTIONS", "Mass Properties Options");
    o.cx = 320;
    o.cy = 250;
    // WS_GROUP on 5366 and 5368 starts the two radio groups. DoDataExchange hands those first
    // buttons to DDX_Radio, which counts from them, so the order within each pair decides what 0
    // and 1 mean in the stored settings.
    o.items = {
        {"Edit", "", 5351, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 8, 100, 20},
        {"ComboBox", "", 5352, CBS_DROPDOWNLIST | WS_TABSTOP, 112, 8, 90, 120},
        {"ComboBox", "", 5353, CBS_DROPDOWNLIST | WS_TABSTOP, 206, 8, 90, 120},
        {"Button", "D_3DMASSPROP_ASDEFAULT", 5366, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 36, 150, 18},
        {"Button", "D_3DMASSPROP_TOALL", 5367, BS_AUTORADIOBUTTON, 160, 36, 150, 18},
        {"ComboBox", "", 5356, CBS_DROPDOWNLIST | WS_TABSTOP, 8, 64, 90, 120},
        {"ComboBox", "", 5357, CBS_DROPDOWNLIST | WS_TABSTOP, 112, 64, 90, 120},
        {"ComboBox", "", 5363, CBS_DROPDOWNLIST | WS_TABSTOP, 8, 96, 150, 120},
        {"Button", "IDS_ORIGINE", 5368, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 128, 150, 18},
        {"Button", "IDS_CENTEROFMASS", 5369, BS_AUTORADIOBUTTON, 160, 128, 150, 18},
        {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 214, 80, 24},
        {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 228, 214, 80, 24}};
    AfxRegisterDialogTemplate(CNyxMassPropOptions::IDD, o);

    CDialogTemplateDesc e;
    e.caption = CTranslationUtils::sTranslate("IDS_MASSPROP_RESULT_ERROR", "Mass Properties Errors");
    e.cx = 300;
    e.cy = 200;
    e.items = {{"ListBox", "", 5631, WS_BORDER | WS_VSCROLL, 8, 8, 284, 150},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 168, 80, 24}};
    AfxRegisterDialogTemplate(CNyxMassPropErrorDlg::IDD, e);
  });
  return CNyxMassPropDlg::IDD;
}

// For use in a dialog's base-class initialiser, where the template has to exist before CDialog is
// given the id.
UINT Registered(UINT id) {
  PageTemplate();
  return id;
}

int ProfileInt(const char* key, int fallback) { return CProfileUtils::GetProfileIntA(kUnitsSection, key, fallback); }

double ProfileDensity() {
  CString text = CProfileUtils::GetProfileStringA(kUnitsSection, "Density", "1.0");
  double d = std::atof(text);
  // Text that is no number makes atof return 0, so it falls back to 1.0 just as a zero, negative
  // or infinite density does.
  return d > 0 && std::isfinite(d) ? d : 1.0;
}

// The factor that turns a density in (mass, length) into one in (toMass,
// toLength); a unit code 0xFFFF keeps that unit.
double DensityConversion(int mass, int length, int toMass, int toLength) {
  // Lengths are translated to the codes that PanUtil_DensityFactor takes, while mass codes pass
  // through unchanged. The length enters by its cube: 1 g per cubic centimetre is 0.001 g per
  // cubic millimetre.
  const int el = PanUtil_ConvertLengthUnit(length), etl = toLength == 0xFFFF ? PAN_LENGTH_NONE : PanUtil_ConvertLengthUnit(toLength);
  const int tm = toMass == 0xFFFF ? PAN_MASS_NONE : toMass;
  return PanUtil_DensityFactor(el, mass, etl, tm);
}

std::string Text(double value, int decimals) {
  std::string out;
  FormatDecimalValue(value, out, decimals);
  return out;
}

std::string Translated(const char* key, const char* fallback) {
  return std::string((LPCSTR)CTranslationUtils::sTranslate(key, fallback));
}

std::string LengthName(int unit) { return std::string((LPCSTR)CUnitUtils::GetPanUnitName(short(unit))); }
std::string MassName(int unit) { return std::string((LPCSTR)CUnitUtils::GetMassUnitName(short(unit))); }

void Mat3Mul(const double a[3][3], const double b[3][3], double out[3][3]) {
  // The product is gathered in a local matrix, so out may be the same array as a or b.
  double r[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  std::memcpy(out, r, sizeof r);
}

// d / s without overflow or underflow: the largest double, or 0.
double SafeDivide(double d, double s) {
  // Both arguments must be non-negative. 1/0 gives DBL_MAX and 0/0 gives 0, so in the symmetry
  // test below a pair (1e-9, 0) fails while a pair of zeros passes.
  if (s < 1 && d > s * DBL_MAX) return DBL_MAX;
  if (d == 0 || (s > 1 && d < s * DBL_MIN)) return 0;
  return d / s;
}

// Searches depth first and returns the first match. An unknown id gives null, which WalkScope
// accepts and skips.
const C3DBaseTreeInfo* FindInTree(const C3DBaseTreeInfo* node, uint32_t id) {
  if (!node) return nullptr;
  if (node->m_nId == id) return node;
  for (const C3DBaseTreeInfo* c : node->m_children)
    if (const C3DBaseTreeInfo* f = FindInTree(c, id)) return f;
  return nullptr;
}

// Visits the node, then its children: assemblies and parts walked again,
// any other child visited.
template <typename Visit>
void WalkScope(const C3DBaseTreeInfo* node, Visit& visit) {
  // Whatever hangs below a body is reached only when that body is itself the starting node, since
  // the loop descends into assemblies and parts alone.
  if (!node) return;
  visit(*node);
  for (const C3DBaseTreeInfo* c : node->m_children) {
    if (!c) continue;
    if (c->m_strType == DOLV3D_ENTITY_TYPE_ASSEMBLY || c->m_strType == DOLV3D_ENTITY_TYPE_PART)
      WalkScope(c, visit);
    else
      visit(*c);
  }
}

}  // namespace

// ---- Principal axes and the coordinate-system transform --------------------------------------------

bool PrincipalMomentsOfTensor(const double tensor[3][3], double moments[3], double axes[3][3]) {
  // The rotations work on a copy, so the caller's tensor is unchanged. Every failing return comes
  // before moments and axes are written, which leaves those untouched too.
  double a[3][3];
  std::memcpy(a, tensor, sizeof a);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      double diff = std::fabs(a[i][j] - a[j][i]);
      // The difference is measured against both entries: 100 and 100.00005 differ by 5e-7 of their
      // size and pass, 100 and 100.001 differ by 1e-5 and fail.
      if (SafeDivide(diff, std::fabs(a[i][j])) > 1e-6 || SafeDivide(diff, std::fabs(a[j][i])) > 1e-6) return false;
    }
  double norm = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) norm += a[i][j] * a[i][j];
  norm = std::sqrt(norm);
  // A zero tensor needs its own answer, because the convergence test below would divide 0 by 0 and
  // never be met.
  if (norm == 0) {
    for (int i = 0; i < 3; ++i) {
      moments[i] = 0;
      for (int j = 0; j < 3; ++j) axes[i][j] = 0;
    }
    return true;
  }
  // Positive masses cannot have products of inertia while all three moments are zero, so such
  // input is refused.
  if (a[0][0] == 0 && a[1][1] == 0 && a[2][2] == 0) return false;
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // This is the Jacobi method: each turn zeroes the largest off-diagonal entry by rotating its two
  // axes, until what remains is negligible against the norm. The norm was taken once at the start,
  // which is enough because rotations do not change it.
  for (int rotations = 0;; ++rotations) {
    int p = 0, q = 1;
    double largest = std::fabs(a[0][1]);
    if (std::fabs(a[0][2]) > largest) p = 0, q = 2, largest = std::fabs(a[0][2]);
    if (std::fabs(a[1][2]) > largest) p = 1, q = 2, largest = std::fabs(a[1][2]);
    if (largest / norm < 1e-12) break;
    // The convergence test comes first, so a matrix that is done after exactly 100 rotations still
    // succeeds.
    if (rotations >= 100) return false;
    const double apq = a[p][q];
    // The entry apq cannot be zero here, since the loop would have ended. Theta is the cotangent
    // of twice the rotation angle. With 2 and 2 on the diagonal and 1 beside them, theta is 0 and
    // t is 1, so the diagonal becomes 1 and 3.
    const double theta = (a[q][q] - a[p][p]) / (2 * apq);
    const double sign = theta < 0 ? -1.0 : 1.0;  // sign(0) counts as +1
    // sign(theta) * sqrt(theta^2 + 1) - theta, in the form that keeps its
    // digits when theta is large.
    const double t = sign / (std::fabs(theta) + std::sqrt(theta * theta + 1));
    const double c = 1 / std::sqrt(t * t + 1), s = t * c;
    a[p][p] -= t * apq;
    a[q][q] += t * apq;
    a[p][q] = a[q][p] = 0;
    // The third row and column turn with the pair.
    for (int k = 0; k < 3; ++k) {
      if (k == p || k == q) continue;
      // Both old values are read before either is written, because each new entry is a mix of the
      // two. The mirrored entry is set along with it so that the matrix stays symmetric.
      const double akp = a[k][p], akq = a[k][q];
      a[k][p] = a[p][k] = c * akp - s * akq;
      a[k][q] = a[q][k] = s * akp + c * akq;
    }
    // The same rotation is applied to rows p and q of v, which keeps row i the axis that belongs
    // to a[i][i].
    for (int k = 0; k < 3; ++k) {
      const double vp = v[p][k], vq = v[q][k];
      v[p][k] = c * vp - s * vq;
      v[q][k] = c * vq + s * vp;
    }
  }
  for (int i = 0; i < 3; ++i) {
    // The moments come out in diagonal order, not sorted by size; moments[i] and axes[i] have to
    // be moved together if a caller reorders them.
    moments[i] = a[i][i];
    for (int j = 0; j < 3; ++j) axes[i][j] = v[i][j];
  }
  return true;
}

// Shifts the tensor from the origin to the centre of mass by the parallel-axis rule. With mass 2
// and centre (3, 0, 0), the xx entry loses 0 and the yy and zz entries lose 18 each. Off-diagonal
// entries are held as plain products, so mass * c[i] * c[j] is subtracted from them. Mass, centre
// and tensor must be in the same coordinate system.
void TensorAtCentreOfMass(const MassPropsResult& r, double out[3][3]) {
  const double* c = r.gravity;
  const double c2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i][j] = i == j ? r.tensor[i][i] - r.dMass * (c2 - c[i] * c[i]) : r.tensor[i][j] - r.dMass * c[i] * c[j];
}

void TransformMassProps(MassPropsResult& r, const CPanTransform& transform) {
  bool identity = true;
  // The comparison is exact. For a true identity the engine's own moments and axes are kept, while
  // the slightest deviation goes through the whole transform.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) identity = identity && transform.m[i][j] == (i == j ? 1.0 : 0.0);
  if (identity) return;
  // Column form: p' = M p + t.
  double M[3][3], Mt[3][3];
  // The incoming matrix is in row form, with the translation in row 3, so its upper 3x3 block is
  // transposed to get M.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = transform.m[j][i], Mt[j][i] = M[i][j];
  const double t[3] = {transform.m[3][0], transform.m[3][1], transform.m[3][2]};
  double scale[3];
  // The length of each row is the scale of one axis. A uniform scale of 2 gives V = 8 and Ls = 2,
  // so lengths double, areas grow by 4 and volumes by 8. With uneven scales Ls is only a mean
  // factor.
  for (int i = 0; i < 3; ++i)
    scale[i] = std::sqrt(transform.m[i][0] * transform.m[i][0] + transform.m[i][1] * transform.m[i][1] +
                         transform.m[i][2] * transform.m[i][2]);
  const double V = scale[0] * scale[1] * scale[2], Ls = std::cbrt(V);
  const uint32_t f = r.nComputed;
  if (f & 0x20) r.dLength *= Ls;
  if (f & 0x04) r.dArea *= Ls * Ls;
  if (f & 0x01) r.dVolume *= V;
  // The density stays the same, so mass grows with volume. This has to come before the tensor
  // step, which uses the scaled mass.
  if (f & 0x02) r.dMass *= V;
  // The centre after rotation and scale but before the translation; the tensor step needs it both
  // with and without t.
  double mc[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) mc[i] += M[i][k] * r.gravity[k];
  if (f & 0x08) {
    if (f & 0x40) {
      const double* I = &r.tensor[0][0];
      double S[3][3];
      // A moment is the sum of two second moments (xx holds y and z), so the tensor cannot simply
      // be rotated and scaled when scales differ. Solving for the second moments, diagonal (5, 4,
      // 3) gives 1, 2 and 3, and adding them in pairs afterwards restores 5, 4 and 3.
      S[0][0] = (I[4] + I[8] - I[0]) / 2;
      S[1][1] = (I[0] + I[8] - I[4]) / 2;
      S[2][2] = (I[0] + I[4] - I[8]) / 2;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          if (i != j) S[i][j] = r.tensor[i][j];
      double MS[3][3];
      Mat3Mul(M, S, MS);
      Mat3Mul(MS, Mt, S);
      double cp[3];
      for (int i = 0; i < 3; ++i) cp[i] = mc[i] + t[i];
      // V accounts for the changed mass in the rotated second moments, and the other term adds the
      // translation. On one axis with mass 2, mc 1 and t 3 it adds 2 * (16 - 1) = 30. The mass
      // already contains V and must not be multiplied by it again.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) S[i][j] = V * S[i][j] + r.dMass * (cp[i] * cp[j] - mc[i] * mc[j]);
      r.tensor[0][0] = S[1][1] + S[2][2];
      r.tensor[1][1] = S[0][0] + S[2][2];
      r.tensor[2][2] = S[0][0] + S[1][1];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          if (i != j) r.tensor[i][j] = S[i][j];
    }
    // The centre has to be in its new place before TensorAtCentreOfMass reads it below.
    for (int i = 0; i < 3; ++i) r.gravity[i] = mc[i] + t[i];
  }
  // Moments and axes are derived anew from the moved tensor, which takes mass, centre and tensor
  // together. Bit 0x10 then follows this result instead of the engine's, and ShowResults reports
  // the moments as failed when it is cleared.
  if ((f & 0x08) && (f & 0x02) && (f & 0x40)) {
    double centred[3][3];
    TensorAtCentreOfMass(r, centred);
    if (PrincipalMomentsOfTensor(centred, r.moments, r.axes))
      r.nComputed |= 0x10;
    else
      r.nComputed &= uint16_t(~0x10u);
  }
}

// ---- Writing files ---------------------------------------------------------------------------------

bool WriteReplacingFile(const std::string& path, const std::string& text, const std::string& document,
                        std::string* why) {
  namespace fs = std::filesystem;
  // Returns false so that a check can set the reason and leave in one statement; why may be null.
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.empty()) return fail("no file name");
  std::error_code error;
  fs::path target(path);
  // The error_code overloads keep the filesystem calls from throwing; a query that fails counts as
  // false and the write attempt decides.
  if (fs::is_directory(target, error)) return fail("the path is a folder");
  // equivalent compares the files themselves, so the open document is recognised under another
  // spelling of its path as well.
  if (!document.empty() && fs::exists(target, error) && fs::equivalent(target, fs::path(document), error))
    return fail("the path is the open document");
  if (!CFileUtils::WriteFileReplacing(path.c_str(), text)) return fail("the file cannot be written");
  return true;
}

// ---- The page --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxMassPropDlg, CPropertyPage)
ON_BN_CLICKED(5270, &CNyxMassPropDlg::OnRecalculate)
ON_BN_CLICKED(5295, &CNyxMassPropDlg::OnOptions)
ON_BN_CLICKED(5196, &CNyxMassPropDlg::OnErrorReport)
ON_BN_CLICKED(5164, &CNyxMassPropDlg::OnSaveAs)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNyxMassPropDlg::CNyxMassPropDlg(CWnd*, IPanConvertView* view) : CPropertyPage(PageTemplate()), m_pView(view) {}

CNyxMassPropDlg::~CNyxMassPropDlg() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (control && control->GetSafeHwnd()) {
    // A destructor is noexcept by default, so an engine exception leaving it would end the
    // program.
    try {
      control->SetPair1147(8, 0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
}

BOOL CNyxMassPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  LoadSettings(TRUE);
  return TRUE;
}

BOOL CNyxMassPropDlg::OnSetActive() {
  CPropertyPage::OnSetActive();
  // The default unit is shared with the rest of the viewer and is read again on each activation.
  // The Compute call that follows is a full engine run, so the page also picks up a changed
  // selection.
  if (m_pView)
    m_nDisplayLengthUnit = int16_t(m_pView->GetFileUnits(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  UpdateUnitLabels(m_nDisplayLengthUnit, m_nDisplayMassUnit);
  Compute(0, 0);
  return TRUE;
}

// Each stored code outside its range falls back to a default before it reaches a unit function or
// the accuracy table. The density is kept twice: in m_stored with its own units, so ApplyOptions
// can tell a new density from a mere change of display unit, and in display units for computing
// and reporting.
void CNyxMassPropDlg::ReadSettings() {
  int mass = ProfileInt("DisplayMassUnits", 0);
  m_nDisplayMassUnit = int16_t(mass >= 0 && mass <= 7 ? mass : 0);
  m_nDisplayLengthUnit =
      int16_t(m_pView ? m_pView->GetFileUnits(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)) : 1);
  int accuracy = ProfileInt("MassPropsAccuracy", 2);
  m_nAccuracy = int16_t(accuracy >= 0 && accuracy <= 3 ? accuracy : 2);
  m_nApplyToAll = ProfileInt("ApplyDefaultDensityToAllParts", 0);
  m_nTensorPosition = ProfileInt("InertiaTensorPosition", 0);
  int dm = ProfileInt("DensityMassUnits", 0), dl = ProfileInt("DensityLengthUnits", 1);
  if (dm < 0 || dm > 7) dm = 0;
  if (dl < 0 || dl > 15) dl = 1;
  m_stored = {ProfileDensity(), dm, dl};
  m_dDisplayDensity = m_stored.density * DensityConversion(dm, dl, m_nDisplayMassUnit, m_nDisplayLengthUnit);
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(m_dDisplayDensity > 0) || !std::isfinite(m_dDisplayDensity)) m_dDisplayDensity = 1.0;
}

void CNyxMassPropDlg::LoadSettings(BOOL interactive) {
  // This has to be set first, as UpdateUnitLabels tests it. With FALSE, values are still computed
  // and formatted, but the labels, result fields and error marks are left alone.
  m_bInteractive = interactive;
  if (m_bInteractive && GetSafeHwnd()) CDialogTranslate::TranslateDlg(this, IDD);
  ReadSettings();
  if (m_bInteractive) UpdateUnitLabels(m_nDisplayLengthUnit, m_nDisplayMassUnit);
  m_nDocUnit = int16_t(m_pView ? m_pView->GetDocumentUnits() : 0);
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  m_dCalibration = control && control->GetSafeHwnd() ? LoadCalibrationFactor(control) : 1.0;
  m_pResult = std::make_unique<MassPropsResult>();
}

void CNyxMassPropDlg::UpdateUnitLabels(int lengthUnit, int massUnit) {
  if (!m_bInteractive || !GetSafeHwnd()) return;
  const std::string L = LengthName(lengthUnit), M = MassName(massUnit);
  auto set = [&](int id, const std::string& text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text.c_str());
  };
  set(5175, "(" + M + ")");
  set(5178, "(" + L + "3)");
  set(5176, "(" + L + "2)");
  set(5240, Translated("IDS_CENTEROFMASS", "Center of Mass") + " (" + L + ")");
  set(5241, Translated("IDS_MOMENTSAXESOFINERTIA", "Moments and Axes of Inertia") + " (" + M + "*" + L + "2)");
  set(5242, Translated("IDS_INERTIATENSOR", "Inertia Tensor") + ": (" + M + "*" + L + "2)");
}

bool CNyxMassPropDlg::IsSheetBody(uint32_t id) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return false;
  // A body whose mesh encloses no volume.
  PAN_CtlEntityMeasure measure;
  measure.entity = PAN_EntityRef(id, nullptr);
  control->GetEntityInfo5(reinterpret_cast<LPARAM>(&measure));
  return (measure.nStatus & PAN_MASS_OPEN) != 0;
}

// The id is ignored: the answer comes from the file's hints, so all bodies of a document are
// meshes or none is.
bool CNyxMassPropDlg::IsMeshBody(uint32_t) {
  // Bodies of mesh files are meshes; modelled ones are not.
  return m_pView && (m_pView->GetFileInfo().dwHints & PAN_HINT_FACETED) != 0;
}

// Settles which kinds of bodies are measured. Fixed defaults give way to the control's settings,
// and those to the profile entries unless they are -1. Afterwards 1 includes a kind and 0 leaves
// it out. CollectBodies relies on this having run, since it tests for 1 only.
int CNyxMassPropDlg::RefreshSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pView || !control) return 0;
  m_scope.Read(m_pView, m_nodes);
  m_nSheetBehavior = 2;
  m_nMeshBehavior = 1;
  PAN_CtlMassPropsLogic logic;
  if (control->GetSafeHwnd() && control->GetMassPropsLogic(logic, 5)) {
    m_nSheetBehavior = logic.sheetLogic;
    m_nMeshBehavior = logic.meshLogic;
  }
  int mesh = CProfileUtils::GetProfileIntA("Options", "3DMASSPROP_MESH_BEHAVIOR", -1);
  int sheet = CProfileUtils::GetProfileIntA("Options", "3DMASSPROP_SHEET_BEHAVIOR", -1);
  if (mesh != -1) m_nMeshBehavior = mesh;
  if (sheet != -1) m_nSheetBehavior = sheet;
  // Behaviour 2: include when every body in scope is of that kind.
  auto resolve = [&](int32_t& behavior, bool sheetKind) {
    // Starting from 1 means a scope without bodies resolves to include. The first body of another
    // kind sets 0, and stop then spares the remaining bodies their engine query.
    if (behavior != 2) return;
    behavior = 1;
    bool stop = false;
    auto visit = [&](const C3DBaseTreeInfo& n) {
      if (stop || n.m_strType != DOLV3D_ENTITY_TYPE_BODY) return;
      if (!(sheetKind ? IsSheetBody(n.m_nId) : IsMeshBody(n.m_nId))) behavior = 0, stop = true;
    };
    // No selection means the whole model is in scope.
    if (m_nodes.empty()) {
      WalkScope(m_pTree.get(), visit);
    } else {
      for (const PanNodeRef& node : m_nodes) WalkScope(FindInTree(m_pTree.get(), uint32_t(node.id)), visit);
    }
  };
  resolve(m_nMeshBehavior, false);
  resolve(m_nSheetBehavior, true);
  return 1;
}

void CNyxMassPropDlg::CollectBodies(std::vector<uint32_t>& bodies, bool& allSheets) {
  allSheets = true;
  auto visit = [&](const C3DBaseTreeInfo& n) {
    if (n.m_strType != DOLV3D_ENTITY_TYPE_BODY) return;
    const bool sheet = IsSheetBody(n.m_nId), mesh = IsMeshBody(n.m_nId);
    // A body has to be allowed under each kind it belongs to. A sheet in a mesh file with sheet
    // behaviour 1 and mesh behaviour 0 is left out, and a body that is neither is always measured.
    bool measured = (!sheet && !mesh) || (sheet && !mesh && m_nSheetBehavior == 1) ||
                    (mesh && !sheet && m_nMeshBehavior == 1) ||
                    (sheet && mesh && m_nSheetBehavior == 1 && m_nMeshBehavior == 1);
    if (!measured) return;
    bodies.push_back(n.m_nId);
    if (m_nSheetBehavior == 1 && !sheet) allSheets = false;
  };
  if (m_nodes.empty()) {
    WalkScope(m_pTree.get(), visit);
  } else {
    for (const PanNodeRef& node : m_nodes) WalkScope(FindInTree(m_pTree.get(), uint32_t(node.id)), visit);
  }
  // Reports true only when sheets are included and no other body was collected. An empty scope can
  // also leave it true, so RunComputation tests for an empty list first.
  if (m_nSheetBehavior != 1) allSheets = false;
}

void CNyxMassPropDlg::RunComputation() {
  std::vector<uint32_t> bodies;
  bool allSheets = false;
  CollectBodies(bodies, allSheets);
  MassPropsResult& r = *m_pResult;
  if (bodies.empty()) {
    // With nothing to measure, all bits are set so that no property is listed as failed, and
    // status 1 makes ShowResults put the not-applicable text in each field.
    r.nComputed = kAllProps;
    m_nStatus = 1;
    return;
  }
  std::vector<PanNodeRef> nodes;
  for (uint32_t id : bodies) nodes.push_back({int32_t(id), 0});
  MassPropsRequest request{};
  request.nCount = uint32_t(nodes.size());
  request.pNodes = nodes.data();
  request.nRequested = r.nRequested;
  request.dDensity = r.dDensity;
  request.nDensityMassUnit = r.nMassUnit;
  request.nDensityLengthUnit = r.nLengthUnit;
  request.dAccuracy = r.dAccuracy;
  // The view and the control are not tested again here: Compute checks them before it calls.
  CDOLVControl* control = m_pView->GetViewControl();
  ++m_nRequests;
  control->GetMassProps(request);
  r.dMass = request.dMass;
  r.dLength = request.dLength;
  r.dVolume = request.dVolume;
  r.dArea = request.dArea;
  std::memcpy(r.gravity, request.gravity, sizeof r.gravity);
  std::memcpy(r.moments, request.moments, sizeof r.moments);
  std::memcpy(r.axes, request.axes, sizeof r.axes);
  std::memcpy(r.tensor, request.tensor, sizeof r.tensor);
  r.nComputed = uint16_t(request.nComputed);
  // The results are moved into the current user coordinate system before they are stored for
  // display, so later redisplays with other units must not transform them again. With no current
  // system they stay as the engine gave them.
  if (CUserCoordSysMngr* ucs = m_pView->GetUserCoordSysMngr())
    if (CUserCoordSystem* current = ucs->Find(ucs->GetCurrentID())) TransformMassProps(r, current->GetTransform());
  // Status 0 shows all values, 1 shows none as applicable, and 2 keeps only the area, since a
  // scope of sheets encloses no volume.
  m_nStatus = (request.nComputed & 0x1000) ? 1 : allSheets ? 2 : 0;
}

// Works in two ways. Two nonzero factors only show the stored result again, scaled by them; if
// either is 0 the stored result is thrown away and the engine is asked anew. The return value is 1
// only if each property in kAllProps was computed.
int CNyxMassPropDlg::Compute(double massFactor, double lengthFactor) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_bTreeBuilt && control && control->GetSafeHwnd()) {
    CPanTreeInfo tree;
    control->GetModelTree(&tree, 0);
    // The flag is set only once a root has been received, so a model that is not there yet is
    // asked for again on the next call.
    if (tree.GetSize() > 0 && tree.GetAt(0)) {
      m_pTree = std::make_unique<C3DBaseTreeInfo>(*tree.GetAt(0));
      m_bTreeBuilt = true;
    }
  }
  RefreshSelection();
  if (!m_pResult) m_pResult = std::make_unique<MassPropsResult>();
  if (massFactor * lengthFactor != 0) {
    ShowResults(massFactor, lengthFactor);
    return (m_pResult->nComputed & kAllProps) == kAllProps ? 1 : 0;
  }
  if (!control || !control->GetSafeHwnd()) return 0;
  *m_pResult = MassPropsResult();
  MassPropsResult& r = *m_pResult;
  // The mass unit is kept and only the length is converted to the document's unit, the unit the
  // results are taken to be in when they are scaled for display.
  const double density = m_dDisplayDensity * DensityConversion(m_nDisplayMassUnit, m_nDisplayLengthUnit, 0xFFFF, m_nDocUnit);
  // The sign carries the setting: positive when the density is a default, negative when it applies
  // to all parts. ApplyOptions therefore takes the absolute value when it reads the density back.
  if (m_nApplyToAll == 0) {
    r.dDensity = density;
    r.nMassUnit = m_nDisplayMassUnit;
    r.nLengthUnit = m_nDocUnit;
  } else if (m_nApplyToAll == 1) {
    r.dDensity = -density;
    r.nMassUnit = r.nLengthUnit = 0;
  } else {
    // The stored result has been reset by now, so leaving here shows nothing new and keeps the old
    // texts.
    return 0;
  }
  if (m_nAccuracy < 0 || m_nAccuracy > 3) return 0;
  // Indexed by the accuracy setting, in the order in which the options dialog fills its list: Low
  // is 0.7 and Very high is 1.0.
  static const double kAccuracies[4] = {0.7, 0.85, 0.95, 1.0};
  r.dAccuracy = kAccuracies[m_nAccuracy];
  r.nRequested = kAllProps;
  // The stored masses stay in this unit even when the display unit changes later, so ApplyOptions
  // needs it for its conversion.
  m_nComputedMassUnit = m_nDisplayMassUnit;
  m_pView->SendToView(kStatusText, 0,
                      (LPARAM)(LPCSTR)CTranslationUtils::sTranslate("IDS_MASSPROPS_WAITMESSAGE",
                                                                    "Computing mass properties..."));
  RunComputation();
  // The calibration factor is applied to lengths at display time only; the stored result remains
  // uncalibrated.
  double length = m_nDocUnit == m_nDisplayLengthUnit ? 1.0 : GetUnitConversionFactor(m_nDocUnit, m_nDisplayLengthUnit, 0);
  ShowResults(1.0, length * m_dCalibration);
  return (r.nComputed & kAllProps) == kAllProps ? 1 : 0;
}

void CNyxMassPropDlg::MarkField(int control, bool error) {
  if (!m_bInteractive || !GetSafeHwnd()) return;
  // The mark is kept in the window's user data, where OnCtlColor looks for 255. Writing 0 matters
  // as much, as it clears the mark of an earlier run.
  if (CWnd* w = GetDlgItem(control)) ::SetWindowLongPtr(w->GetSafeHwnd(), GWLP_USERDATA, error ? 255 : 0);
}

// Turns the stored result into texts without changing it, so it can be called again with other
// factors. fm scales masses and fl lengths, which enter by their power: with fl = 0.1 a volume of
// 1000 shows as 1, an area of 100 as 1, and a moment of 100 with fm = 1 also as 1.
void CNyxMassPropDlg::ShowResults(double fm, double fl) {
  m_errors.clear();
  const MassPropsResult& r = *m_pResult;
  const int d = DecimalDigits();
  const double moment = fm * fl * fl;
  m_texts[kMassMass] = Text(r.dMass * fm, d);
  m_texts[kMassArea] = Text(r.dArea * fl * fl, d);
  m_texts[kMassVolume] = Text(r.dVolume * fl * fl * fl, d);
  const MassPropField cog[3] = {kMassCogX, kMassCogY, kMassCogZ};
  for (int i = 0; i < 3; ++i) m_texts[cog[i]] = Text(r.gravity[i] * fl, d);
  const MassPropField axis[3] = {kMassAxis1, kMassAxis2, kMassAxis3};
  const MassPropField moments[3] = {kMassMoment1, kMassMoment2, kMassMoment3};
  for (int i = 0; i < 3; ++i) {
    // Axes are directions, so no unit factor applies to them.
    m_texts[axis[i]] = "(" + Text(r.axes[i][0], d) + ", " + Text(r.axes[i][1], d) + ", " + Text(r.axes[i][2], d) + ")";
    m_texts[moments[i]] = Text(r.moments[i] * moment, d);
  }
  double tensor[3][3];
  // The shift to the centre is made for display only, so switching the position needs no engine
  // run.
  if (m_nTensorPosition == 1)
    TensorAtCentreOfMass(r, tensor);
  else
    std::memcpy(tensor, r.tensor, sizeof tensor);
  m_texts[kMassTxx] = Text(tensor[0][0] * moment, d);
  m_texts[kMassTxy] = Text(tensor[0][1] * moment, d);
  m_texts[kMassTxz] = Text(tensor[0][2] * moment, d);
  m_texts[kMassTyy] = Text(tensor[1][1] * moment, d);
  m_texts[kMassTyz] = Text(tensor[1][2] * moment, d);
  m_texts[kMassTzz] = Text(tensor[2][2] * moment, d);

  const uint32_t f = r.nComputed;
  // At the centre of mass the tensor also depends on centre and mass, so a missing bit for either
  // marks the tensor as failed too.
  uint32_t tensorNeeds = m_nTensorPosition == 1 ? 0x40 | 0x08 | 0x02 : 0x40;
  struct Check {
    bool ok;
    UINT id;
    const char* key;
    const char* fallback;
    std::vector<int> controls;
  };
  const Check checks[] = {
      {(f & 0x02) != 0, 26147, "IDS_MASSPROP_ERROR_MASS", ".Mass", {5172}},
      {(f & 0x04) != 0, 26148, "IDS_MASSPROP_ERROR_AREA", ".Area", {5174}},
      {(f & 0x01) != 0, 26146, "IDS_MASSPROP_ERROR_VOLUME", ".Volume", {5173}},
      {(f & 0x08) != 0, 26149, "IDS_MASSPROP_ERROR_CENTERGRAVITY", ".Center of Gravity", {5167, 5169, 5170}},
      {(f & 0x10) != 0, 26150, "IDS_MASSPROP_ERROR_MOMENTSINERTIA", ".Principle Axis/Moments of Inertia",
       {5185, 5191, 5192, 5177, 5179, 5180}},
      {(f & tensorNeeds) == tensorNeeds, 26151, "IDS__MASSPROP_ERROR_INERTIATENSOR", ".Inertia Tensor",
       {5187, 5193, 5195, 5189, 5190, 5194}},
  };
  for (const Check& c : checks) {
    if (!c.ok) m_errors.push_back(std::string((LPCSTR)CStringUtils::GetString(c.id, c.fallback)));
    for (int control : c.controls) MarkField(control, !c.ok);
  }
  // This comes after the error checks and overwrites the numbers, so the page, the notification
  // below and the report all show the same text. With status 2 the area keeps its value.
  if (m_nStatus == 1 || m_nStatus == 2) {
    const std::string na = Translated(kNotApplicable, "N/A");
    for (int i = 0; i < kMassFieldCount; ++i)
      if (i != kMassArea || m_nStatus == 1) m_texts[i] = na;
  }
  if (m_bInteractive && GetSafeHwnd()) {
    for (int i = 0; i < kMassFieldCount; ++i)
      if (CWnd* w = GetDlgItem(kFieldControls[i])) w->SetWindowText(m_texts[i].c_str());
    char text[512];
    // snprintf cuts the message at the buffer's size. The text lives on this stack frame, so its
    // pointer is valid only during the call.
    std::snprintf(text, sizeof text, "Mass=%s;Unit=%s;Volume=%s;Area=%s;Unit=%s", m_texts[kMassMass].c_str(),
                  MassName(m_nDisplayMassUnit).c_str(), m_texts[kMassVolume].c_str(), m_texts[kMassArea].c_str(),
                  LengthName(m_nDisplayLengthUnit).c_str());
    if (m_pView) m_pView->NotifyApplication(1226, 2, (LPARAM)text);
  }
  if (m_bInteractive && GetSafeHwnd())
    if (CWnd* button = GetDlgItem(5196)) button->EnableWindow(!m_errors.empty());
  if (m_pView) {
    CString status = m_errors.empty() ? CTranslationUtils::sTranslate("IDS_MASSPROP_RESULT_SUCCESS", "Mass properties computed")
                                      : CTranslationUtils::sTranslate("IDS_MASSPROP_RESULT_ERROR",
                                                                      "Some mass properties could not be computed");
    m_pView->SendToView(kStatusText, 0, (LPARAM)(LPCSTR)status);
  }
}

// Built from the texts that ShowResults left, so the report matches the page in rounding, units
// and not-applicable entries. ShowResults has to run first.
std::string CNyxMassPropDlg::FormatReport() const {
  std::string out;
  char line[1024];
  // One buffer serves each line and cuts it at 1023 characters. Labels and values go in as
  // arguments, so a percent sign inside them is printed as it is.
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    out += line;
  };
  auto label = [](UINT id, const char* key, const char* fallback) {
    // The string resource comes first; only if it is empty is the translation with its fallback
    // used.
    CString text = CStringUtils::GetString(id, "");
    if (text.IsEmpty()) text = CTranslationUtils::sTranslate(key, fallback);
    return std::string((LPCSTR)text);
  };
  const std::string M = MassName(m_nDisplayMassUnit), L = LengthName(m_nDisplayLengthUnit);
  const std::string rule = "\t" + std::string(89, '_') + "\r\n\r\n";
  const int d = DecimalDigits();
  add("\r\n\r\n\r\n\t\t\t\t%s\r\n", label(25022, "IDS_3DMEASURE_MASSPROP", "Mass Properties").c_str());
  add("\t\t\t\t***************\r\n\r\n");
  add("\r\n\r\n\t%s\t%s  %s\r\n", label(25047, "IDS_DENSITY", "Density").c_str(), Text(m_dDisplayDensity, d).c_str(),
      (M + "/" + L + "3").c_str());
  add("\r\n\r\n\r\n\t%s\t\t%s  %s\r\n", label(25048, "IDS_VOLUME", "Volume").c_str(), m_texts[kMassVolume].c_str(),
      (L + "3").c_str());
  add("\t%s\t\t%s  %s\r\n", label(25050, "IDS_MASSPROP_AREA", "Area").c_str(), m_texts[kMassArea].c_str(),
      (L + "2").c_str());
  add("\t%s\t\t%s  %s\r\n", label(25054, "IDS_MASS", "Mass").c_str(), m_texts[kMassMass].c_str(), M.c_str());
  const std::string centre = label(25051, "IDS_CENTEROFMASS", "Center of Mass");
  add("\r\n\r\n\r\n\t%s %s\r\n", centre.c_str(), L.c_str());
  out += rule;
  add("\t%s\t%s\r\n", label(25055, "IDS_CENTEROFMASS_X", "X").c_str(), m_texts[kMassCogX].c_str());
  add("\t%s\t%s\r\n", label(25056, "IDS_CENTEROFMASS_Y", "Y").c_str(), m_texts[kMassCogY].c_str());
  add("\t%s\t%s\r\n", label(25057, "IDS_CENTEROFMASS_Z", "Z").c_str(), m_texts[kMassCogZ].c_str());
  add("\r\n\r\n\r\n\t%s %s\r\n", label(25147, "IDS_MOMENTSAXESOFINERTIA", "Moments and Axes of Inertia").c_str(),
      (M + "*" + L + "2").c_str());
  out += rule;
  add("\t%s %20s\t%s %s\r\n", label(25058, "IDS_MINERTIA_X", "I1").c_str(), m_texts[kMassMoment1].c_str(),
      label(25084, "IDS_AXISINERTIA_1", "Axis 1").c_str(), m_texts[kMassAxis1].c_str());
  add("\t%s %20s\t%s %s\r\n", label(25059, "IDS_MINERTIA_Y", "I2").c_str(), m_texts[kMassMoment2].c_str(),
      label(25086, "IDS_AXISINERTIA_2", "Axis 2").c_str(), m_texts[kMassAxis2].c_str());
  add("\t%s %20s\t%s %s\r\n", label(25060, "IDS_MINERTIA_Z", "I3").c_str(), m_texts[kMassMoment3].c_str(),
      label(25087, "IDS_AXISINERTIA_3", "Axis 3").c_str(), m_texts[kMassAxis3].c_str());
  const std::string where =
      m_nTensorPosition == 0 ? label(25150, "IDS_ORIGINE", "Origin") : centre;
  add("\r\n\r\n\r\n\t%s %s\r\n", (label(25053, "IDS_INERTIATENSOR", "Inertia Tensor") + " at " + where).c_str(),
      (M + "*" + L + "2").c_str());
  out += rule;
  add("\t%s %-20s\t%s %-20s\t%s %s\r\n", label(25061, "IDS_TINERTIA_XX", "Ixx").c_str(), m_texts[kMassTxx].c_str(),
      label(25065, "IDS_TINERTIA_YY", "Iyy").c_str(), m_texts[kMassTyy].c_str(),
      label(25068, "IDS_TINERTIA_ZZ", "Izz").c_str(), m_texts[kMassTzz].c_str());
  add("\t%s %-20s\t%s %-20s\t%s %s\r\n", label(25062, "IDS_TINERTIA_XY", "Ixy").c_str(), m_texts[kMassTxy].c_str(),
      label(25063, "IDS_TINERTIA_XZ", "Ixz").c_str(), m_texts[kMassTxz].c_str(),
      label(25066, "IDS_TINERTIA_YZ", "Iyz").c_str(), m_texts[kMassTyz].c_str());
  return out;
}

bool CNyxMassPropDlg::SaveReport(LPCSTR path) {
  std::string why;
  // The document's path goes along so that WriteReplacingFile can refuse to write the report over
  // the open model.
  const std::string document = m_pView ? m_pView->GetDocumentPath() : std::string();
  if (WriteReplacingFile(path ? path : "", FormatReport(), document, &why)) return true;
  // Without a user interface the failure is told by the return value alone.
  if (m_bInteractive) {
    MessageBeep(UINT(-1));
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_ERROR_OPEN_FILE", "The file cannot be opened."),
                  MB_ICONERROR);
  }
  return false;
}

// Compares the settings before and after a fresh read and does the least work that is right: an
// engine run, a rescaling of the stored result, or nothing.
void CNyxMassPropDlg::ApplyOptions() {
  const int16_t oldAccuracy = m_nAccuracy, oldMass = m_nDisplayMassUnit, oldLength = m_nDisplayLengthUnit;
  const int32_t oldApply = m_nApplyToAll, oldTensor = m_nTensorPosition;
  const StoredDensity oldDensity = m_stored;
  ReadSettings();
  const bool densityChanged = !(oldDensity == m_stored);
  // Accuracy and the way the density is applied change what the engine computes. A default density
  // does as well, since the total mass need not follow it in proportion when parts have their own.
  if (m_nAccuracy != oldAccuracy || m_nApplyToAll != oldApply || (m_nApplyToAll == 0 && densityChanged)) {
    Compute(0, 0);
    return;
  }
  if (oldMass == m_nDisplayMassUnit && oldLength == m_nDisplayLengthUnit && oldTensor == m_nTensorPosition &&
      !(m_nApplyToAll == 1 && densityChanged))
    return;
  UpdateUnitLabels(m_nDisplayLengthUnit, m_nDisplayMassUnit);
  // A result whose accuracy is negative has no answer to rescale; Compute sets a positive one
  // before each run.
  if (!m_pResult || m_pResult->dAccuracy < 0) return;
  // The stored answer in the new units: masses from the unit and the
  // density they were computed with.
  const MassPropsResult& r = *m_pResult;
  // Both units are compared in grams: a result computed in kilograms and shown in grams gets the
  // factor 1000.
  double massFactor = PanUtil_GramsPerMassUnit(m_nComputedMassUnit) / PanUtil_GramsPerMassUnit(m_nDisplayMassUnit);
  // With one density for all parts, mass is proportional to it, so the ratio of new to old
  // replaces an engine run: a mass of 5 computed at density 2 shows as 7.5 at density 3. The new
  // density is first brought to the units of the stored one.
  if (m_nApplyToAll == 1 && r.dDensity != 0)
    massFactor *= m_dDisplayDensity * DensityConversion(m_nDisplayMassUnit, m_nDisplayLengthUnit, m_nComputedMassUnit,
                                                        m_nDocUnit) / std::fabs(r.dDensity);
  double length = m_nDocUnit == m_nDisplayLengthUnit ? 1.0 : GetUnitConversionFactor(m_nDocUnit, m_nDisplayLengthUnit, 0);
  ShowResults(massFactor, length * m_dCalibration);
}

void CNyxMassPropDlg::OnRecalculate() { Compute(0, 0); }

void CNyxMassPropDlg::OnOptions() {
  CNyxMassPropOptions options(this, m_pView);
  // The dialog hands its values over through the profile, so Cancel leaves nothing to apply.
  if (options.DoModal() != IDOK) return;
  ApplyOptions();
}

void CNyxMassPropDlg::OnErrorReport() {
  CNyxMassPropErrorDlg dlg(this, m_errors);
  dlg.DoModal();
}

void CNyxMassPropDlg::OnSaveAs() {
  CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "ASCII Files (*.txt)|*.txt||",
                  this);
  dlg.m_ofn.lpstrTitle = "Save Mass Properties As";
  if (dlg.DoModal() != IDOK) return;
  SaveReport(dlg.GetPathName());
}

void CNyxMassPropDlg::OnDestroy() { CPropertyPage::OnDestroy(); }

HBRUSH CNyxMassPropDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type) {
  HBRUSH brush = CPropertyPage::OnCtlColor(dc, wnd, type);
  constexpr UINT kReadOnlyEdit = 6;  // the colour type of read-only edit controls
  // Only the text colour is changed, and the base class's brush is returned, so a marked field
  // keeps its usual background.
  if (type == kReadOnlyEdit && wnd && dc && ::GetWindowLongPtr(wnd->GetSafeHwnd(), GWLP_USERDATA) == 255)
    dc->SetTextColor(RGB(255, 0, 0));
  return brush;
}

// ---- Options and errors ----------------------------------------------------------------------------

CNyxMassPropOptions::CNyxMassPropOptions(CWnd* parent, IPanConvertView* view)
    : CDialog(Registered(IDD), parent), m_pView(view) {}

BOOL CNyxMassPropOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  m_dDensity = ProfileDensity();
  // Any stored value but 1 counts as 0, as each of these settings is shown by a pair of radio
  // buttons.
  m_nApply = ProfileInt("ApplyDefaultDensityToAllParts", 0) == 1 ? 1 : 0;
  int accuracy = ProfileInt("MassPropsAccuracy", 2);
  m_nAccuracy = accuracy >= 0 && accuracy <= 3 ? accuracy : 2;
  m_nTensor = ProfileInt("InertiaTensorPosition", 0) == 1 ? 1 : 0;
  const short doc = short(m_pView ? m_pView->GetDocumentUnits() : 1);
  int dm = ProfileInt("DensityMassUnits", 0), dl = ProfileInt("DensityLengthUnits", 1), mass = ProfileInt("DisplayMassUnits", 0);
  CUnitUtils::FillMassUnitsCombo(static_cast<CComboBox*>(GetDlgItem(5352)), short(dm >= 0 && dm <= 7 ? dm : 0));
  // Code 0 is treated as not set here and gives way to the document's unit.
  CUnitUtils::FillLengthUnitsCombo(static_cast<CComboBox*>(GetDlgItem(5353)), short(dl > 0 && dl <= 15 ? dl : doc));
  CUnitUtils::FillMassUnitsCombo(static_cast<CComboBox*>(GetDlgItem(5356)), short(mass >= 0 && mass <= 7 ? mass : 0));
  CUnitUtils::FillLengthUnitsCombo(static_cast<CComboBox*>(GetDlgItem(5357)),
                                   short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  if (auto* accuracyCombo = static_cast<CComboBox*>(GetDlgItem(5363))) {
    accuracyCombo->AddString(CTranslationUtils::sTranslate("IDS_3DOPTION_LOW", "Low"));
    accuracyCombo->AddString(CTranslationUtils::sTranslate("IDS_3DOPTION_MEDIUM", "Medium"));
    accuracyCombo->AddString(CTranslationUtils::sTranslate("IDS_3DOPTION_HIGH", "High"));
    accuracyCombo->AddString(CTranslationUtils::sTranslate("IDS_3DOPTION_VERYHIGH", "Very high"));
  }
  // The accuracy list has to be filled before this call, because DDX_CBIndex selects an entry by
  // its index.
  UpdateData(FALSE);
  if (CWnd* edit = GetDlgItem(5351)) edit->SetFocus();
  // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
  // control.
  return FALSE;
}

// Runs in both directions: UpdateData(FALSE) fills the controls from the members and
// UpdateData(TRUE) reads them back. The unit lists are not covered, so OnOK reads them itself.
void CNyxMassPropOptions::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 5351, m_dDensity);
  DDX_Radio(dx, 5366, m_nApply);
  DDX_CBIndex(dx, 5363, m_nAccuracy);
  DDX_Radio(dx, 5368, m_nTensor);
}

void CNyxMassPropOptions::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Nothing has been written to the profile so far, so a refused density leaves all old settings
  // in place and the dialog open.
  if (!(m_dDensity > 0)) {
    if (CWnd* edit = GetDlgItem(5351)) edit->SetFocus();
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_BAD_DENSITY", "The density must be above 0."));
    return;
  }
  auto selected = [&](int id, int fallback) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    int i = combo ? combo->GetCurSel() : -1;
    // The unit code is the entry's item data, not its position. A missing list or one without a
    // selection gives the fallback.
    return i >= 0 ? int(combo->GetItemData(i)) : fallback;
  };
  auto length = [&](int id, int fallback) { return m_pView ? m_pView->GetFileUnits(selected(id, fallback)) : selected(id, fallback); };
  char density[64];
  // Fifteen significant digits bring a typed decimal back unchanged, so 0.1 is stored as 0.1, and
  // the text fits the buffer easily.
  std::snprintf(density, sizeof density, "%.15g", m_dDensity);
  CProfileUtils::WriteProfileStringA(kUnitsSection, "Density", density);
  CProfileUtils::WriteProfileInt(kUnitsSection, "DensityMassUnits", selected(5352, 0));
  CProfileUtils::WriteProfileInt(kUnitsSection, "DensityLengthUnits", length(5353, 1));
  CProfileUtils::WriteProfileInt(kUnitsSection, "DisplayMassUnits", selected(5356, 0));
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", length(5357, 1));
  CProfileUtils::WriteProfileInt(kUnitsSection, "MassPropsAccuracy", m_nAccuracy);
  CProfileUtils::WriteProfileInt(kUnitsSection, "ApplyDefaultDensityToAllParts", m_nApply);
  CProfileUtils::WriteProfileInt(kUnitsSection, "InertiaTensorPosition", m_nTensor);
  CDialog::OnOK();
}

CNyxMassPropErrorDlg::CNyxMassPropErrorDlg(CWnd* parent, const std::vector<std::string>& errors)
    : CDialog(Registered(IDD), parent), m_errors(errors) {}

BOOL CNyxMassPropErrorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (auto* list = static_cast<CListBox*>(GetDlgItem(5631)))
    for (const std::string& e : m_errors) list->AddString(e.c_str());
  // No control was given the focus here, so TRUE lets Windows choose the default one.
  return TRUE;
}
