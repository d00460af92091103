// Strings, collections, files, run-time classes and exceptions.
#include <afx.h>
#include <gtest/gtest.h>

#include <fstream>

// True when f throws an exception of type E (by pointer, deleted here).
template <class E, class F>
static bool Throws(F f) {
  // A handler for E* also takes pointers to classes derived from E. Another exception type passes
  // through and fails the calling test.
  try {
    f();
  } catch (E* e) {
    // MFC exceptions are released through Delete(), which leaves statically allocated ones alone;
    // a plain delete would not make that distinction.
    e->Delete();
    return true;
  }
  return false;
}

TEST(CStringTest, EditingOperations) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    CString (*op)();
    const char* expected;
  };
  // Out-of-range positions and counts are clipped, not refused: Insert at 10 in "ab" appends, and
  // Delete(1, 10) on "abc" leaves "a". Replace does not rescan what it put in, so "aaa" with "a"
  // to "aa" ends at six letters. Trim treats its argument as a set of characters, not as a prefix.
  const Case cases[] = {
      {"mid past end", [] { return CString("abc").Mid(5); }, ""},
      {"mid count clipped", [] { return CString("abcdef").Mid(2, 10); }, "cdef"},
      {"left negative", [] { return CString("abc").Left(-1); }, ""},
      {"right longer", [] { return CString("abc").Right(9); }, "abc"},
      {"trim set", [] { CString s("xx-a-xx"); s.Trim("x-"); return s; }, "a"},
      {"trim all blank", [] { CString s(" \t\r\n"); s.Trim(); return s; }, ""},
      {"replace grows", [] { CString s("a.b.c"); s.Replace(".", ".."); return s; }, "a..b..c"},
      {"replace self-overlap", [] { CString s("aaa"); s.Replace("a", "aa"); return s; }, "aaaaaa"},
      {"insert past end", [] { CString s("ab"); s.Insert(10, "X"); return s; }, "abX"},
      {"delete past end", [] { CString s("abc"); s.Delete(1, 10); return s; }, "a"},
      {"format", [] { CString s; s.Format("%d-%s-%.1f", 7, "x", 2.5); return s; }, "7-x-2.5"},
      {"append format", [] { CString s("a"); s.AppendFormat("%03d", 5); return s; }, "a005"},
      {"span including", [] { return CString("123abc").SpanIncluding("0123456789"); }, "123"},
      {"buffer release", [] { CString s; strcpy(s.GetBuffer(10), "hi"); s.ReleaseBuffer(); return s; }, "hi"},
      {"upper", [] { CString s("aBc"); return s.MakeUpper(); }, "ABC"},
  };
  // The CString returned by op() lives until the comparison is done, which keeps the LPCSTR into
  // it valid.
  for (const Case& c : cases) EXPECT_STREQ((LPCSTR)c.op(), c.expected) << c.name;
}

TEST(CStringTest, SearchAndCompare) {
  // The commas stand at 3, 7 and 8 and "three" starts at 9; the results below are these indexes.
  CString s("one,two,,three");
  EXPECT_EQ(s.Find(','), 3);
  EXPECT_EQ(s.Find(',', 4), 7);
  EXPECT_EQ(s.Find("three"), 9);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.Find(',', 100), -1);
  EXPECT_EQ(s.ReverseFind(','), 8);
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_EQ(CString("a") + "b" + 'c', CString("abc"));
  // Tokenize skips empty fields and ends with -1.
  int pos = 0;
  std::vector<std::string> toks;
  // pos turns -1 only on the call that finds no further token. "three" still comes with another
  // value, so the test has to stand between the call and the push_back.
  for (CString t = s.Tokenize(",", pos); pos != -1; t = s.Tokenize(",", pos)) toks.push_back((LPCSTR)t);
  EXPECT_EQ(toks, (std::vector<std::string>{"one", "two", "three"}));
  CString sub;
  // Fields are counted from 0 and split at a newline by default, so index 1 is "b". An index past
  // the last field gives FALSE.
  EXPECT_TRUE(AfxExtractSubString(sub, "a\nb\nc", 1));
  EXPECT_EQ(sub, "b");
  EXPECT_FALSE(AfxExtractSubString(sub, "a\nb", 5));
}

