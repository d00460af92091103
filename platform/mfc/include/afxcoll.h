// Collections: arrays, lists and maps with the framework's interfaces.
// Included by afx.h; the typed forms (CObList, CStringArray, ...) are
// instantiated once in the library.
#pragma once

#include <new>
#include <utility>

// Arrays ------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  ~CArray() override { RemoveAll(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  // Gives -1 for an empty array, so a loop running while i <= GetUpperBound() does nothing.
  INT_PTR GetUpperBound() const { return m_nSize - 1; }
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  void FreeExtra() {}
  void RemoveAll() { SetSize(0); }

  const TYPE& GetAt(INT_PTR i) const { Check(i); return m_pData[i]; }
  TYPE& GetAt(INT_PTR i) { Check(i); return m_pData[i]; }
  void SetAt(INT_PTR i, ARG_TYPE e) { Check(i); m_pData[i] = e; }
  const TYPE& ElementAt(INT_PTR i) const { return GetAt(i); }
  TYPE& ElementAt(INT_PTR i) { return GetAt(i); }
  // The pointer goes stale as soon as a call reallocates or frees the block, and is null while the
  // array is empty after SetSize(0).
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }
  // Unlike SetAt, an index past the end extends the array; slots skipped over are
  // value-initialised. With size 2, setting index 5 gives size 6 and leaves slots 2 to 4 as
  // TYPE().
  void SetAtGrow(INT_PTR i, ARG_TYPE e) {
    if (i < 0) AfxThrowInvalidArgException();
    if (i >= m_nSize) SetSize(i + 1);
    m_pData[i] = e;
  }
  INT_PTR Add(ARG_TYPE e) {
    TYPE copy(e);  // e may live in this array
    INT_PTR i = m_nSize;
    // SetSize constructs the new slot first, so the move below assigns to a live object instead of
    // raw memory. The old size doubles as the returned index.
    SetSize(i + 1);
    m_pData[i] = std::move(copy);
    return i;
  }
  // Returns the index where the first appended element landed, which is the size before the call.
  INT_PTR Append(const CArray& src) {
    INT_PTR old = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[old + i] = src.m_pData[i];
    return old;
  }
  void Copy(const CArray& src) {
    if (this == &src) return;
    SetSize(src.m_nSize);
    for (INT_PTR i = 0; i < m_nSize; ++i) m_pData[i] = src.m_pData[i];
  }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
  TYPE& operator[](INT_PTR i) { return GetAt(i); }
  void InsertAt(INT_PTR nIndex, ARG_TYPE e, INT_PTR nCount = 1);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
  // Inserts one element at a time at rising indexes, which keeps the source order but shifts the
  // tail again for each element.
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    for (INT_PTR i = 0; i < pNewArray->GetSize(); ++i) InsertAt(nStartIndex + i, pNewArray->GetAt(i));
  }

 private:
  void Check(INT_PTR i) const {
    if (i < 0 || i >= m_nSize) AfxThrowInvalidArgException();
  }
  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
};

