// The S-expression reader of ECAD design files.
#include "ecad/sexpr.h"

#include <charconv>
#include <cmath>

namespace ctlbase::ecad {

namespace {
constexpr size_t kMaxDepth = 200;

bool Separator(char c) { return c == '(' || c == ')' || c == '"' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

size_t SNode::Size() const {
  size_t n = 0;
  for (auto it = Items().begin(), end = Items().end(); it != end; ++it) ++n;
  return n;
}

const SNode* SNode::Item(size_t i) const {
  for (const SNode& n : Items())
    if (i-- == 0) return &n;
  return nullptr;
}

std::string_view SNode::Head() const {
  if (!list() || size_ < 2) return {};
  const SNode& first = this[1];
  return first.list() ? std::string_view() : first.atom();
}

const SNode* SNode::Child(std::string_view head) const {
  for (const SNode& n : Items())
    if (n.list() && n.Head() == head) return &n;
  return nullptr;
}

std::vector<const SNode*> SNode::Children(std::string_view head) const {
  std::vector<const SNode*> out;
  for (const SNode& n : Items())
    if (n.list() && n.Head() == head) out.push_back(&n);
  return out;
}

std::string_view SNode::At(size_t i) const {
  const SNode* n = Item(i);
  return n ? n->atom() : std::string_view();
}

bool SNode::HasWord(std::string_view word) const {
  for (const SNode& n : Items())
    if (!n.list() && n.atom() == word) return true;
  return false;
}

bool SNode::AsNumber(double& out) const {
  if (list() || size_ == 0) return false;
  const char* b = text_;
  const char* e = text_ + size_;
  if (*b == '+') ++b;
  double v = 0;
  auto [end, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || end != e || !std::isfinite(v) || std::fabs(v) >= 1e12) return false;
  out = v;
  return true;
}

double SNode::Num(size_t i, double def) const {
  const SNode* n = Item(i);
  double v = 0;
  return n && n->AsNumber(v) ? v : def;
}

void SExpr::Clear() {
  std::string().swap(text_);
  std::vector<SNode>().swap(nodes_);
}

bool SExpr::Parse(std::string text, std::string& why) {
  Clear();
  text_ = std::move(text);
  auto fail = [&](size_t at, const std::string& what) {
    why = "line " + std::to_string(at) + ": " + what;
    Clear();
    return false;
  };
  // Counting first, so that the node array is made once at its size.
  size_t count = 0;
  {
    size_t i = 0, n = text_.size();
    while (i < n) {
      char c = text_[i];
      if (c == '(') {
        ++count, ++i;
      } else if (c == ')' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i;
      } else if (c == '"') {
        ++count, ++i;
        while (i < n && text_[i] != '"' && text_[i] != '\n') i += text_[i] == '\\' ? 2 : 1;
        ++i;
      } else {
        ++count;
        while (i < n && !Separator(text_[i])) ++i;
      }
    }
  }
  if (count >= UINT32_MAX) return fail(1, "the file holds too many items");
  nodes_.reserve(count);

  // Lists open at this point, with what the file's indentation tells of
  // them: the indentation of the line each begins on, and that of its
  // first member that begins a line of its own.
  struct Open {
    size_t index;
    size_t line;
    int indent, childIndent;
  };
  std::vector<Open> open;
  size_t line = 1, lastClose = 0, suspect = 0;
  const char* suspectWhat = nullptr;
  int indent = 0;           // of the current line
  bool lineStart = true;    // nothing but blanks so far on this line
  bool rootClosed = false;
  size_t i = 0, n = text_.size();
  char* t = text_.data();
  auto atom = [&](const char* p, size_t len, size_t at) {
    SNode node;
    node.size_ = uint32_t(len);
    node.line_ = uint32_t(at);
    node.text_ = p;
    nodes_.push_back(node);
  };
  // A ')' too many shows as a member on a line indented deeper than the
  // list's members stand; a list not closed as a line not indented deeper
  // than the line the list began on.
  auto noteLine = [&] {
    if (suspect || open.empty()) return;
    Open& top = open.back();
    if (top.line == line) return;
    if (indent <= top.indent) {
      // The innermost open list that should have ended before this line.
      for (size_t k = open.size(); k-- > 0;)
        if (open[k].line != line && indent <= open[k].indent && (k == 0 || indent > open[k - 1].indent)) {
          suspect = open[k].line, suspectWhat = "a list is not closed";
          break;
        }
    } else if (top.childIndent >= 0 && indent > top.childIndent && lastClose) {
      suspect = lastClose, suspectWhat = "a ')' too many";
    } else if (top.childIndent < 0) {
      top.childIndent = indent;
    }
  };
  auto stray = [&](size_t at, const char* what) { return suspect ? fail(suspect, suspectWhat) : fail(at, what); };
  while (i < n) {
    char c = t[i];
    if (c == '\n') {
      ++line, ++i;
      indent = 0, lineStart = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      if (lineStart) indent += c == '\t' ? 8 : c == ' ';
      ++i;
      continue;
    }
    bool first = lineStart;
    lineStart = false;
    if (rootClosed && c != ')') return stray(lastClose, "a ')' too many: the file's list ends here");
    if (c == '(') {
      if (open.size() >= kMaxDepth) return fail(line, "lists nested too deeply");
      if (first) noteLine();
      open.push_back({nodes_.size(), line, indent, -1});
      SNode node;
      node.line_ = uint32_t(line);
      nodes_.push_back(node);
      ++i;
    } else if (c == ')') {
      if (open.empty()) return stray(line, "a ')' closes no list");
      nodes_[open.back().index].size_ = uint32_t(nodes_.size() - open.back().index);
      open.pop_back();
      lastClose = line;
      rootClosed = open.empty();
      ++i;
    } else if (open.empty()) {
      return fail(line, "no list in the file");
    } else if (c == '"') {
      // A string ends on its own line; escapes are resolved in place (the
      // result is never longer than what it is written with).
      size_t start = line;
      ++i;
      char* out = t + i;
      char* begin = out;
      while (true) {
        if (i >= n || t[i] == '\n') return fail(start, "a string is not closed");
        char d = t[i++];
        if (d == '"') break;
        if (d == '\\' && i < n && t[i] != '\n') {
          char e = t[i++];
          *out++ = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          *out++ = d;
        }
      }
      atom(begin, size_t(out - begin), start);
    } else {
      size_t start = i;
      while (i < n && !Separator(t[i])) ++i;
      atom(t + start, i - start, line);
    }
  }
  if (!open.empty()) return fail(suspect ? suspect : open.back().line, suspect ? suspectWhat : "a list is not closed");
  if (nodes_.empty()) return fail(1, "no list in the file");
  return true;
}

}  // namespace ctlbase::ecad
