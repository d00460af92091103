// The base of the 2D measurement pages: the view, its entity access and file
// information, the picked points, and the drawing, formatting, unit and
// profile routines every page shares.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>

#include <vector>

#include <ctlbase/panrecords.h>

#include "Snap2D.h"

class IPanConvertView;
class CEntityAccess;

class C2DMeasureDlg : public CPropertyPage {
  DECLARE_DYNAMIC(C2DMeasureDlg)
 public:
  C2DMeasureDlg(UINT templateId, CWnd* parent, IPanConvertView* view);
  ~C2DMeasureDlg() override = default;

  // ---- what every page implements ----
  virtual BOOL CreatePage(CWnd* parent) = 0;
  virtual BOOL AddPoint(UINT mouseFlags, CPanPoint point, BOOL snapped) = 0;
  virtual BOOL DrawFeedback() = 0;
  virtual BOOL GetSnapSettings(C2DSnapSettings* settings) = 0;
  virtual BOOL HideSnapModeGroup() = 0;

  // A provider of the page's snap mode handed to the view; false without a
  // view or an entity access.
  BOOL CreateSnapProvider();
  void RefreshView();
  void ClearPoints();

  // Fixed notation for 0.0001 < |value| < 99999, else general; digits
  // outside 0..18 become 4.
  static void FormatValue(double value, CString& text, int digits);
  void FillUnitsCombo(CComboBox* combo);
  static void SaveUnits(CComboBox* combo);
  // The edit's number times the factor, written back formatted.
  static void ApplyFactorToEdit(CEdit* edit, double factor);
  // A list of integers in one profile string (" 1 0 1"); a missing or empty
  // text leaves the array as it was, and so do the numbers the text lacks.
  static void ReadProfileIntList(LPCSTR section, LPCSTR key, int* values, int count);
  static void WriteProfileIntList(LPCSTR section, LPCSTR key, const int* values, int count);
  // A form record's key that holds an integer list instead (" 1 0 1", as
  // earlier versions stored it): true, with the numbers read into values,
  // when it does; false for a record, an empty or a missing key.
  static bool ReadLegacyIntList(LPCSTR section, LPCSTR key, int* values, int count);
  static BOOL GetPlacementOffset(CWnd* a, CWnd* b, int& dx, int& dy);
  // Moves the window up and left by (dx, dy).
  static BOOL MoveBy(CWnd* window, int dx, int dy);
  // Whether the page's button is checked (false before the page has a window).
  bool Checked(int id) const { return GetSafeHwnd() && IsDlgButtonChecked(id) == BST_CHECKED; }
  // The compact layout: the controls move up by dy and the page loses dy of
  // its height.
  void MoveUpAndShrink(std::initializer_list<int> ids, int dy);
  // The unit combo shows the unit last chosen on any page.
  void SelectDefaultUnit(int comboId);

  // ---- drawing on the engine window (client points after conversion) ----
  void DrawPointMarkers(CPoint point, int size, bool focus);
  void DrawSegment(const CPanPoint& a, const CPanPoint& b, int width, bool xorMode, int style, bool markers);
  void DrawPointChain(const std::vector<CPanPoint>& points, int width, bool xorMode, bool solidClosingEdge);
  void DrawPolyline(const std::vector<CPanPoint>& points, int width);
  void DrawCross(const CPanPoint& point, int halfSize, int width);
  void DrawArcConstruction(const std::vector<CPanPoint>& points, const CPanPoint& centre, int width, bool xorMode);

  // ---- the snap buttons of the angle and arc pages: end, middle, centre,
  // pin, via, component origin, free point and the page's line toggle ----
  // Sets them all (pin, via and origin only on boards).
  void SetSnapButtons(BOOL state);
  // Their states in that order, 1 checked.
  void ReadSnapButtons(int states[8]);
  void ApplySnapButtons(const int states[8]);
  void OnAllSnapsOff() { SetSnapButtons(FALSE); }
  void OnAllSnapsOn() { SetSnapButtons(TRUE); }
  // The pictures (kept in the page's bitmaps) and tooltips of the seven
  // snap buttons the page has.
  void SetUpSnapButtons();
  // Frees the pictures of the snap buttons.
  void DeleteSnapButtonImages();