// Sets the element count; Add, InsertAt, SetAtGrow, Append and Copy all grow through here. The
// second parameter is ignored, as growth always doubles. Shrinking to a nonzero size keeps the
// block, while size 0 destroys the elements and frees it.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR) {
  if (nNewSize < 0) AfxThrowInvalidArgException();
  if (nNewSize == 0) {
    for (INT_PTR i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    ::operator delete(static_cast<void*>(m_pData));
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
    return;
  }
  if (nNewSize > m_nMaxSize) {
    // Capacity starts at 4 and doubles until it fits: a first SetSize(9) goes 4, 8, 16. Repeated
    // Add calls therefore reallocate rarely.
    INT_PTR nMax = m_nMaxSize ? m_nMaxSize : 4;
    while (nMax < nNewSize) nMax *= 2;
    // Allocated before any member changes, so if this throws the array is still as it was.
    TYPE* p = static_cast<TYPE*>(::operator new(sizeof(TYPE) * nMax));
    for (INT_PTR i = 0; i < m_nSize; ++i) {
      // The target is raw memory, so each element is move-constructed in place and its source
      // destroyed. Copying bytes would not be valid for types such as CString. Pointers and
      // references to elements are stale afterwards.
      new (&p[i]) TYPE(std::move(m_pData[i]));
      m_pData[i].~TYPE();
    }
    ::operator delete(static_cast<void*>(m_pData));
    m_pData = p;
    m_nMaxSize = nMax;
  }
  // At most one of these two loops runs: the first when growing, the second when shrinking. TYPE()
  // makes new numbers zero and new pointers null.
  for (INT_PTR i = m_nSize; i < nNewSize; ++i) new (&m_pData[i]) TYPE();
  for (INT_PTR i = nNewSize; i < m_nSize; ++i) m_pData[i].~TYPE();
  m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE e, INT_PTR nCount) {
  if (nIndex < 0 || nCount <= 0) AfxThrowInvalidArgException();
  // Taken before SetSize, because e may refer to an element here and growing would destroy it.
  TYPE copy(e);
  if (nIndex >= m_nSize) {
    // Inserting past the end leaves a value-initialised gap: size 3, index 5, count 2 gives size
    // 7, with slots 3 and 4 as TYPE() and slots 5 and 6 set to e.
    SetSize(nIndex + nCount);
  } else {
    INT_PTR old = m_nSize;
    SetSize(m_nSize + nCount);
    // Runs from the top down so that no element is overwritten before it has moved. With old size
    // 3, index 1, count 2, slot 2 goes to 4, then slot 1 to 3, leaving 1 and 2 to be filled.
    for (INT_PTR i = old - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
  }
  for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowInvalidArgException();
  // Closes the gap from the bottom up, then destroys the leftover tail. With size 5, RemoveAt(1,
  // 2) moves 3 to 1 and 4 to 2, and destroys slots 3 and 4.
  for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
  for (INT_PTR i = m_nSize - nCount; i < m_nSize; ++i) m_pData[i].~TYPE();
  m_nSize -= nCount;
  // m_nSize is already 0 here, so SetSize destroys nothing a second time and just frees the block.
  if (m_nSize == 0) SetSize(0);
}

// Lists -------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  CList() = default;
  explicit CList(INT_PTR) {}
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  TYPE& GetHead() { return Head()->data; }
  const TYPE& GetHead() const { return Head()->data; }
  TYPE& GetTail() { return Tail()->data; }
  const TYPE& GetTail() const { return Tail()->data; }
  // The value is copied out before Unlink deletes the node. An empty list ends in the exception
  // raised by Head().
  TYPE RemoveHead() { CNode* n = Head(); TYPE v = n->data; Unlink(n); return v; }
  TYPE RemoveTail() { CNode* n = Tail(); TYPE v = n->data; Unlink(n); return v; }
  POSITION AddHead(ARG_TYPE e) { return InsertBefore(GetHeadPosition(), e); }
  POSITION AddTail(ARG_TYPE e) { return InsertAfter(GetTailPosition(), e); }
  void AddHead(CList* pNewList) {
    // Walks the source from its tail so that its order survives: putting {1, 2} before {3} adds 2,
    // then 1, and gives {1, 2, 3}.
    for (POSITION p = pNewList->GetTailPosition(); p;) AddHead(pNewList->GetPrev(p));
  }
  void AddTail(CList* pNewList) {
    for (POSITION p = pNewList->GetHeadPosition(); p;) AddTail(pNewList->GetNext(p));
  }
  void RemoveAll() {
    while (m_pHead) Unlink(m_pHead);
  }
  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pTail); }
  // Moves rPosition on before returning the current element, so a caller that saved the old
  // position may remove that node and carry on. The position becomes null after the last element.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = reinterpret_cast<POSITION>(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const { return const_cast<CList*>(this)->GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = reinterpret_cast<POSITION>(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const { return const_cast<CList*>(this)->GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE e) { Node(pos)->data = e; }
  void RemoveAt(POSITION position) { Unlink(Node(position)); }
  POSITION InsertBefore(POSITION position, ARG_TYPE e) {
    CNode* at = reinterpret_cast<CNode*>(position);
    CNode* n = new CNode{at, at ? at->pPrev : m_pTail, e};
    if (!at) {  // empty list or append
      // A null position puts the node in front of the current head, which is what AddHead relies
      // on when the list is empty. Both links are reset here because the initialiser above filled
      // pPrev from m_pTail.
      n->pNext = nullptr;
      n->pPrev = nullptr;
      if (m_pHead) { n->pNext = m_pHead; m_pHead->pPrev = n; }
      else m_pTail = n;
      m_pHead = n;
    } else {
      if (at->pPrev) at->pPrev->pNext = n; else m_pHead = n;
      at->pPrev = n;
    }
    ++m_nCount;
    return reinterpret_cast<POSITION>(n);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE e) {
    CNode* at = reinterpret_cast<CNode*>(position);
    CNode* n = new CNode{nullptr, nullptr, e};
    // A null position appends at the tail, so AddTail works on an empty list too.
    if (!at) {
      n->pPrev = m_pTail;
      if (m_pTail) m_pTail->pNext = n; else m_pHead = n;
      m_pTail = n;
    } else {
      n->pPrev = at;
      n->pNext = at->pNext;
      if (at->pNext) at->pNext->pPrev = n; else m_pTail = n;
      at->pNext = n;
    }
    ++m_nCount;
    return reinterpret_cast<POSITION>(n);
  }
  // The search begins after startAfter, so passing each result back in walks through duplicates.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? reinterpret_cast<CNode*>(startAfter)->pNext : m_pHead;
    for (; n; n = n->pNext)
      if (n->data == searchValue) return reinterpret_cast<POSITION>(n);
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pHead;
    while (nIndex--) n = n->pNext;
    return reinterpret_cast<POSITION>(n);
  }

 private:
  CNode* Head() const { if (!m_pHead) AfxThrowInvalidArgException(); return m_pHead; }
  CNode* Tail() const { if (!m_pTail) AfxThrowInvalidArgException(); return m_pTail; }
  // Rejects null and the marker that maps use for their start. Whether the node is still linked,
  // and in this list, is up to the caller.
  static CNode* Node(POSITION p) {
    if (!p || p == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(p);
  }
  // A missing neighbour means n is at that end, so the head or tail pointer moves instead.
  // RemoveAll depends on this to advance m_pHead.
  void Unlink(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pTail = n->pPrev;
    delete n;
    --m_nCount;
  }
  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

// Maps --------------------------------------------------------------------------

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  return (UINT)(((ULONGLONG)(DWORD_PTR)key) >> 4 ^ (ULONGLONG)(DWORD_PTR)key);
}
// Hashes the characters; the general form would hash the pointer, and equal texts at different
// addresses would not match. Each step is h * 33 + byte, wrapping on overflow: "ab" gives 97 * 33
// + 98 = 3299. A null key hashes to 0, as does an empty one.
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key) {
  UINT h = 0;
  while (key && *key) h = (h << 5) + h + (BYTE)*key++;
  return h;
}
template <>
inline UINT HashKey<const CString&>(const CString& key) { return HashKey<LPCSTR>(key); }
template <>
inline UINT HashKey<CString>(CString key) { return HashKey<LPCSTR>(key); }

