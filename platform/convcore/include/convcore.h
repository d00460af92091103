// The conversion library: the output formats it offers and its converters,
// which write a document shown in an engine window to a file. CConvert
// writes 2D output (raster pictures, vector files, PDF through the PDF
// printer, DXF drawings), CConvert3D the 3D formats of models. Both are
// driven by an option record and ask a cancel callback while they work.
#pragma once

#include <windows.h>
#include <ctlbase/panrecords.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The callback a converter asks while it works: true stops the conversion.
class CCvtCancel {
 public:
  virtual bool IsCanceled() = 0;

 protected:
  ~CCvtCancel() = default;
};

// An entity of the document by its engine identifier.
class CPanEntityID {
 public:
  CPanEntityID() = default;
  explicit CPanEntityID(uint32_t id) : m_nID(id) {}
  uint32_t GetID() const { return m_nID; }
  bool operator==(const CPanEntityID& other) const { return m_nID == other.m_nID; }

 private:
  uint32_t m_nID = 0;
};

// Format types.
#define CVT_FORMAT_RASTER 1
#define CVT_FORMAT_VECTOR 2
#define CVT_FORMAT_3D 3
#define CVT_FORMAT_PDF 4
// Format hints.
#define CVT_HINT_MULTIPAGE 0x80      // one file holds every page converted
#define CVT_HINT_PAGESIZE 0x10000    // the output size is chosen as a page size
#define CVT_HINT_RESOLUTION 0x20000  // raster output that takes a resolution

// An output format as the library lists it (read only for callers).
class CCvtFormat {
 public:
  int16_t m_nType = 0;
  std::string m_strModule;     // the format's key ("PC_PNG", "PC3D_STL", ...)
  std::string m_strName;       // shown in format lists
  std::string m_strFilter;     // file dialog filter, may be empty
  std::string m_strExtension;  // without the dot
  int16_t m_nSubFormat = 0;    // sub-format code handed to the option record
  std::vector<CCvtFormat> m_subFormats;  // offered when there is more than one
  std::vector<int16_t> m_colorDepths;    // bits per pixel of raster output
  uint32_t m_dwHints = 0;
  double m_dFixedWidth = 0, m_dFixedHeight = 0;  // non-zero: the output size is fixed
};

// Where an overlaid file lies on the document.
class COverlayInfo {
 public:
  COverlayInfo(double x = 0, double y = 0, double scale = 1, int32_t value = 0, HWND window = nullptr)
      : m_dX(x), m_dY(y), m_dScale(scale), m_nValue(value), m_hWnd(window) {}
  double m_dX, m_dY, m_dScale;
  int32_t m_nValue;
  HWND m_hWnd;  // the overlay's engine window
};

// One pen of a vector output's pen table: what the entities of its pen
// number (the colour number they have in their file) are drawn with. The
// speed is a plotter's and does not change a file.
class CCvtPen {
 public:
  CCvtPen(COLORREF colour = CLR_INVALID, double thickness = 0, int32_t speed = 0)
      : m_colour(colour), m_dThickness(thickness), m_nSpeed(speed) {}
  COLORREF m_colour;    // CLR_INVALID keeps the entity's colour
  double m_dThickness;  // millimetres on the output; 0 or less keeps the entity's width
  int32_t m_nSpeed;
};

// What every conversion request names: the output format's module, the
// output file and the selected entities, set through the setters.
class CCvtTarget {
 public:
  void SetModule(const char* module) { m_strModule = module ? module : ""; }
  void SetFileName(const char* path) { m_strFileName = path ? path : ""; }
  void SetSelectedEntities(const std::vector<CPanEntityID>& ids) { m_selected = ids; }
  const std::string& GetModule() const { return m_strModule; }
  const std::string& GetFileName() const { return m_strFileName; }
  const std::vector<CPanEntityID>& GetSelectedEntities() const { return m_selected; }

 private:
  std::string m_strModule;
  std::string m_strFileName;
  std::vector<CPanEntityID> m_selected;
};

// A 2D conversion request. Callers set the module, file name and selection
// through the setters and write the other members directly.
class CCvtOptions : public CCvtTarget {
 public:
  int16_t subFormat = 0;
  int32_t area = 0;          // 0 extents, 1 displayed area, 2 selected entities
  int32_t units = 0;         // 0 pixels, 1 inches, 2 millimetres
  double resolution = 200;   // steps per inch (per millimetre with millimetre units)
  uint8_t byScale = 0;       // 1: output by scale factor; 0: by size
  double scale = 1;          // 1.0 = 100 %
  int32_t pageSize = 0;      // page-size index 0..4
  double width = 0, height = 0;
  int32_t pages = 2;         // 0 all, 1 range, 2 current page
  int32_t firstPage = 1, lastPage = 1;
  int32_t colourDepth = -1;  // bits per pixel; -1 keeps the document's
  uint32_t entityColour = 0x808040;
  double xResolution = 0, yResolution = 0;
  tagPAN_Rect inputRange{};  // minimum x, y, z, maximum x, y, z
  std::vector<std::string> markupFiles;
  std::vector<COverlayInfo> overlays;
  std::vector<uint16_t> penThickness;  // pixels per colour index, 0xFFFF not set
  uint8_t penThicknessInUse = 0;       // raster output draws with penThickness
  std::vector<CCvtPen> pens;           // vector output's pen table by pen number
  std::vector<double> thicknessScale;  // up to 32 factors
  uint32_t modeWord = 0;
};

