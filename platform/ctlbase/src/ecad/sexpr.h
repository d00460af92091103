// S-expressions as the board and schematic files of the ECAD design tool
// write them: lists in parentheses of symbols, numbers and quoted strings.
#pragma once

#include <string>
#include <vector>

namespace ctlbase::ecad {

struct SNode {
  std::string atom;          // a symbol, number or string; empty for a list
  bool list = false;
  int line = 0;              // where it starts in its file (from 1)
  std::vector<SNode> items;  // a list's members

  // A list's head symbol ("" for atoms and empty lists).
  const std::string& Head() const;
  // The first member list with this head, or null.
  const SNode* Child(const char* head) const;
  // Every member list with this head.
  std::vector<const SNode*> Children(const char* head) const;
  // The atom at a place of the list ("" past its end or for a list).
  const std::string& At(size_t i) const;
  // The number at a place of the list, or `def` when it is none.
  double Num(size_t i, double def = 0) const;
};

// Parses the whole text into `root` (the file's outer list). False with
// `why` naming the line on a fault: unbalanced parentheses, an unclosed
// string, nesting deeper than the reader keeps, or nothing at all.
bool ParseSExpr(const std::string& text, SNode& root, std::string& why);

}  // namespace ctlbase::ecad
