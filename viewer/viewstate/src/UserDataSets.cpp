// User-data records: sets turned into 528-byte records and back, the set
// envelope, entity references and the sets whose items come later.
#include <UserDataSets.h>
#include <notelib.h>

#include <cstdlib>
#include <cstring>

namespace {

// Cuts the text at 259 bytes so that the terminator always fits; null text gives an empty field.
void CopyText(char (&field)[260], const char* text) {
  size_t n = text ? strnlen(text, 259) : 0;
  std::memcpy(field, text ? text : "", n);
  field[n] = 0;
}

// A field with no terminator within its 260 bytes matches nothing. The text itself must not be
// null.
bool SameText(const char (&field)[260], const char* text) {
  size_t n = strnlen(field, 260);
  return n < 260 && std::strlen(text) == n && std::memcmp(field, text, n) == 0;
}

// Reads n bytes through the storage's 16-bit block reads.
bool ReadBlock(CPanStorage& storage, uint8_t* out, size_t n) {
  while (n) {
    // The block read counts in 16 bits, so 70000 bytes are read as 65535 and then 4465.
    uint16_t step = uint16_t(n > 0xFFFF ? 0xFFFF : n);
    if (storage.ReadBytes(out, step) != step) return false;
    out += step;
    n -= step;
  }
  return true;
}

// Makes one record per set, in list order. The caller owns the array and its payload blocks and
// gives them back through FreeEntityUserData with the same count.
UserDataRecord* MakeRecords(const UserDataSetList& list, bool withPayload) {
  size_t n = list.GetCount();
  // An empty list still gets a one-byte block, so null means failure and not "no sets".
  auto* records = static_cast<UserDataRecord*>(MrkAlloc(n ? n * sizeof(UserDataRecord) : 1));
  if (!records) return nullptr;
  if (n) std::memset(records, 0, n * sizeof(UserDataRecord));
  for (size_t i = 0; i < n; ++i) {
    IPanUserPersistDataSet* set = list.GetAt(i);
    if (!set) {
      // Only the records before i have been filled, so only those are released along with the
      // array.
      FreeEntityUserData(&records, int(i));
      return nullptr;
    }
    CopyText(records[i].szVersionTag, set->GetVersionTag());
    CopyText(records[i].szSetName, set->GetSetName());
    if (!withPayload) continue;
    CPanMemoryStorage storage(nullptr, -1, 0, 0x20000);
    int size = WriteSetPayload(storage, set);
    // A set that yields no payload keeps its named record with size 0 and a null payload, which
    // ReadUserDataRecords passes over.
    if (size <= 0) continue;
    void* block = MrkAlloc(size_t(size));
    if (!block) continue;
    std::memcpy(block, storage.GetBuffer(), size_t(size));
    records[i].nSize = size;
    records[i].pPayload = block;
  }
  return records;
}

}  // namespace

// Refuses null and a set already listed, so no set is written twice. The list keeps the pointer
// only.
bool UserDataSetList::Register(IPanUserPersistDataSet* set) {
  if (!set) return false;
  for (IPanUserPersistDataSet* s : m_sets)
    if (s == set) return false;
  m_sets.push_back(set);
  return true;
}

UserDataRecord* BuildUserDataRecords(const UserDataSetList& list) { return MakeRecords(list, false); }

UserDataRecord* WriteUserDataRecords(const UserDataSetList& list) { return MakeRecords(list, true); }

// Pairs sets and records by version tag and name, so their order may differ. The first matching
// record is used and later duplicates are ignored. True means that there were records to search,
// not that a set was filled.
bool ReadUserDataRecords(const UserDataSetList& list, const UserDataRecord* records, int count) {
  if (!records || count <= 0) return false;
  for (size_t i = 0; i < list.GetCount(); ++i) {
    IPanUserPersistDataSet* set = list.GetAt(i);
    if (!set) continue;
    for (int r = 0; r < count; ++r) {
      const UserDataRecord& record = records[r];
      if (!SameText(record.szVersionTag, set->GetVersionTag()) || !SameText(record.szSetName, set->GetSetName()))
        continue;
      if (record.nSize > 0 && record.pPayload) {
        CPanMemoryStorage storage(record.pPayload, record.nSize, 0, 0x20000);
        ReadSetPayload(storage, set);
      }
      break;
    }
  }
  return true;
}

// Takes the address of the caller's pointer so that it can be cleared, which makes a second call
// harmless.
void FreeEntityUserData(UserDataRecord** records, int count) {
  if (!records || !*records) return;
  for (int i = 0; i < count; ++i) {
    MrkFree((*records)[i].pPayload);
    (*records)[i].pPayload = nullptr;
    (*records)[i].nSize = 0;
  }
  MrkFree(*records);
  *records = nullptr;
}

int WriteSetPayload(CPanStorage& storage, IPanUserPersistDataSet* set) {
  if (!set || !storage.IsUsable()) return 0;
  long start = storage.GetPosition();
  if (!storage.WriteString(set->GetVersionTag()) || !storage.WriteString(set->GetSetName())) return 0;
  long h = storage.GetPosition() - start;
  // Holds the place of the body length, which is known only after the set has written. With a head
  // h of 20 and a body of 100, t is 124: the 100 is written at start + 20 and the position then
  // moves to start + 124.
  storage.Write(long(0));
  int body = set->Write(storage);
  long t = h + 4 + body;
  storage.Seek(0, start + h);
  storage.Write((unsigned int)(t - h - 4));
  storage.Seek(0, start + t);
  return int(t);
}

// Returns the bytes taken up by the whole envelope, or 0 with the position back at the start.
int ReadSetPayload(CPanStorage& storage, IPanUserPersistDataSet* set) {
  if (!set || !storage.IsUsable()) return 0;
  long start = storage.GetPosition();
  std::string tag, name;
  unsigned int length = 0;
  int head = storage.ReadString(tag, 259);
  head = head ? head + storage.ReadString(name, 259) : 0;
  // The length is compared with what is left before the buffer is made, so a damaged length cannot
  // ask for a huge block.
  if (head && storage.Read(length) && length <= (unsigned long)storage.GetRemaining()) {
    std::vector<uint8_t> body(length);
    if (ReadBlock(storage, body.data(), length)) {
      // The set reads from a storage of its own that ends with its body. It cannot run into the
      // next envelope, and the outer position is right even if it reads less than the body.
      CPanMemoryStorage inner(body.data(), long(length), 0, 0x20000);
      if (set->Read(inner) > 0) return int(head + 4 + long(length));
    }
  }
  storage.Seek(0, start);
  return 0;
}

int CUserDataReference::Write(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  return storage.Write(m_nID);
}

int CUserDataReference::Read(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  // Read into a local first, so a failed read leaves the old id in place.
  int id;
  if (!storage.Read(id)) return 0;
  m_nID = id;
  return 4;
}