// Hash table with chained buckets. Each entry sits in bucket nHash % m_nHashTableSize, and the
// table is allocated on first insertion. The bucket count does not grow with the entries, so large
// maps should call InitHashTable first to keep chains short.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  struct CPair {
    // Const because changing a key in place would leave the entry in the wrong bucket.
    const KEY key;
    VALUE value;
  };

 protected:
  struct CAssoc : CPair {
    CAssoc* pNext;
    // Full hash kept so that lookups can skip most key comparisons and iteration can find the
    // entry's bucket without hashing again.
    UINT nHash;
  };

 public:
  explicit CMap(INT_PTR = 10) {}
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* a = Find(key);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  CPair* PLookup(ARG_KEY key) { return Find(key); }
  // Inserts VALUE() when the key is absent, so even a read can add an entry. Use Lookup or PLookup
  // to test for a key.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* a = Find(key)) return a->value;
    if (!m_pHashTable) InitHashTable(m_nHashTableSize);
    UINT h = HashKey<ARG_KEY>(key);
    // The new entry goes to the front of its chain. With 17 buckets, hash 3299 falls in bucket 1.
    CAssoc* a = new CAssoc{{KEY(key), VALUE()}, m_pHashTable[h % m_nHashTableSize], h};
    m_pHashTable[h % m_nHashTableSize] = a;
    ++m_nCount;
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    UINT h = HashKey<ARG_KEY>(key);
    // pp points at the link leading to the entry, so the first and later entries of a chain are
    // unlinked in the same way.
    for (CAssoc** pp = &m_pHashTable[h % m_nHashTableSize]; *pp; pp = &(*pp)->pNext) {
      if ((*pp)->nHash == h && (*pp)->key == key) {
        CAssoc* a = *pp;
        *pp = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  // Frees the table along with the entries but keeps the bucket count, so the next insertion
  // rebuilds at the same size. Objects behind stored pointers are not deleted.
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; ++i)
        for (CAssoc* a = m_pHashTable[i]; a;) { CAssoc* n = a->pNext; delete a; a = n; }
      delete[] m_pHashTable;
    }
    m_pHashTable = nullptr;
    m_nCount = 0;
  }
  // Returns a marker, not an entry; the first GetNextAssoc call turns it into the first occupied
  // bucket.
  POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) a = NextFrom(0);
    if (!a) AfxThrowInvalidArgException();
    rKey = a->key;
    rValue = a->value;
    // Follows the chain, then searches from the next bucket; after the last entry the position is
    // null. The next entry is already chosen on return, so the pair just delivered may be removed,
    // but removing the following one would leave the position dangling.
    CAssoc* n = a->pNext ? a->pNext : NextFrom(a->nHash % m_nHashTableSize + 1);
    rNextPosition = reinterpret_cast<POSITION>(n);
  }
  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Drops all existing entries, so call it before filling the map. A size of 0 becomes 17, which
  // keeps the modulo valid, and the trailing () sets every bucket to null.
  void InitHashTable(UINT hashSize, BOOL = TRUE) {
    RemoveAll();
    m_nHashTableSize = hashSize ? hashSize : 17;
    m_pHashTable = new CAssoc*[m_nHashTableSize]();
  }

 private:
  CAssoc* Find(ARG_KEY key) const {
    if (!m_pHashTable) return nullptr;
    UINT h = HashKey<ARG_KEY>(key);
    for (CAssoc* a = m_pHashTable[h % m_nHashTableSize]; a; a = a->pNext)
      if (a->nHash == h && a->key == key) return a;
    return nullptr;
  }
  CAssoc* NextFrom(UINT bucket) const {
    for (UINT i = bucket; i < m_nHashTableSize; ++i)
      if (m_pHashTable[i]) return m_pHashTable[i];
    return nullptr;
  }
  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
};

