// The printer device context: paper size, unprintable and largest margins,
// and lengths converted between device pixels, inches, millimetres and
// twips at the printer's own resolution.
#pragma once

#include <afxwin.h>

// Units of the printer device context.
enum : int { kDCUnitPixels = 0, kDCUnitInches = 1, kDCUnitMM = 2, kDCUnitTwips = 3 };

// Wraps an existing printer DC; it never creates or deletes one.
class CPrintDC : public CDC {
 public:
  // Attaches the printer DC (a failing attach raises a resource exception)
  // and, when given, the attribute DC.
  explicit CPrintDC(HDC hDC, HDC hAttribDC = nullptr);
  // Detaches the printer DC, which stays alive.
  ~CPrintDC() override;

  // Decimal places that RoundValues keeps (kDefaultPrecision after construction).
  static constexpr int kDefaultPrecision = 6;
  int m_nPrecision = kDefaultPrecision;

  // Converts n (x, y) pairs in place, x with the horizontal resolution and
  // y with the vertical one; an unknown unit pair leaves them unchanged.
  void ConvertUnits(double* pairs, int n, int fromUnit, int toUnit, BOOL bRound);
  // Rounds n values in place to the precision.
  void RoundValues(double* values, int n) const;
  // The paper's size (GETPHYSPAGESIZE on the attribute DC); a failing
  // escape raises a resource exception.
  void GetPhysicalPageSize(double& width, double& height, int unit);
  // The printer's unprintable borders.
  void GetMinimumMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound);
  // The largest margins: the paper less the opposite minimum margin.
  void GetMaximumMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound);
  // Pulls the margins into [minimum, maximum]; with bRelative the result is
  // measured from the printable area (the minimum subtracted).
  void ClampMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound,
                    BOOL bRelative);

  // Output operations that go straight to the printer DC.
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT rect) const;
  BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx);
  // Width in the low 16 bits and height in the high 16 bits.
  CSize TabbedTextOut(int x, int y, LPCSTR text, int count, int nTabs, LPINT tabs, int tabOrigin);
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
  int DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
  // The brush goes to the printer as its handle (none for no brush).
  BOOL GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                  int height);
  int Escape(int escape, int count, LPCSTR in, LPVOID out);

 private:
  // The paper and the minimum margins (left, top, right, bottom) in
  // pixels; a failing escape raises a resource exception.
  void PixelPage(POINT& size) const;
  void PixelMinimum(double m[4]);
};

// Converts n lengths in place between inches, millimetres and twips, which
// need no printer (pixels do: use CPrintDC::ConvertUnits); bRound rounds
// them to a printer DC's first precision. Other units leave them unchanged.
void ConvertLengthUnits(double* values, int n, int fromUnit, int toUnit, BOOL bRound);

// Print-settings units (1 inches, 2 millimetres, 4 twips) to the device
// context's units and back; anything else is pixels.
int PanUnitsToDCUnits(int panUnits);
int DCUnitsToPanUnits(int dcUnits);
// A print page unit (0-3) as the device context's unit; anything else 0.
int PrintUnitsToDCUnits(int printUnits);
