// Compound file image: the element tree in memory, and its conversion from
// and to the on-disk sector format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ole/storage.h"

namespace ole::cfb {

using Bytes = std::vector<uint8_t>;

// One element. Stream contents are shared between copies of a tree (a
// transaction's base and its working copy) and copied on the first write.
struct Node {
  std::u16string name;
  DWORD type = STGTY_STORAGE;
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME ctime{};
  FILETIME mtime{};
  std::shared_ptr<Bytes> data;                 // streams only
  std::vector<std::shared_ptr<Node>> children;  // storages only
  int openCount = 0;                            // open objects on this element (not copied)

  std::shared_ptr<Node> find(std::u16string_view childName) const;
  // Private bytes of a stream, ready to modify.
  Bytes& mutableData();
  uint64_t size() const { return data ? data->size() : 0; }
};

// Copies a tree; stream contents stay shared.
std::shared_ptr<Node> CloneTree(const Node& n);
// Copies a tree including stream contents (for copies between files).
std::shared_ptr<Node> DeepCopyTree(const Node& n);

// Element names: 1 to 31 UTF-16 units, none of '/', '\\', ':', '!'.
bool ValidName(std::u16string_view name);
// Order of siblings in the directory tree: shorter names first, then by
// upper-case code units.
int CompareNames(std::u16string_view a, std::u16string_view b);

// Reads an image. On success fills root (the root entry becomes a storage
// node) and the major version (3 or 4). Returns S_OK,
// STG_E_FILEALREADYEXISTS when the bytes are no compound file, or
// STG_E_DOCFILECORRUPT when its structure is damaged.
HRESULT Parse(const uint8_t* data, size_t size, Node* root, int* majorVersion);

// Writes a complete image of the tree, version 3 (512-byte sectors) or 4
// (4096-byte sectors).
Bytes Serialize(const Node& root, int majorVersion);

// Current time as FILETIME.
FILETIME Now();

}  // namespace ole::cfb
