// Plain text of a paragraph text (MTEXT) string: formatting codes dropped,
// paragraph breaks as line feeds.
#pragma once

#include <string>

namespace driverlib {
std::string MTextPlain(const std::string& text);
}
