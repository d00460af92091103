// A small line-based drawing format and its reader, registered in place of
// the real readers while a test runs, so the CE_ layer can be tested on its
// own.
//
//   NYXTEST <identify kind> <version code, hex> <HANDLING>
//   LAYER <name> <colour> <flags>
//   BLOCKDEF <name> <flags>
//   STYLE <name> <flags> <font file>
//   VIEW <name> <level flags, one digit per level>
//   ENTITIES
//   <entity lines>
//   ENDSEC
//   BLOCKS
//   BLOCK <handle> <layer> <name>
//   <entity lines>
//   ENDBLK <handle> <layer>
//   ENDSEC
//
// Entity lines: <KIND> <handle, hex, 0 for none> <layer> <fields>:
//   LINE x1 y1 z1 x2 y2 z2 | POINT x y z | CIRCLE x y z r
//   INSERT <block index> x y z <attributes follow> | ATTRIB <tag> <value> | SEQEND
//   NOTE <text>   (the text is the entity's extended data)
// An entity's position is the offset of its line.
#pragma once

#include <string>

#include "base/reader.h"

namespace testreader {

struct Stats {
  int opens = 0;
  int closes = 0;
  int next_calls = 0;      // next_entity calls
  int close_result = 1;    // what close() gives
  int update_result = 1;
  std::string password;    // the password handed to the last open
};

Stats& stats();

// The reader, identified from the first line of the file, for a slot kind.
dwgacc::ReaderKind kind(int slot_kind);

// Puts the test reader in place of all four readers while it lives and
// resets the statistics.
class Install {
 public:
  Install();

 private:
  dwgacc::ScopedReader dwg12_, dxf_, dgn_, dwg13_;
};

// Writes a drawing file: the head line, then the given lines.
void write_drawing(const std::string& path, const std::string& head, const std::string& body);

}  // namespace testreader
