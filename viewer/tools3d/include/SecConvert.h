// Export of the section curves of a 3D view: the base reads the curves of
// the selected nodes (or of the whole model) from the engine and hands each
// to a writer of one format; CSecConvert_DXF writes an ASCII DXF drawing of
// release 14.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>

class CDOLVControl;
class IPanConvertView;
struct PAN_CtlSectionCurve;

// The area enclosed by section curves lying in a plane of that normal:
// lines joined end to end into closed outlines and circles, an outline
// inside an odd number of others of the same body (the engine's word at
// byte 8) counting as a hole. Open chains and other curve kinds enclose
// nothing.
double SectionArea(const PAN_CtlSectionCurve* curves, int count, const CPanPoint& normal);

class CSecConvert {
 public:
  CSecConvert(const char* path, CDOLVControl* control, IPanConvertView* view);
  virtual ~CSecConvert();
  CSecConvert(const CSecConvert&) = delete;
  CSecConvert& operator=(const CSecConvert&) = delete;

  // Open, then Write when Open succeeded, then Close always; Write's
  // result, 0 when the path was not replaced.
  virtual int Convert();
  virtual int Open();
  // One curve record to its writer; 1 for a type no writer takes, 0 without
  // an open output.
  virtual int WriteCurve(const PAN_CtlSectionCurve* curve);
  virtual int Write();
  virtual int Close();
  virtual int WriteLineRecord(const PAN_CtlSectionCurve* curve);
  virtual int WriteCircleRecord(const PAN_CtlSectionCurve* curve);
  virtual int WriteArcRecord(const PAN_CtlSectionCurve* curve);
  virtual int WriteEllipseRecord(const PAN_CtlSectionCurve* curve);
  virtual int WritePolylineRecord(const PAN_CtlSectionCurve* curve);
  virtual int WriteSplineRecord(const PAN_CtlSectionCurve* curve);
  virtual int WriteLine(COLORREF colour, const CPanPoint& start, const CPanPoint& end) = 0;
  virtual int WriteArc(COLORREF colour, const CPanPoint& centre, double radius, double start, double end) = 0;
  virtual int WriteCircle(COLORREF colour, const CPanPoint& centre, double radius) = 0;
  virtual int WriteEllipse(COLORREF colour, const CPanPoint& centre, const CPanPoint& major, const CPanPoint& normal,
                           double ratio, double start, double end) = 0;
  // points: count points of three doubles each.
  virtual int WritePolyline(COLORREF colour, int count, const double* points) = 0;
  virtual int WriteSpline(int flags, int degree, COLORREF colour, int controlCount, const double* controls,
                          int knotCount, const double* knots, int weightCount, const double* weights,
                          const CPanPoint& normal, const CPanPoint& startTangent, const CPanPoint& endTangent) = 0;
  virtual int WriteHeader() = 0;
  virtual int BeginEntities() = 0;
  virtual int EndEntities() = 0;

  // The palette entry (1 to 255) nearest the colour; 1 without a palette.
  int ColorIndex(COLORREF colour) const;

 protected:
  void PrepareGeometry();
  void BuildPalette();
  const double* ArrayAt(const PAN_CtlSectionCurve* c, size_t offset, int64_t count) const;
  bool IsOpen() const { return m_output != 0; }
  // The file the export is written to until it replaces the path.
  bool MakeWorkFile();
  void DropWorkFile();
  // Renames a complete work file over the path, else removes it; 1 when
  // the path now holds the export.
  int FinishWorkFile();

  char m_path[260] = "";
  std::string m_work;
  bool m_bComplete = false;  // the writer finished the drawing
  bool m_bReplaced = false;  // the finished drawing is at the path
  int m_output = 0;
  tagPAN_Point m_extMin{}, m_extMax{};
  tagPAN_Rect m_viewExtents{};
  CPanPoint m_target, m_centre, m_direction{0, 0, 1};
  CDOLVControl* m_pControl;
  IPanConvertView* m_pView;
  int m_nPalette = 0;
  uint8_t* m_pPalette = nullptr;  // red, green, blue, 0 per entry
  // The curve block being written (its arrays must lie inside it).
  const uint8_t* m_pBlock = nullptr;
  size_t m_nBlockSize = 0;
};