// A 3D conversion request.
class CCvtOptions3D : public CCvtTarget {
 public:
  int16_t subFormat = 0;  // binary STL (1) from the dialog, the sub-format index from the profile
  int32_t units = 1;
  uint32_t flags = 0;     // 0x2 positive triangles
  double tolerance = 0;   // tessellation tolerance
};
#define CVT3D_POSITIVE_TRIANGLES 0x2

// Why the last conversion of a converter failed.
#define CVT_OK 0
#define CVT_ERR_PARAMETERS 1  // no such format, no output file, a bad size
#define CVT_ERR_DOCUMENT 2    // no engine window or no document in it
#define CVT_ERR_WRITE 3       // the output could not be written
#define CVT_ERR_CANCELED 4    // the cancel callback stopped it
#define CVT_ERR_PRINTER 5     // the PDF printer is not installed

// The printer of the PDF printer driver that PDF output prints to.
#define CVT_PDF_PRINTER "Sorvano Document Converter"

// The module a format name stands for, in any case: a plain name (PNG,
// JPEG or JPG, BMP, TIFF or TIF, SVG, PS, PDF, DXF, STL), a module itself
// ("PC_PNG", "PC3D_STL") or a name the controls' settings store
// ("PCRS_TIF"). Empty for a name of no format.
std::string CvtModuleOfFormatName(const std::string& name);
// Why a format name gives no format for a document: a known format the
// document cannot be converted to, or an unknown name (with the plain names).
std::string CvtNoFormatReason(const std::string& name);

// The drawing rectangle the engine fills a destination with when it draws
// `range`: the engine keeps the drawing's proportions and centres it, so the
// range grows about its centre to the destination's proportions (measured
// after a quarter turn of the drawing when it is turned).
tagPAN_Rect CvtFilledRange(const tagPAN_Rect& range, const RECT& dest, double turnDegrees);

// What a 2D converter asks of the document it converts. By default these
// are engine requests sent to the engine window; a document shown by a
// window of another process is reached through a link its control gives.
class IConvertEngineLink {
 public:
  virtual ~IConvertEngineLink() = default;
  // Each answers false when the document reports an error.
  virtual bool GetFile(PAN_CtlFileInfo& info) = 0;
  virtual bool GetNumPages(int32_t& count) = 0;
  virtual bool GetPage(int32_t& page) = 0;
  virtual bool SetPage(int page) = 0;
  virtual bool GetPageSize(tagPAN_Rect& range, int page) = 0;
  virtual bool Render(PAN_CtlRenderOptions& options) = 0;
};

class CConvert {
 public:
  // The markup window is the document's markup control: when the request
  // names markup files, its shown markups are drawn over each page. Without
  // a link the engine window is asked directly; the link must outlive the
  // converter.
  CConvert(HWND engine, HWND markupWindow = nullptr, IConvertEngineLink* link = nullptr);
  ~CConvert();
  // The 2D formats, in the library's order.
  std::vector<CCvtFormat> GetFormats();
  // The format whose module is given, or null.
  const CCvtFormat* GetFormatFromModuleName(const char* module);
  // Writes the output file(s); false on failure or cancel (GetLastError
  // tells which; nothing is left of a failed output). Several pages in a
  // format that holds one page a file give one file a page, the page number
  // joined to the name ("plan_2.png").
  bool Convert(CCvtOptions& options);
  // Queries on the option record m_pOptions: the input range it would
  // convert, and the output size that a scale factor gives.
  bool GetInputRange(tagPAN_Rect& range, bool flag);
  bool GetOutputSizeFromScale(double scale, double& width, double& height);
  int GetLastError() const { return m_nError; }
  const std::string& GetLastErrorText() const { return m_strError; }
  // The files the last Convert wrote.
  const std::vector<std::string>& GetWrittenFiles() const { return m_written; }
  // The pages each of them holds (first and last, as the document counts).
  const std::vector<std::pair<int, int>>& GetWrittenPages() const { return m_writtenPages; }

  CCvtCancel* m_pCancel = nullptr;
  CCvtOptions* m_pOptions = nullptr;

 private:
  bool Fail(int code, const std::string& text);
  HWND m_hEngine;
  HWND m_hMarkup;
  std::unique_ptr<IConvertEngineLink> m_pWindowLink;  // the engine window's, when no link is given
  IConvertEngineLink* m_pLink;
  std::vector<CCvtFormat> m_formats;
  int m_nError = CVT_OK;
  std::string m_strError;
  std::vector<std::string> m_written;
  std::vector<std::pair<int, int>> m_writtenPages;
};

class CConvert3D {
 public:
  explicit CConvert3D(HWND engine);
  std::vector<CCvtFormat> GetFormats();
  bool Convert(CCvtOptions3D& options);
  int GetLastError() const { return m_nError; }
  const std::string& GetLastErrorText() const { return m_strError; }

  CCvtCancel* m_pCancel = nullptr;

 private:
  HWND m_hEngine;
  int m_nError = CVT_OK;
  std::string m_strError;
};
