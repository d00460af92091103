// Persisted user data: the sets a user defines on top of a document (layer
// sets, user views, user coordinate systems, view states) that a markup file
// stores as named data sets, and the items inside them.
#pragma once

#include <viewcore/panstorage.h>

// Version tag written with every set.
inline constexpr char kPanUserDataVersion[] = "NYX17_2";

// One item of a set (a view state, a user view, a layer set, ...).
class IPanUserPersistData {
 public:
  virtual ~IPanUserPersistData() = default;
  // The bytes written; 0 when the storage is not usable.
  virtual int Write(CPanStorage& storage) = 0;
  // The bytes read; 0 when the storage is not usable or holds no such item
  // (the item is then left as it was).
  virtual int Read(CPanStorage& storage) = 0;
};

class IPanUserPersistDataSet {
 public:
  virtual ~IPanUserPersistDataSet() = default;
  // Writes the set's body; the bytes written, 0 when the storage is not usable.
  virtual int Write(CPanStorage& storage) = 0;
  // Reads a body that Write gave; the bytes read, 0 when the storage is not
  // usable or the body is damaged (the set then keeps what it had).
  virtual int Read(CPanStorage& storage) = 0;
  virtual const char* GetVersionTag() const = 0;
  virtual const char* GetSetName() const = 0;
  // True when the set changed since it was last stored or loaded.
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
};
