// Rendering operations of a document context: a page rendered into image or
// metafile bytes, a document given as bytes recorded as a metafile, archive
// extraction and the release of model data.
#include <memory>
#include <string>

#include "baseio.h"
#include "ctlbase.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panpartdata.h"
#include "ctlbase/pantext.h"
#include "quor/CStringConverter.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/QuorServerApp.h"
#include "quor/RenderOptions.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

using quor::CDOLVControl;

void DOLVContext::fileRender(quor::RenderOptions& options, CPanStorage& storage, C3DLock* lock) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileRender : Control is NULL");
  RefuseWhileOpening("fileRender");
  // The window shows the page as the request asks.
  auto showPage = [&] {
    // A page the document does not have is refused, not drawn as whatever
    // page the engine keeps (a document without pages is refused below).
    const WORD pages = control->GetNumPages();
    if (pages > 0 && (options.nPage < 1 || options.nPage > int32_t(pages)))
      throw ZEPHException("DOLVContext::fileRender : page " + std::to_string(options.nPage) +
                          " is not a page of the document (1 to " + std::to_string(pages) + ")");
    control->SetPage(WORD(options.nPage));
    control->Rotate(WORD(options.nRotation));
    control->Flip(WORD(options.nFlip));
    const bool dim = (options.dwModes & 0x400000) != 0;
    control->EnableModes(0x400000, dim ? TRUE : FALSE);
    if (dim) control->SetDimLevel(options.dDimLevel);
    control->SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE);
  };
  options.nClone = int32_t(reinterpret_cast<intptr_t>(m_hWnd));
  options.hCloneWnd = m_hWnd;

  const MBString& format = options.strFormat;
  bool done;
  if (format == "GIF" || format == "DIB" || format == "JPG" || format == "PNG") {
    quor::CCvtDIB dib(control);
    dib.m_crBackground = options.crBackground;
    dib.m_crForeground = options.crForeground;
    if (options.dwModes & 0x1) dib.m_bTransparent = false;
    dib.m_dwModes = options.dwModes;
    dib.m_bPrinting = options.bPrinting != 0;
    dib.m_bNoPageBorder = options.bNoPageBorder != 0;
    dib.m_bForceToBlack = options.bForceToBlack;
    dib.m_penWidths = options.penWidths;
    // What the engine is asked runs on the rendering thread as one request
    // a step (the pixels are only kept there), not as a round trip a
    // message; the bitmap is allocated here in between.
    bool shown = false;
    done = dib.Prepare(options.srcRange, options.dstRange, format, [&](const std::function<void()>& work) {
      GetApplication()->RunForWindow(m_hWnd, [&] {
        if (!shown) showPage();
        shown = true;
        work();
      });
    });
    // The pixels and their encoding need the document no more.
    if (lock && lock->owns_lock()) lock->unlock();
    done = done && dib.Finish(storage);
  } else if (format == "WMF" || format == "PMF" || format == "EMF") {
    showPage();
    quor::CCvtMF mf(control);
    mf.m_crBackground =
        control->GetStringFileType() == "TEXT" && options.crBackground != 0 ? 0xFFFFFF : options.crBackground;
    mf.m_crForeground = options.crForeground;
    mf.m_dwModes = options.dwModes;
    mf.m_bPrinting = options.bPrinting != 0;
    mf.m_bNoPageBorder = options.bNoPageBorder != 0;
    if (mf.m_bPrinting) {
      mf.m_printInfo = options.printInfo;
      mf.m_penWidths = options.penWidths;
    }
    done = mf.Render(options.srcRange, options.dstRange, format, storage);
  } else {
    showPage();
    throw ZEPHException("Unsupported format: " + std::string(format.c_str()));
  }
  // A render that made nothing is a failure, not empty output.
  if (!done) throw ZEPHException("DOLVContext::fileRender : the " + std::string(format.c_str()) + " render failed");
}

void DOLVContext::fileExtractTo(PAN_ARCHIVE_EXTRACT_INFO info) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileExtractTo : Control is NULL");
  control->SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE);
  control->ExtractArchive(info);
}

void DOLVContext::fileCleanupData(void* release) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileCleanupData : Control is NULL");
  control->SendMessageA(PAN_CTLM_MODELCOMMAND, 2, reinterpret_cast<LPARAM>(release));
}

bool ConvertBytesToWMF(const std::vector<uint8_t>& bytes, CPanStorage& output) {
  if (bytes.empty()) return true;
  const CTempFile file(MakeTempFileName());
  if (!file.Write(bytes)) return false;
  std::unique_ptr<DOLVContext> context(OpenTemporaryContext(file.Path()));
  if (!context || !context->GetControl()) return false;
  CDOLVControl* control = context->GetControl();
  quor::CCvtMF mf(control);
  if ((control->GetPalette(nullptr) & 0xFFFF) == 1) {
    mf.m_crBackground = 0xFFFFFF;
    mf.m_crForeground = 0;
  } else {
    mf.m_crBackground = 0;
    mf.m_crForeground = 0xFFFFFF;
  }
  mf.m_dwModes = 0;
  tagPAN_Rect page{};
  control->GetPageSize(&page, 0, 0);
  std::vector<uint8_t> wmf;
  if (!mf.PageToMetafile(page, wmf)) return false;
  return quor::WriteToStorage(output, wmf.data(), wmf.size()) == wmf.size();
}

bool DOLVContext::fileSearch(const std::u16string& text, SearchOptions options, PAN_CtlCaretPos& caret,
                             std::vector<std::array<tagPAN_Point, 4>>& boxes) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileSearchCPP : Control is NULL");
  boxes.clear();
  const MBString needle = CStringConverter::ToMultibyte(text, 0);
  if (needle.empty() || needle.size() > PAN_SEARCH_MAXTEXT) return false;
  auto search = [&](const PAN_CtlCaretPos& start) -> bool {
    PAN_CtlSearchInfo info{};
    info.bDown = options.bDownward ? 1 : 0;
    info.bMatchCase = options.bMatchCase ? 1 : 0;
    info.bWholeWord = options.bWholeWord ? 1 : 0;
    info.pszText = needle.c_str();
    info.Start = start;
    control->Search(&info);
    if (info.hPrevHits) GlobalFree(info.hPrevHits);
    const bool found = info.nFound == 1;
    if (found) {
      caret = info.Hit;
      if (info.nHits >= 2 && info.hHits) {
        const auto* points = static_cast<const tagPAN_Point*>(GlobalLock(info.hHits));
        for (int i = 0; points && i < info.nHits; ++i)
          boxes.push_back({points[4 * i], points[4 * i + 1], points[4 * i + 2], points[4 * i + 3]});
        if (points) GlobalUnlock(info.hHits);
      } else {
        boxes.push_back({info.Corners[0], info.Corners[1], info.Corners[2], info.Corners[3]});
      }
    }
    if (info.hHits) GlobalFree(info.hHits);
    return found;
  };
  bool found = search(caret);
  if (!found && options.bWrapped) {
    // Round the end: forward from the first page, backward from the last.
    PAN_CtlCaretPos from{1, 1, 0};
    if (!options.bDownward) from = PAN_CtlCaretPos{int32_t(control->GetNumPages()), 0x7FFFFFFF, 0x7FFFFFFF};
    found = search(from);
  }
  return found && AdjustFoundContours(text, caret, boxes);
}
