// Document-wide attributes: whether the document may be kept as a streaming
// metafile, and the attributes the document's file gives.
#include "globalattrs.h"

#include <cstring>

#include "ctlbase/panmsgs.h"
#include "viewcore/attribkeys.h"
#include "viewcore/globalattrib.h"

namespace ctlbase {

std::vector<std::pair<std::string, boost::any>> GlobalAttributes(const Document& doc) {
  std::vector<std::pair<std::string, boost::any>> out;
  // A document behind a password is never cached; the file may say no too.
  bool caching = doc.password.empty() && !(doc.hints & PAN_HINT_PASSWORD);
  auto own = doc.globals.find(METAFILE_CACHING);
  if (own != doc.globals.end()) {
    if (const bool* b = boost::any_cast<bool>(&own->second)) caching = caching && *b;
    else if (const long* n = boost::any_cast<long>(&own->second)) caching = caching && *n != 0;
  }
  out.emplace_back(METAFILE_CACHING, caching);
  for (const auto& [name, value] : doc.globals)
    if (name != METAFILE_CACHING) out.emplace_back(name, value);
  return out;
}

int AnswerGlobalAttributes(EngineWindow* w, IPanGlobalAttributeInfo* receiver) {
  if (!receiver) return PAN_ERR_BADPARAM;
  if (!w->doc) return PAN_ERR_NONE;  // nothing to report
  // The receiver is the caller's code: nothing it throws leaves the engine.
  try {
    const char* wanted = receiver->GetName();
    for (const auto& [name, value] : GlobalAttributes(*w->doc)) {
      if (wanted && *wanted && name != wanted) continue;
      if (!receiver->SetValue(name.c_str(), value)) break;
    }
  } catch (...) {
    return PAN_ERR_BADPARAM;
  }
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
