// Plain text of rich text (RTF): control words dropped, paragraph and line
// breaks as line feeds, escaped characters decoded to UTF-8.
#pragma once

#include <string>

namespace driverlib {
std::string RtfPlain(const std::string& rtf);
}