class CSecConvert_DXF : public CSecConvert {
 public:
  CSecConvert_DXF(const char* path, CDOLVControl* control, IPanConvertView* view);
  ~CSecConvert_DXF() override;

  int Open() override;
  int WriteLine(COLORREF colour, const CPanPoint& start, const CPanPoint& end) override;
  int WriteArc(COLORREF colour, const CPanPoint& centre, double radius, double start, double end) override;
  int WriteCircle(COLORREF colour, const CPanPoint& centre, double radius) override;
  int WriteEllipse(COLORREF colour, const CPanPoint& centre, const CPanPoint& major, const CPanPoint& normal,
                   double ratio, double start, double end) override;
  int WritePolyline(COLORREF colour, int count, const double* points) override;
  int WriteSpline(int flags, int degree, COLORREF colour, int controlCount, const double* controls, int knotCount,
                  const double* knots, int weightCount, const double* weights, const CPanPoint& normal,
                  const CPanPoint& startTangent, const CPanPoint& endTangent) override;
  int WriteHeader() override;
  int BeginEntities() override;
  int EndEntities() override;

 private:
  int Put(const void* groups, size_t count, const std::vector<std::string>& values);
  int WriteExtents();

  uint32_t m_nHandle = 0x14F;
  LONG m_handSeedAt = -1;
  LONG m_extentsAt = -1;
};

// Writes the section as a DWG drawing through the drawing access library,
// which is loaded by name when the exporter is made (the viewer runs
// without it; only this export is then unavailable): an empty drawing of
// release 13 or 14 is written to the path, opened for editing, its active
// viewport set to the view, one entity added per curve, and saved.
class CSecConvert_DWG : public CSecConvert {
 public:
  CSecConvert_DWG(const char* path, CDOLVControl* control, IPanConvertView* view);
  ~CSecConvert_DWG() override;

  // version 13 or 14; 1 when the conversion succeeded.
  virtual int Export(int version);

  int Open() override;
  int Close() override;
  int WriteLine(COLORREF colour, const CPanPoint& start, const CPanPoint& end) override;
  int WriteArc(COLORREF colour, const CPanPoint& centre, double radius, double start, double end) override;
  int WriteCircle(COLORREF colour, const CPanPoint& centre, double radius) override;
  int WriteEllipse(COLORREF colour, const CPanPoint& centre, const CPanPoint& major, const CPanPoint& normal,
                   double ratio, double start, double end) override;
  int WritePolyline(COLORREF colour, int count, const double* points) override;
  int WriteSpline(int flags, int degree, COLORREF colour, int controlCount, const double* controls, int knotCount,
                  const double* knots, int weightCount, const double* weights, const CPanPoint& normal,
                  const CPanPoint& startTangent, const CPanPoint& endTangent) override;
  int WriteHeader() override;
  int BeginEntities() override { return 1; }
  int EndEntities() override;

  bool IsLibraryReady() const { return m_nLibraryReady != 0; }
  int GetVersion() const { return m_nVersion; }

  // The file the library is loaded from (tests point it elsewhere; empty:
  // "dwgacc.dll" in the program's own folder, the only place looked at).
  static void SetLibraryFile(const char* file);

 protected:
  // The empty drawing of the version written to the path; the file is
  // closed afterwards in every case.
  int WriteTemplate();
  // Adds the entity (record of the library's layout); the library's answer.
  int NewEntity(void* record);

  int m_nLibraryReady = 0;
  int m_nEntityArg = -1;
  int m_nVersion = 13;
  bool m_bDrawing = false;  // m_output is the library's drawing number
};