  IPanConvertView* GetView() const { return m_pView; }
  CEntityAccess* GetEntityAccess() const { return m_pAccess; }
  const PAN_CtlFileInfo& GetFileInfo() const { return m_fileInfo; }
  const std::vector<CPanPoint>& GetCurrentPoints() const { return m_points; }
  // One flag a current point: true when it came from a snap hit.
  const std::vector<bool>& GetPointFlags() const { return m_pointFlags; }
  const std::vector<CPanPoint>& GetPreviousPoints() const { return m_prevPoints; }
  BOOL IsEcadDocument() const { return m_bEcad; }
  int GetEcadKind() const { return m_nEcadKind; }
  int GetSnapMode() const { return m_nSnapMode; }
  void SetSnapMode(int mode) { m_nSnapMode = mode; }

  // The measurement colour of the profile ([ECAD] ECAD_3D_MEASUREMENTCOLOR).
  static COLORREF MeasurementColour();
  // The world to client conversion of the page's engine window.
  CPoint ToClient(const CPanPoint& p) const;

 protected:
  // A device context of the engine window; release it with ReleaseEngineDC.
  HDC GetEngineDC() const;
  void ReleaseEngineDC(HDC dc) const;

  IPanConvertView* m_pView;
  CEntityAccess* m_pAccess = nullptr;
  std::vector<CPanPoint> m_points;
  std::vector<CPanPoint> m_prevPoints;
  std::vector<bool> m_pointFlags;
  PAN_CtlFileInfo m_fileInfo;
  CBitmap m_bitmaps[7];
  int m_nSnapMode = 0;
  BOOL m_bEcad = FALSE;
  int m_nEcadKind = -1;
  int m_nGroupOffsetX = 0, m_nGroupOffsetY = 0;
  // The eighth snap toggle of the page (0: none).
  UINT m_nLineToggleId = 0;
};

// Vector helpers of the measurement geometry.
namespace PanVec {
inline CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline CPanPoint Add(const CPanPoint& a, const CPanPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline CPanPoint Scale(const CPanPoint& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector; false (and the vector unchanged) for a zero vector.
bool Normalize(CPanPoint& v);
}  // namespace PanVec

// Geometry of the angle page.
// a or b, whichever lies farther in the direction from origin to dir (b on
// a tie).
void ChooseFartherPoint(const CPanPoint& a, const CPanPoint& b, const CPanPoint& origin, const CPanPoint& dir,
                        CPanPoint& out);
// The unit normal of the plane of the two directions a1→a2 and b1→b2; zero
// for parallel directions.
void PlaneNormal(const CPanPoint& a1, const CPanPoint& a2, const CPanPoint& b1, const CPanPoint& b2, CPanPoint& out);
// The crossing of the line through a1, a2 with the line through b1, b2, in
// their common plane; false for (nearly) parallel lines.
bool IntersectLines(const CPanPoint& a1, const CPanPoint& a2, const CPanPoint& b1, const CPanPoint& b2,
                    CPanPoint& out);

// English texts of the keys of the measurement sheet and its pages, for the
// keys no translation has given a text yet.
void RegisterMeasureTexts2D();
// The bitmap resources of the pages' buttons: the snap buttons' 1529 and
// 1531 to 1536, the minimum-distance page's 1540, 1541, 1543, 1544 (net,
// pin, via, trace) and 1078, 1083 (active and inactive set).
void RegisterMeasurePictures2D();

// The real stored in the profile as text; the default when missing or empty.
double GetProfileReal2D(LPCSTR section, LPCSTR key, double defaultValue);
BOOL WriteProfileReal2D(LPCSTR section, LPCSTR key, double value);
