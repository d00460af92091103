// Render output converters: a page of a document context rendered into a
// device-independent bitmap (then encoded as PNG, JPEG, GIF or a packed DIB) or
// recorded into a Windows metafile or an enhanced metafile.
#pragma once

#include <windows.h>
#include <wingdi.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ctlbase/panrecords.h"
#include "quor/RenderOptions.h"
#include "viewcore/mbstring.h"

class CPanStorage;

namespace quor {

class CDOLVControl;

// Largest bitmap a render makes: each side, and all rows together.
constexpr int kMaxBitmapSide = 32767;
constexpr uint64_t kMaxBitmapBytes = 256ull << 20;

// Writes every byte of data into the storage (whose writes take at most
// 65,535 bytes); the number of bytes it took.
size_t WriteToStorage(CPanStorage& storage, const void* data, size_t length);

// The entry of the colour table nearest to colour (smallest sum of channel
// differences, the earlier entry on a tie); white for an empty table.
COLORREF NearestTableColour(const RGBQUAD* table, int count, COLORREF colour);

class CCvtBase {
 public:
  // Throws ZEPHException "Empty dolv handle" for a null control.
  explicit CCvtBase(CDOLVControl* control);
  virtual ~CCvtBase();
  CCvtBase(const CCvtBase&) = delete;
  CCvtBase& operator=(const CCvtBase&) = delete;

  HDC m_hDC = nullptr;
  CDOLVControl* m_pControl;
  uint32_t m_dwModes = 0;
  COLORREF m_crBackground = 0xFFFFFF;
  COLORREF m_crForeground = 0;
  std::vector<double> m_penWidths;
  bool m_bNoPageBorder = false;
  bool m_bTransparent = true;
  bool m_bPrinting = false;
  uint8_t m_bForceToBlack = 0;
  std::vector<double> m_thicknessScales;
};

class CCvtDIB : public CCvtBase {
 public:
  explicit CCvtDIB(CDOLVControl* control) : CCvtBase(control) {}
  ~CCvtDIB() override;

  // Renders the source range (document units) into a bitmap the size of the
  // target range and writes it in the format ("GIF", "DIB", "JPG", "PNG").
  // False when the bitmap cannot be made or written; throws ZEPHException for
  // an invalid document or a size out of range.
  bool Render(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format, CPanStorage& storage);
  // Render in two steps: Prepare asks the engine (which keeps its drawing in
  // the bitmap's DC, see GdiBeginDeferred), Finish draws it on the calling
  // thread and writes the bitmap. Only Prepare needs the document; Finish
  // may run while other threads use it.
  // engine runs the parts that ask the engine (given: on the rendering
  // thread as one request each, see CQuorServerApp::RunForWindow; none: at
  // once); the bitmap is allocated between them on the calling thread.
  using EngineRunner = std::function<void(const std::function<void()>&)>;
  bool Prepare(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format,
               const EngineRunner& engine = nullptr);
  bool Finish(CPanStorage& storage);

  // What the encoders read.
  const BITMAPINFOHEADER& Header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(m_header.data()); }
  const RGBQUAD* ColourTable() const;
  int ColourCount() const;
  const uint8_t* Bits() const { return m_pBits; }
  size_t Stride() const;

  // The bitmap (rows bottom-up); false when it cannot be made. In two
  // steps: PlanBitmap asks the engine and makes the header and colours,
  // MakeBitmap makes the DC and the bitmap of them.
  bool CreateBitmap(int depth, int width, int height);
  void PlanBitmap(int depth, int width, int height);
  bool MakeBitmap();
  void ReleaseBitmap();
  // Renders the range into the bitmap (the cell path for spreadsheet-like
  // documents); false without a bitmap.
  bool RenderIntoBitmap(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format);

 private:
  // The checks, the depth and the bitmap's plan of a render (Prepare).
  bool PlanRender(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format);
  void RenderCells(PAN_CtlRenderOptions& request, const tagPAN_Rect& source, const tagPAN_Rect& target);
  bool TextPagesMonochrome(const tagPAN_Rect& source);
  void RecolourMonochrome();

  uint8_t* m_pBits = nullptr;
  std::vector<uint8_t> m_header;
  std::vector<uint8_t> m_second;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  int m_nEngineDepth = 0;
  MBString m_format;
};

class CCvtMF : public CCvtBase {
 public:
  explicit CCvtMF(CDOLVControl* control) : CCvtBase(control) {}
  ~CCvtMF() override = default;

  // Records the source range into a metafile ("WMF", "EMF"; "PMF" records
  // and gives false) of the target range's size and writes its bytes.
  bool Render(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format, CPanStorage& storage);
  // Whether printing this document goes through bitmap bands.
  bool PrintingUsesDIB(const PAN_CtlFileInfo& info);
  // One page range as a memory Windows metafile of at most 1024 by 1024.
  bool PageToMetafile(const tagPAN_Rect& range, std::vector<uint8_t>& out);

  int32_t m_nWidth = 0, m_nHeight = 0;
  RECT m_rcTarget{};
  uint8_t m_bPrintingMF = 0;
  PrintInfo m_printInfo;

 private:
  bool RenderIntoDC(const tagPAN_Rect& source);
  // Records the source range into a memory Windows metafile and, when out is
  // given, takes its bytes; false when nothing was recorded or read.
  bool RecordWMF(const tagPAN_Rect& source, std::vector<uint8_t>* out);
  void RenderBands(PAN_CtlRenderOptions& request, const PAN_CtlFileInfo& info);
  void SetUpPrintPens(PAN_CtlRenderOptions& request, const PAN_CtlFileInfo& info, std::vector<short>& pens);
};

// The encoders of a rendered bitmap. WritePNG writes bitmaps of
// kStripedPngBytes and more with WriteStripedPNG, smaller ones through
// libpng (default level, libpng's filters) with WriteSerialPNG.
bool WritePNG(CCvtDIB& dib, int width, int height, CPanStorage& storage);
constexpr uint64_t kStripedPngBytes = 16ull << 20;
bool WriteSerialPNG(CCvtDIB& dib, int width, int height, CPanStorage& storage);
// The PNG of a large bitmap, its rows deflated in strips on several threads
// (one zlib stream); true-colour rows adaptively filtered. A strip whose
// first 256 KiB of rows do not shrink to a tenth (a photograph, not a
// drawing) goes on at the fastest level, one that hardly shrinks at all
// (noise) with Huffman codes alone.
// strips: how many (0: by size, one per processor at most).
bool WriteStripedPNG(CCvtDIB& dib, int width, int height, CPanStorage& storage, int strips = 0);
bool WriteJPEG(CCvtDIB& dib, int width, int height, CPanStorage& storage);
// A GIF89a of the bitmap's palette (a true-colour bitmap is reduced to 256
// colours); when transparent, the entry nearest the background is clear.
bool WriteGIF(CCvtDIB& dib, int width, int height, CPanStorage& storage);
// Compresses a packed top-down RGB image (greyscale when colour is false).
bool CompressRGBToJPEG(CPanStorage& storage, const uint8_t* image, int width, int height, bool colour, int quality);
// A packed DIB: header, colour table and bits, as the clipboard carries it.
bool WritePackedDIB(CCvtDIB& dib, CPanStorage& storage);

// The thickness scales of [PrintOptions] ThicknessScale: up to 32 values
// set into scales (positive ones only); the number of values read. units: 1
// inches, 2 millimetres, 0 none.
int ReadThicknessScale(const MBString& profile, std::vector<double>& scales, int& units);
// The lineweight factor of [Options] LWDISPLAYSCALE.
double LineweightFactor(const MBString& profile);

}  // namespace quor