TEST(CStringTest, StringTable) {
  AfxRegisterString(61000, "Hello");
  CString s;
  EXPECT_TRUE(s.LoadString(61000));
  EXPECT_EQ(s, "Hello");
  EXPECT_FALSE(s.LoadString(61001));
  char buf[4];
  // Four bytes hold three characters and the terminator; the returned length leaves the terminator
  // out.
  EXPECT_EQ(AfxLoadString(61000, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Hel");
}

TEST(CollectionTest, ArrayInsertRemoveAndBounds) {
  CArray<CString, LPCSTR> a;
  a.Add("b");
  a.InsertAt(0, "a");
  // The size goes from 2 to 6: entries 2 to 4 are filled with empty strings and "z" lands at 5.
  a.InsertAt(5, "z");  // past the end grows with empty entries
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[0], "a");
  EXPECT_EQ(a[1], "b");
  EXPECT_TRUE(a[2].IsEmpty());
  // Takes out "b" and the three empty entries, leaving "a" and "z".
  a.RemoveAt(1, 4);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a[1], "z");
  // Adding an element of the array itself survives the reallocation.
  for (int i = 0; i < 20; ++i) a.Add(a[0]);
  // 2 + 20 entries make 21 the last valid index, and 22 below the first that throws.
  EXPECT_EQ(a[21], "a");
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { a.GetAt(22); }));
  try {
    a.RemoveAt(0, 100);
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
    e->Delete();
  }
}

TEST(CollectionTest, ListPositionsAndFind) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  // A POSITION names its node, not an index: pc still finds "c" after the insertions on both sides
  // of it.
  POSITION pc = l.AddTail("c");
  l.InsertBefore(pc, "b2");
  l.InsertAfter(pc, "d");
  std::string all;
  // GetNext returns the element at p and moves p on; p becomes null after the tail, which ends the
  // loop.
  for (POSITION p = l.GetHeadPosition(); p;) all += (LPCSTR)l.GetNext(p);
  EXPECT_EQ(all, "abb2cd");
  EXPECT_EQ(l.Find("c"), pc);
  EXPECT_EQ(l.Find("zz"), nullptr);
  l.RemoveAt(l.FindIndex(0));
  EXPECT_EQ(l.GetHead(), "b");
  EXPECT_EQ(l.RemoveTail(), "d");
  EXPECT_EQ(l.GetCount(), 3);
  std::string back;
  for (POSITION p = l.GetTailPosition(); p;) back += (LPCSTR)l.GetPrev(p);
  EXPECT_EQ(back, "cb2b");
  l.RemoveAll();
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { l.GetHead(); }));
}

TEST(CollectionTest, MapsLookupRemoveAndIterate) {
  CMapStringToOb m;
  CStringList a, b;
  // Indexing with an unknown key creates its entry. The map keeps bare pointers and does not
  // delete the lists.
  m["alpha"] = &a;
  m.SetAt("beta", &b);
  m.SetAt("beta", &a);  // replaces
  CObject* p = nullptr;
  EXPECT_TRUE(m.Lookup("beta", p));
  EXPECT_EQ(p, &a);
  EXPECT_FALSE(m.Lookup("gamma", p));
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_TRUE(m.RemoveKey("alpha"));
  EXPECT_FALSE(m.RemoveKey("alpha"));

  CMapPtrToWord w;
  int keys[40];
  // Hash order is not fixed, so the loop below checks that each key still has its own value, then
  // the count and the sum (780), which together show that no entry was skipped or repeated.
  for (int i = 0; i < 40; ++i) w[&keys[i]] = (WORD)i;
  int sum = 0, seen = 0;
  for (POSITION pos = w.GetStartPosition(); pos;) {
    void* k;
    WORD v;
    w.GetNextAssoc(pos, k, v);
    EXPECT_EQ(k, &keys[v]);
    sum += v;
    ++seen;
  }
  EXPECT_EQ(seen, 40);
  EXPECT_EQ(sum, 40 * 39 / 2);
}

class CShape : public CObject {
  DECLARE_SERIAL(CShape)
 public:
  int m_n = 0;
  CString m_name;
  void Serialize(CArchive& ar) override {
    // The archive holds no field names, so both branches must name the members in the same order.
    if (ar.IsStoring()) ar << m_n << m_name;
    else ar >> m_n >> m_name;
  }
};
IMPLEMENT_SERIAL(CShape, CObject, 1)

