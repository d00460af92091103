// The 3D converter: the formats of 3D models and their output through the
// engine's model converter.
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/pantext.h>

#include <algorithm>
#include <filesystem>

#include "convinternal.h"

// Checks a 3D conversion request and hands it to the engine's own STL converter. Convert clears
// the last error, then tests the engine window, the format, the target path and cancellation
// before it asks the engine for anything. Each failure goes through one lambda that stores code
// and text and returns false, so the error members describe the latest call. The engine's result
// code is finally turned into one of the library's own errors.
CConvert3D::CConvert3D(HWND engine) : m_hEngine(engine) {}

std::vector<CCvtFormat> CConvert3D::GetFormats() { return convcore::Formats3D(); }

bool CConvert3D::Convert(CCvtOptions3D& o) {
  m_nError = CVT_OK;
  m_strError.clear();
  auto fail = [&](int code, const std::string& text) {
    m_nError = code;
    m_strError = text;
    return false;
  };
  if (!m_hEngine || !IsWindow(m_hEngine)) return fail(CVT_ERR_DOCUMENT, "there is no engine window");
  std::vector<CCvtFormat> formats = GetFormats();
  // The result points into formats, so that list has to stay alive as long as format is used.
  const CCvtFormat* format = convcore::FindFormat(formats, o.GetModule());
  if (!format) return fail(CVT_ERR_PARAMETERS, CvtNoFormatReason(o.GetModule()));
  std::string target = o.GetFileName();
  // Backslashes become slashes, so out\part.stl is passed on as out/part.stl.
  std::replace(target.begin(), target.end(), '\\', '/');
  if (target.empty()) return fail(CVT_ERR_PARAMETERS, "no output file");
  if (m_pCancel && m_pCancel->IsCanceled()) return fail(CVT_ERR_CANCELED, "stopped");
  PAN_CONVERTPROC stl = convcore::EngineConverter(m_hEngine, PAN_CONVERT_STL);
  if (!stl) return fail(CVT_ERR_DOCUMENT, "the engine writes no model of this document");
  PAN_CtlConvertRequest r;
  // The sub-format member is 1 for binary output: the dialog's binary flag,
  // and the index of "Binary" in the profile's sub-format index.
  r.nReserved = (o.subFormat == 1 ? PAN_CONVERT_STL_BINARY : 0) | int32_t(o.flags & CVT3D_POSITIVE_TRIANGLES ? PAN_CONVERT_STL_POSITIVE : 0);
  r.pszPath = target.c_str();
  std::vector<int32_t> ids;
  for (const CPanEntityID& e : o.GetSelectedEntities()) ids.push_back(int32_t(e.GetID()));
  r.nWidth = int32_t(ids.size());
  // The request only borrows pointers: target and ids must outlive the call below. An empty
  // selection goes over as count 0 with a null pointer.
  r.pnEntities = ids.empty() ? nullptr : ids.data();
  int error = stl(m_hEngine, &r);
  if (error == PAN_ERR_UNSUPPORTED) return fail(CVT_ERR_DOCUMENT, "the document has no 3D model");
  if (error == PAN_ERR_NOTAVAILABLE)
    return fail(CVT_ERR_DOCUMENT, "nothing to write: no visible body of the model has triangles");
  if (error != 0) return fail(error == PAN_ERR_FILENOTFOUND ? CVT_ERR_WRITE : CVT_ERR_DOCUMENT, "cannot write " + target);
  return true;
}
