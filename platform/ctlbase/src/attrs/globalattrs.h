// Document-wide attributes of the shown document (PAN_CTLM_GETATTRIBUTE w 7).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>

#include "../engine.h"

class IPanGlobalAttributeInfo;

namespace ctlbase {

// The document's global attributes in the order they are reported:
// METAFILE_CACHING first, then those its file gives, by name.
std::vector<std::pair<std::string, boost::any>> GlobalAttributes(const Document& doc);

// Reports them to the receiver (the one it names, or all); returns the error
// code (PAN_ERR_*).
int AnswerGlobalAttributes(EngineWindow* w, IPanGlobalAttributeInfo* receiver);

}  // namespace ctlbase
