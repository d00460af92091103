// The converter's road through an engine control: the control's calls with
// engine errors turned into false, the choice of that road for PDF windows
// of the plug-in, and a model's range as its view shows it.
#include <CvtEngineLink.h>

#include <DOLVException.h>
#include <DOLVPDFControl.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>

namespace {

// Runs one control call; false when the engine reported an error.
template <class F>
bool Try(F f) {
  try {
    f();
    return true;
  } catch (CDOLVException* e) {  // the error object stays the engine's
    LogDOLVError(e);
    return false;
  }
}

}  // namespace

bool CControlConvertLink::GetFile(PAN_CtlFileInfo& info) {
  return Try([&] { m_pControl->GetFile(info); });
}

bool CControlConvertLink::GetNumPages(int32_t& count) {
  return Try([&] { count = m_pControl->GetNumPages(); });
}

bool CControlConvertLink::GetPage(int32_t& page) {
  return Try([&] { page = int32_t(m_pControl->GetPage()); });
}

bool CControlConvertLink::SetPage(int page) {
  return Try([&] { m_pControl->SetPage(UINT(page), FALSE); });
}

bool CControlConvertLink::GetPageSize(tagPAN_Rect& range, int page) {
  return Try([&] { m_pControl->GetPageSize(range, UINT(page)); });
}

// The PDF window stretches the range over the destination; the converter
// expects the engine's way, the drawing in its proportions and centred.
bool CControlConvertLink::Render(PAN_CtlRenderOptions& options) {
  PAN_CtlRenderOptions fitted = options;
  fitted.Range = CvtFilledRange(options.Range, options.rcDest, 0);
  return Try([&] { m_pControl->RenderOntoDC(fitted); });
}

std::unique_ptr<IConvertEngineLink> MakeConvertLink(HWND engine) {
  CDOLVPDFControl* pdf = CDOLVPDFControl::FromPDFWindow(engine);
  if (!pdf) return nullptr;
  return std::make_unique<CControlConvertLink>(pdf);
}

tagPAN_Rect ViewedModelRange(HWND engine, const tagPAN_Rect& range) {
  if (!engine) return range;
  PAN_CtlTransform view{};
  PAN_ClearCtlErrorCode();
  ::SendMessage(engine, PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_VIEW, (LPARAM)&view);
  if (PAN_GetCtlErrorCode() != 0) {
    PAN_ClearCtlErrorCode();
    return range;
  }
  CPanRange turned({range.min.x, range.min.y, range.min.z}, {range.max.x, range.max.y, range.max.z});
  turned.Transform(CPanTransform(view.Matrix));
  if (turned.IsEmpty()) return range;
  return tagPAN_Rect{{turned.low.x, turned.low.y, turned.low.z}, {turned.high.x, turned.high.y, turned.high.z}};
}
