// Persisted user-data sets and their exchange with the markup library: the
// 528-byte user-data record, set lists, the envelope around one set, entity
// references to single items, and the layer-set and coordinate-system sets.
#pragma once

#include <LayersetMngr.h>
#include <UserCoordSys.h>
#include <ViewStateMngr.h>
#include <notelib/mrkprotocol.h>
#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One set as the markup library stores it: version tag and set name as
// zero-terminated texts, then the payload (the set's envelope) by size and
// pointer. Arrays and payloads come from MrkAlloc and go back to MrkFree.
using UserDataRecord = MRK_UserDataRecord;

// An ordered list of sets that owns none of them.
class UserDataSetList {
 public:
  // Appends the set; false, changing nothing, for null or a listed set.
  bool Register(IPanUserPersistDataSet* set);
  size_t GetCount() const { return m_sets.size(); }
  IPanUserPersistDataSet* GetAt(size_t i) const { return m_sets[i]; }
  // Appends even a null entry (as a list a caller fills by position can).
  void Append(IPanUserPersistDataSet* set) { m_sets.push_back(set); }

 private:
  std::vector<IPanUserPersistDataSet*> m_sets;
};

// One empty record per listed set (tag and name filled); null when the array
// cannot be had or an entry is null.
UserDataRecord* BuildUserDataRecords(const UserDataSetList& list);
// One record per listed set holding the set's envelope.
UserDataRecord* WriteUserDataRecords(const UserDataSetList& list);
// Loads every listed set from the first record with its exact tag and name;
// false for no records. A payload the set refuses leaves the set as it was.
bool ReadUserDataRecords(const UserDataSetList& list, const UserDataRecord* records, int count);
// Frees every payload and the array, and nulls the caller's pointer.
void FreeEntityUserData(UserDataRecord** records, int count);

// The envelope around one set: tag, name, body length, body. Bytes written
// or read; 0 for an unusable storage, a null set, or (reading) an envelope
// whose lengths do not fit the bytes left or whose body the set refuses. A
// refused read moves the storage back to where it started.
int WriteSetPayload(CPanStorage& storage, IPanUserPersistDataSet* set);
int ReadSetPayload(CPanStorage& storage, IPanUserPersistDataSet* set);

// A set standing for one item of another set in an entity's user data: it
// answers to that set's tag and name and stores only the item's id.
class CUserDataReference : public IPanUserPersistDataSet {
 public:
  CUserDataReference() = default;
  CUserDataReference(const std::string& tag, const std::string& name, int id = -1)
      : m_tag(tag), m_name(name), m_nID(id) {}
  void Set(const std::string& tag, const std::string& name, int id) {
    m_tag = tag;
    m_name = name;
    m_nID = id;
  }
  int GetID() const { return m_nID; }

  int Write(CPanStorage& storage) override;
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return m_tag.c_str(); }
  const char* GetSetName() const override { return m_name.c_str(); }
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}

 private:
  std::string m_tag;
  std::string m_name;
  int m_nID = -1;
};
