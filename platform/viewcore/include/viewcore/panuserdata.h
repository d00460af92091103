// Persisted user data: the sets a user defines on top of a document (layer
// sets, user views, user coordinate systems, view states) that a markup file
// stores as named data sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Version tag written with every set.
inline constexpr char kPanUserDataVersion[] = "NYX17_2";

// An item set with a current item.
class IPanUserPersistData {
 public:
  virtual ~IPanUserPersistData() = default;
  virtual int GetCurrentItem() const = 0;
  virtual void SetCurrentItem(int item) = 0;
};

class IPanUserPersistDataSet {
 public:
  virtual ~IPanUserPersistDataSet() = default;
  // Appends the set's data to out.
  virtual bool Write(std::vector<uint8_t>& out) const = 0;
  // Replaces the set's data by what Write gave; false, with the set as it
  // was, for data that is not such a set.
  virtual bool Read(const uint8_t* data, size_t size) = 0;
  virtual const char* GetVersionTag() const = 0;
  virtual const char* GetSetName() const = 0;
  // Nothing to store.
  virtual bool IsEmpty() const = 0;
  // Forgets every item.
  virtual void Clear() = 0;
};
