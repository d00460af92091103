// Text of drawings in their code pages: the code page a drawing names, and
// the conversions between its text and UTF-8, the text of the CE_ records.
#pragma once

#include <cstddef>
#include <string>

namespace dwgacc {

// The Windows code page of a code-page number of a DWG header (30 is
// Windows-1252, 28 Windows-1250, ...); 0 for 0 ("none") and numbers it
// does not know.
unsigned ce_drawing_code_page(int number);

// Turns text of a code page into UTF-8 in place, with \U+XXXX escapes
// decoded into the characters they stand for; at most size bytes with the
// terminator, cut between characters. Code page 0 is the default of a
// drawing that declares none: text that is valid UTF-8 stays as it is, other
// text is taken as Windows-1252. 65001 is UTF-8.
void ce_text_to_utf8(char* text, size_t size, unsigned code_page);

// UTF-8 text in a code page (0: Windows-1252), the way a drawing stores it:
// a character the code page lacks becomes a \U+XXXX escape.
std::string ce_text_from_utf8(const char* text, unsigned code_page);

}  // namespace dwgacc
