// The S-expression reader of ECAD design files.
#include "ecad/sexpr.h"

#include <cstdlib>

namespace ctlbase::ecad {

namespace {
const std::string kEmpty;
constexpr size_t kMaxDepth = 200;
}  // namespace

const std::string& SNode::Head() const { return list && !items.empty() && !items[0].list ? items[0].atom : kEmpty; }

const SNode* SNode::Child(const char* head) const {
  for (const auto& n : items)
    if (n.list && n.Head() == head) return &n;
  return nullptr;
}

std::vector<const SNode*> SNode::Children(const char* head) const {
  std::vector<const SNode*> out;
  for (const auto& n : items)
    if (n.list && n.Head() == head) out.push_back(&n);
  return out;
}

const std::string& SNode::At(size_t i) const { return i < items.size() && !items[i].list ? items[i].atom : kEmpty; }

double SNode::Num(size_t i, double def) const {
  const std::string& s = At(i);
  if (s.empty()) return def;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end && *end == 0 && v == v && v < 1e12 && v > -1e12 ? v : def;
}

bool ParseSExpr(const std::string& text, SNode& root, std::string& why) {
  std::vector<SNode*> stack;
  SNode top;
  top.list = true;
  stack.push_back(&top);
  int line = 1;
  auto fail = [&](int at, const std::string& what) {
    why = "line " + std::to_string(at) + ": " + what;
    return false;
  };
  std::vector<int> opened;
  size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '(') {
      if (stack.size() > kMaxDepth) return fail(line, "lists nested too deeply");
      SNode node;
      node.list = true;
      node.line = line;
      node.items.reserve(4);  // most lists are short: one allocation
      stack.back()->items.push_back(std::move(node));
      stack.push_back(&stack.back()->items.back());
      opened.push_back(line);
      ++i;
    } else if (c == ')') {
      if (stack.size() == 1) return fail(line, "a ')' closes no list");
      stack.pop_back();
      opened.pop_back();
      ++i;
    } else if (c == '"') {
      SNode node;
      node.line = line;
      ++i;
      while (true) {
        if (i >= n) return fail(node.line, "a string is not closed");
        char d = text[i++];
        if (d == '"') break;
        if (d == '\n') ++line;
        if (d == '\\' && i < n) {
          char e = text[i++];
          node.atom += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          node.atom += d;
        }
      }
      stack.back()->items.push_back(std::move(node));
    } else {
      SNode node;
      node.line = line;
      size_t start = i;
      while (i < n && text[i] != '(' && text[i] != ')' && text[i] != '"' && text[i] != ' ' && text[i] != '\t' &&
             text[i] != '\r' && text[i] != '\n')
        ++i;
      node.atom = text.substr(start, i - start);
      stack.back()->items.push_back(std::move(node));
    }
  }
  if (stack.size() > 1) return fail(opened.back(), "a list is not closed");
  if (top.items.empty() || !top.items[0].list) return fail(1, "no list in the file");
  if (top.items.size() > 1) return fail(top.items[1].line, "more after the file's list");
  root = std::move(top.items[0]);
  return true;
}

}  // namespace ctlbase::ecad