// The typed collections ---------------------------------------------------------

#define AFX_TYPED_COLLECTION(name, base) \
  class AFX_EXT_CLASS name : public base { \
    DECLARE_DYNAMIC(name) \
   public: \
    using base::base; \
  };

// Each base gets a typedef because the commas in a template argument list would split it into
// several macro arguments. Arrays and lists of pointers do not own what they point to: removing an
// element leaves the object alive.
typedef CArray<CObject*, CObject*> CObArrayBase;
AFX_TYPED_COLLECTION(CObArray, CObArrayBase)
typedef CArray<void*, void*> CPtrArrayBase;
AFX_TYPED_COLLECTION(CPtrArray, CPtrArrayBase)
typedef CArray<CString, LPCSTR> CStringArrayBase;
AFX_TYPED_COLLECTION(CStringArray, CStringArrayBase)
typedef CArray<DWORD, DWORD> CDWordArrayBase;
AFX_TYPED_COLLECTION(CDWordArray, CDWordArrayBase)
typedef CArray<UINT, UINT> CUIntArrayBase;
AFX_TYPED_COLLECTION(CUIntArray, CUIntArrayBase)
typedef CArray<WORD, WORD> CWordArrayBase;
AFX_TYPED_COLLECTION(CWordArray, CWordArrayBase)
typedef CArray<BYTE, BYTE> CByteArrayBase;
AFX_TYPED_COLLECTION(CByteArray, CByteArrayBase)
typedef CList<CObject*, CObject*> CObListBase;
AFX_TYPED_COLLECTION(CObList, CObListBase)
typedef CList<void*, void*> CPtrListBase;
AFX_TYPED_COLLECTION(CPtrList, CPtrListBase)
typedef CList<CString, LPCSTR> CStringListBase;
// Strings are passed as LPCSTR but stored as CString, so the list holds its own text.
AFX_TYPED_COLLECTION(CStringList, CStringListBase)
typedef CMap<CString, LPCSTR, CObject*, CObject*> CMapStringToObBase;
AFX_TYPED_COLLECTION(CMapStringToOb, CMapStringToObBase)
typedef CMap<CString, LPCSTR, void*, void*> CMapStringToPtrBase;
AFX_TYPED_COLLECTION(CMapStringToPtr, CMapStringToPtrBase)
typedef CMap<CString, LPCSTR, CString, LPCSTR> CMapStringToStringBase;
AFX_TYPED_COLLECTION(CMapStringToString, CMapStringToStringBase)
typedef CMap<void*, void*, WORD, WORD> CMapPtrToWordBase;
// Pointer keys are compared by address, not by what they point to.
AFX_TYPED_COLLECTION(CMapPtrToWord, CMapPtrToWordBase)
typedef CMap<void*, void*, void*, void*> CMapPtrToPtrBase;
AFX_TYPED_COLLECTION(CMapPtrToPtr, CMapPtrToPtrBase)
typedef CMap<WORD, WORD, void*, void*> CMapWordToPtrBase;
// WORD keys use the general hash: 0x25 gives 0x25 ^ 0x2 = 0x27, or 39, which is bucket 5 of 17.
AFX_TYPED_COLLECTION(CMapWordToPtr, CMapWordToPtrBase)
typedef CMap<WORD, WORD, CObject*, CObject*> CMapWordToObBase;
AFX_TYPED_COLLECTION(CMapWordToOb, CMapWordToObBase)
#undef AFX_TYPED_COLLECTION