class CCircle : public CShape {
  // Creatable by name but without a schema of its own, so it is not serializable although its base
  // is.
  DECLARE_DYNCREATE(CCircle)
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CAbstract : public CObject {
  // Has run-time type information only; its CreateObject gives null.
  DECLARE_DYNAMIC(CAbstract)
};
IMPLEMENT_DYNAMIC(CAbstract, CObject)

TEST(RuntimeClassTest, KindsAndCreationByName) {
  // The created object belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CObject> c(CRuntimeClass::CreateObject("CCircle"));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(c->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(c->IsKindOf(RUNTIME_CLASS(CAbstract)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CAbstract, c.get()), nullptr);
  EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, "CCircle");
  EXPECT_EQ(RUNTIME_CLASS(CAbstract)->CreateObject(), nullptr);  // not creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
  EXPECT_TRUE(CShape().IsSerializable());
  EXPECT_FALSE(CCircle().IsSerializable());
}

TEST(FileTest, ArchiveRoundTripAndTruncatedInput) {
  {
    // The archive is declared after the file and so destroyed first, flushing its buffer while the
    // file is still open. The block closes both before the file is read back.
    CFile f("shapes.bin", CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    CShape s;
    s.m_n = 42;
    s.m_name = "disc";
    ar << &s;
    ar << (const CObject*)nullptr;
  }
  {
    CFile f("shapes.bin", CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    std::unique_ptr<CShape> s;
    CShape* raw = nullptr;
    // Loading allocates a new CShape that the caller must delete.
    ar >> raw;
    s.reset(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_n, 42);
    EXPECT_EQ(s->m_name, "disc");
    // Starts non-null, so the null seen afterwards must have come from the archive.
    CShape* none = raw;
    ar >> none;
    EXPECT_EQ(none, nullptr);
  }
  // A string length beyond the file's end is an archive error, not a huge allocation.
  {
    CFile f("bad.bin", CFile::modeCreate | CFile::modeWrite);
    DWORD n = 0x7fffffff;
    f.Write(&n, 4);
  }
  CFile f("bad.bin", CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  CString s;
  try {
    ar >> s;
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

TEST(FileTest, OpenErrorsAndStdioLines) {
  CFileException fe;
  CFile f;
  // Open reports failure by its result and through fe, while the constructor used further down
  // throws.
  EXPECT_FALSE(f.Open("no/such/dir/file.txt", CFile::modeRead, &fe));
  EXPECT_EQ(fe.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(f.Open(".", CFile::modeRead, &fe));
  EXPECT_EQ(fe.m_cause, CFileException::accessDenied);
  char msg[256];
  EXPECT_TRUE(fe.GetErrorMessage(msg, sizeof msg));
  EXPECT_NE(strstr(msg, "."), nullptr);
  try {
    CFile missing("missing.txt", CFile::modeRead);
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }

  { std::ofstream("lines.txt", std::ios::binary) << "first\r\nsecond\n\nlast"; }
  CStdioFile sf;
  ASSERT_TRUE(sf.Open("sub\\..\\lines.txt", CFile::modeRead | CFile::typeText) ||
              sf.Open("lines.txt", CFile::modeRead | CFile::typeText));
  CString line;
  std::vector<std::string> got;
  while (sf.ReadString(line)) got.push_back((LPCSTR)line);
  // Both "\r\n" and "\n" are stripped, an empty line still counts as a line, and the last one
  // needs no line end.
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "", "last"}));
  sf.SeekToBegin();
  ASSERT_TRUE(sf.ReadString(line));
  // "first\r\n" takes 7 bytes: the position counts raw bytes in the file, line end included.
  EXPECT_EQ(sf.GetPosition(), 7u);
  sf.Close();

  CStdioFile out("out.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
  out.WriteString("a\nb\n");
  // The text is stored as four bytes; no carriage returns are added.
  EXPECT_EQ(out.GetLength(), 4u);
  // Closed before the rename, so the contents are written out and the name is no longer in use.
  out.Close();
  CFile::Rename("out.txt", "out2.txt");
  CFileStatus st;
  EXPECT_TRUE(CFile::GetStatus("out2.txt", st));
  EXPECT_EQ(st.m_size, 4);
  CFile::Remove("out2.txt");
  EXPECT_FALSE(CFile::GetStatus("out2.txt", st));
  EXPECT_TRUE(Throws<CFileException>([] { CFile::Remove("out2.txt"); }));
}
