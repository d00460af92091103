// S-expressions as the board and schematic files of the ECAD design tool
// write them: lists in parentheses of symbols, numbers and quoted strings,
// kept as one compact array of nodes over the file's own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ctlbase::ecad {

// A node of a parsed file: an atom (a symbol, number or string, its
// characters in the file's text) or a list, whose members follow it in the
// node array (depth first). Nodes are only reached through their tree.
class SNode {
 public:
  // The members of a list in order (none for an atom).
  class Iterator {
   public:
    explicit Iterator(const SNode* n) : n_(n) {}
    const SNode& operator*() const { return *n_; }
    const SNode* operator->() const { return n_; }
    Iterator& operator++() {
      n_ = n_->Next();
      return *this;
    }
    bool operator!=(const Iterator& o) const { return n_ != o.n_; }
    bool operator==(const Iterator& o) const { return n_ == o.n_; }

   private:
    const SNode* n_;
  };
  struct Range {
    const SNode* first;
    const SNode* last;
    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return Iterator(last); }
  };

  bool list() const { return text_ == nullptr; }
  // The atom's characters ("" for a list).
  std::string_view atom() const { return text_ ? std::string_view(text_, size_) : std::string_view(); }
  // Where it starts in its file (from 1).
  int line() const { return int(line_); }

  Range Items() const { return list() ? Range{this + 1, this + size_} : Range{this, this}; }
  // The number of a list's members.
  size_t Size() const;
  // The member at a place of the list, or null past its end.
  const SNode* Item(size_t i) const;
  // A list's head symbol ("" for atoms, empty lists and lists that start
  // with a list).
  std::string_view Head() const;
  // The first member list with this head, or null.
  const SNode* Child(std::string_view head) const;
  // Every member list with this head.
  std::vector<const SNode*> Children(std::string_view head) const;
  // The atom at a place of the list ("" past its end or for a list).
  std::string_view At(size_t i) const;
  std::string Str(size_t i) const { return std::string(At(i)); }
  // Whether this list has the bare symbol `word` among its members.
  bool HasWord(std::string_view word) const;
  // The number at a place of the list, or `def` when it is none.
  double Num(size_t i, double def = 0) const;
  // The atom as a number: false when it is no finite number of reasonable
  // size (or a list).
  bool AsNumber(double& out) const;

 private:
  friend class SExpr;
  const SNode* Next() const { return this + (list() ? size_ : 1); }
  uint32_t size_ = 0;  // a list: its nodes with itself; an atom: its length
  uint32_t line_ = 0;
  const char* text_ = nullptr;  // an atom's characters; null for a list
};

// A parsed file: its text (strings unescaped in place) and its nodes.
class SExpr {
 public:
  // Parses the whole text (kept by the tree). False with `why` naming the
  // line on a fault: unbalanced parentheses (a list that is not closed is
  // named where it began, a ')' too many where it stands, as the file's
  // indentation shows them), an unclosed string, nesting deeper than the
  // reader keeps, or nothing at all.
  bool Parse(std::string text, std::string& why);
  // The file's outer list (valid after a successful parse).
  const SNode& Root() const { return nodes_.front(); }
  // Memory the tree holds, in bytes.
  size_t Bytes() const { return text_.capacity() + nodes_.capacity() * sizeof(SNode); }
  // Frees the tree.
  void Clear();

 private:
  std::string text_;
  std::vector<SNode> nodes_;
};

}  // namespace ctlbase::ecad
