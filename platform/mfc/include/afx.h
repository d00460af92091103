// Core of the application framework: objects with run-time classes, strings,
// exceptions, files and the collections. No windows here (see afxwin.h).
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <string>

// Gives the framework's non-window code its base: class records, text, module state, exceptions,
// files and archives. The DECLARE and IMPLEMENT macros give a class a static record linked to its
// base's record and register it by name during static initialisation; exceptions, files and
// archive loading build on those records. Resource lookups depend on the current module state,
// which a scope object enters and restores. Errors travel as pointers to CException objects, which
// the handler has to delete.
#define AFX_EXT_CLASS __attribute__((visibility("default")))
#define AFX_EXT_API
#define AFX_EXT_DATA
#define AFX_CORE_DATA
#define AFX_DATA
#define AFXAPI
#define AFX_CDECL
#define AFX_INLINE inline
#define afx_msg
#define AFX_MSG_CALL
// Plain new here, so code that redefines new as DEBUG_NEW compiles without allocation tracking.
#define DEBUG_NEW new
#define THIS_FILE __FILE__

#ifndef ASSERT
// The argument is not evaluated, so an expression with a needed side effect belongs in VERIFY. A
// definition made before this header is kept.
#define ASSERT(f) ((void)0)
#endif
// Still evaluates the expression and drops only its result, so a call inside it does run.
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_KINDOF(c, p) ((void)0)
// Active in every build, unlike ASSERT: a false condition throws CInvalidArgException. The
// do-while makes it one statement, so it can stand in an if without braces before an else.
#define ENSURE(c) do { if (!(c)) AfxThrowInvalidArgException(); } while (0)
#define ENSURE_ARG(c) ENSURE(c)
// The arguments vanish, so nothing computed inside a TRACE call happens.
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define TRACE1(s, a) ((void)0)
#define TRACE2(s, a, b) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))
// Works on real arrays only; for a pointer it would divide the pointer's size by the element's
// size.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

// An empty type whose pointer serves as an opaque position, so a POSITION does not mix with other
// pointers unnoticed.
struct __POSITION {};
typedef __POSITION* POSITION;
// A marker distinct from null, so "before the first element" and "no position" can be told apart.
#define BEFORE_START_POSITION ((POSITION)-1L)

class CObject;
class CArchive;
class CString;
class CException;
class CFileException;

// Run-time class information -------------------------------------------------

struct AFX_EXT_CLASS CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  // 0xFFFF for classes made with IMPLEMENT_DYNAMIC or IMPLEMENT_DYNCREATE; IMPLEMENT_SERIAL stores
  // the schema it is given.
  UINT m_wSchema;
  // Null for IMPLEMENT_DYNAMIC classes, which therefore cannot be created from their record.
  CObject* (*m_pfnCreateObject)();
  // Link to the base's record: from CFileException it leads to CException and from there to
  // CObject.
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  static const CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
};

// Makes a class findable by name (CRuntimeClass::FromName).
struct AFX_EXT_CLASS AFX_CLASSINIT {
  // The record passed in must stay alive for as long as it can be looked up; the macros pass
  // static members.
  explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};

// RUNTIME_CLASS(CFile) is the address of CFile::classCFile. The cast only fits the non-const
// pointers of the interface; the record is const and must not be written through it.
#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

// Leaves the access at public, so members that follow need their own specifier if they are to be
// protected or private. The override requires a class derived from CObject.
#define DECLARE_DYNAMIC(class_name) \
 public: \
  static const CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

// The matching IMPLEMENT macro uses new without arguments, so the class needs a default
// constructor and must not be abstract.
#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name) \
  static CObject* CreateObject();

// The typed operator lets an archive fill a pointer of this very class; as a friend it may use
// private members.
#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name) \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// Stores the address of the base's record, not its contents, so the order in which source files
// are initialised does not matter for the link. The name is pasted into identifiers, so it must be
// given without a namespace or class qualifier.
#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
  const CRuntimeClass class_name::class##class_name = { \
      #class_name, sizeof(class class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name)}; \
  static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name); \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() { return new class_name; } \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The static_cast is unchecked and relies on ReadObject to return an object of the class passed to
// it.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
  CObject* class_name::CreateObject() { return new class_name; } \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) { \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name))); \
    return ar; \
  }

// Root of the classes with run-time records. The virtual destructor allows deletion through a
// CObject pointer, and the deleted copy operations carry over to derived classes unless they
// define their own.
class AFX_EXT_CLASS CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(void*) const {}

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// Asks the object's run-time record before casting, so the object has to be a CObject.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)
// A compile-time cast with no look at the object's actual class; use it only where the class is
// already known.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
AFX_EXT_API CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// Strings ---------------------------------------------------------------------

// 8-bit text (UTF-8). Indices count bytes.
class AFX_EXT_CLASS CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // Null is taken as empty text, as it is by the assignment and, as nothing to add, by the append
  // operators.
  CString(LPCSTR psz) : m_s(psz ? psz : "") {}
  // Copies exactly nLength bytes, zeros included, so that many must be readable: ("abcdef", 3)
  // gives "abc". A null pointer or a length below 1 gives empty text.
  CString(LPCSTR pch, int nLength) : m_s(pch ? pch : "", pch && nLength > 0 ? nLength : 0) {}
  // ('x', 3) gives "xxx"; a repeat count of zero or less gives empty text.
  CString(char ch, int nRepeat = 1) : m_s(nRepeat > 0 ? nRepeat : 0, ch) {}
  CString(const std::string& s) : m_s(s) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR psz) { m_s = psz ? psz : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
  CString& operator=(const std::string& s) { m_s = s; return *this; }

  // Counts bytes, not characters: a two-byte UTF-8 letter such as é counts as 2.
  int GetLength() const { return (int)m_s.size(); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // A bad index, the length itself included, throws std::out_of_range. That is not a CException,
  // so CATCH_ALL does not catch it. A negative index becomes a huge unsigned one and throws too.
  // SetAt and operator[] behave the same way.
  char GetAt(int i) const { return m_s.at(i); }
  void SetAt(int i, char ch) { m_s.at(i) = ch; }
  char operator[](int i) const { return m_s.at(i); }
  // The pointer holds until the string is changed or destroyed. This conversion does not take
  // place for arguments after "...", so pass GetString() to Format.
  operator LPCSTR() const { return m_s.c_str(); }
  LPCSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(LPCSTR psz) { if (psz) m_s += psz; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  void Append(LPCSTR psz) { *this += psz; }
  void Append(LPCSTR psz, int n) { if (psz && n > 0) m_s.append(psz, n); }
  void AppendChar(char ch) { m_s += ch; }

  int Compare(LPCSTR psz) const;
  int CompareNoCase(LPCSTR psz) const;
  // The same as Compare, so no separate locale ordering applies here.
  int Collate(LPCSTR psz) const { return Compare(psz); }
  int CollateNoCase(LPCSTR psz) const { return CompareNoCase(psz); }

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCSTR pszCharSet) const;
  CString SpanExcluding(LPCSTR pszCharSet) const;
  // iStart is a reference because it carries the position from one call to the next; keep one
  // variable for the whole loop.
  CString Tokenize(LPCSTR pszTokens, int& iStart) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(LPCSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCSTR pszTargets);

  int Replace(char chOld, char chNew);
  int Replace(LPCSTR pszOld, LPCSTR pszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR psz);
  int Delete(int nIndex, int nCount = 1);
  void Truncate(int nNewLength);

  int Find(char ch, int nStart = 0) const;
  int Find(LPCSTR pszSub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR pszCharSet) const;

  // The attribute counts the hidden this as argument 1, so the format is 2 and the values start at
  // 3. It lets the compiler check the values against the format.
  void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR pszFormat, va_list args);
  void AppendFormatV(LPCSTR pszFormat, va_list args);

  // Looks the id up in the string table (AfxRegisterString). FALSE when absent.
  BOOL LoadString(UINT nID);

  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBuffer() { return GetBuffer(0); }
  LPSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  // Forwards as is, so -1 means the same here as the default of ReleaseBuffer.
  void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
  void FreeExtra() { m_s.shrink_to_fit(); }
  // nLength must not be negative: unlike the constructor, this passes it on unclamped. With a null
  // pointer the length is ignored and the text becomes empty.
  void SetString(LPCSTR psz, int nLength) { m_s.assign(psz ? psz : "", psz ? nLength : 0); }

 private:
  std::string m_s;
};

AFX_EXT_API CString operator+(const CString& a, const CString& b);
AFX_EXT_API CString operator+(const CString& a, LPCSTR b);
AFX_EXT_API CString operator+(LPCSTR a, const CString& b);
AFX_EXT_API CString operator+(const CString& a, char b);
AFX_EXT_API CString operator+(char a, const CString& b);
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// The overloads for LPCSTR are needed: with only the CString pair, comparing with a literal would
// be ambiguous, since CString also converts to a pointer.
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
// Orders by byte value, so "Z" comes before "a" and letter case matters.
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline bool operator>(const CString& a, const CString& b) { return a.str() > b.str(); }
inline bool operator<=(const CString& a, const CString& b) { return a.str() <= b.str(); }
inline bool operator>=(const CString& a, const CString& b) { return a.str() >= b.str(); }

// The same type under another name, so a function cannot be overloaded on the two.
typedef CString CStringA;

// In-code string table: ids mapped to texts, read by CString::LoadString and
// AfxMessageBox(UINT). A library keeps strings of its own under its module
// handle; a lookup searches the current resource module's strings, then the
// program's (those registered without a module).
AFX_EXT_API void AfxRegisterString(UINT nID, LPCSTR lpszText);
// Strings under a module's handle are dropped by AfxFreeModuleResources for that handle.
AFX_EXT_API void AfxRegisterString(HINSTANCE hModule, UINT nID, LPCSTR lpszText);
// Reports an absent id by its result, so check it before using rString.
AFX_EXT_API BOOL AfxLookupString(UINT nID, CString& rString);
AFX_EXT_API int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf);

// Module state -----------------------------------------------------------------
// Each module (the program, or a library built with the framework's DLL part,
// target mfcdll) has its instance and resource handles and its application
// object. Code runs in the current module's state: AfxGetApp,
// AfxGetInstanceHandle, AfxGetResourceHandle and every resource lookup read
// it. A library's procedures enter their own state with
// AFX_MANAGE_STATE(AfxGetStaticModuleState()) for the rest of the scope; the
// caller's state comes back when the scope ends, also through an exception.
// Messages of a framework window run in the state its object was attached in.

class CWinApp;

// What the current code sees as its module. AfxSetModuleState exchanges the pointer to such a
// state, not its fields.
struct AFX_EXT_CLASS AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;  // null: the instance's
  CWinApp* m_pCurrentWinApp = nullptr;           // null in a library: the program's
  BOOL m_bDLL = FALSE;
};

// The state code runs in now (per thread; the program's when none was entered).
AFX_EXT_API AFX_MODULE_STATE* AfxGetModuleState();
// The program's state whatever state is current, unlike AfxGetModuleState.
AFX_EXT_API AFX_MODULE_STATE* AfxGetAppModuleState();
// Enters a state; gives back the one before.
AFX_EXT_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pState);
// The state of the module holding an address: a library's own, or the program's.
AFX_EXT_API AFX_MODULE_STATE* AfxModuleStateOf(const void* pAddress);
// The framework's DLL part calls these from the library's DllMain: the
// library's application object initialises (FALSE refuses the load), and at
// unload exits and the library's resources are forgotten.
AFX_EXT_API BOOL AfxDllProcessAttach(HINSTANCE hModule);
AFX_EXT_API void AfxDllProcessDetach(HINSTANCE hModule);
// Forgets the resources registered under a module's handle.
AFX_EXT_API void AfxFreeModuleResources(HINSTANCE hModule);

// The state of the module this is compiled into: hidden, so that every
// module has its own copy.
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  // Only the address matters: it lies inside the module this copy was compiled into, which is how
  // AfxModuleStateOf finds the owner.
  static const char anchor = 0;
  return AfxModuleStateOf(&anchor);
}

// Enters a state on construction and restores the earlier one on destruction. Nested scopes unwind
// in reverse: from P into A into B, the end of B brings back A and the end of A brings back P.
// Copying is deleted because a second object would restore the state twice.
class AFX_EXT_CLASS AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pState) : m_pPrevState(AfxSetModuleState(pState)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevState); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevState;
};
// Declares a local variable, so it can appear once in a block and acts from that line to the
// block's end. Put it before the first resource lookup.
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _afxManageState(p)

// Exceptions ------------------------------------------------------------------
// Thrown by pointer as the framework always did: `catch (CException* e) {
// e->Delete(); }`.

class AFX_EXT_CLASS CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  // TRUE suits an exception made with new, as the AfxThrow functions' callers expect to Delete it;
  // pass FALSE for an object that must not be freed that way.
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  void Delete();
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  virtual int ReportError(UINT nType = 0x10 /*MB_ICONERROR*/, UINT nMessageID = 0);

 protected:
  BOOL m_bAutoDelete;
};

// Base for exceptions with a fixed text: a derived class overrides only DefaultMessage.
class AFX_EXT_CLASS CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  CSimpleException() = default;
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

 protected:
  virtual LPCSTR DefaultMessage() const { return "An unknown error has occurred."; }
};

// Declares the class but not its record, so each one also needs an IMPLEMENT_DYNAMIC in a source
// file. The expansion ends in a semicolon, so uses go without one.
#define AFX_SIMPLE_EXCEPTION(name, text) \
  class AFX_EXT_CLASS name : public CSimpleException { \
    DECLARE_DYNAMIC(name) \
   public: \
    name() = default; \
   protected: \
    LPCSTR DefaultMessage() const override { return text; } \
  };

AFX_SIMPLE_EXCEPTION(CMemoryException, "Out of memory.")
AFX_SIMPLE_EXCEPTION(CNotSupportedException, "An unsupported operation was attempted.")
AFX_SIMPLE_EXCEPTION(CResourceException, "A required resource was unavailable.")
AFX_SIMPLE_EXCEPTION(CInvalidArgException, "Encountered an improper argument.")
AFX_SIMPLE_EXCEPTION(CUserException, "The operation was cancelled.")
#undef AFX_SIMPLE_EXCEPTION

class AFX_EXT_CLASS CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  // Values count up from 0, so their order is part of their meaning: fileNotFound is 2 and
  // endOfFile 14. Add new causes at the end to keep the existing numbers.
  enum {
    none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
    invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
    lockViolation, diskFull, endOfFile
  };
  // A null name becomes an empty m_strFileName through CString's constructor; -1 stands for no
  // system error given.
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  // Maps an errno value to a cause.
  static int OsErrorToException(LONG lOsError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class AFX_EXT_CLASS CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  // Numbered separately from CFileException's causes: endOfFile is 3 here and 14 there, so compare
  // a cause only with its own class's names.
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}
  int m_cause;
  CString m_strFileName;
};

// These functions are marked noreturn, so a caller needs no return statement after them.
[[noreturn]] AFX_EXT_API void AfxThrowMemoryException();
[[noreturn]] AFX_EXT_API void AfxThrowNotSupportedException();
[[noreturn]] AFX_EXT_API void AfxThrowResourceException();
[[noreturn]] AFX_EXT_API void AfxThrowInvalidArgException();
[[noreturn]] AFX_EXT_API void AfxThrowUserException();
[[noreturn]] AFX_EXT_API void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
[[noreturn]] AFX_EXT_API void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);

// Plain C++ try and catch. The END macros expand to nothing, so the caught exception is not freed
// for you: a handler that does not rethrow calls e->Delete().
#define TRY try
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH
#define END_CATCH_ALL
// Throws with the static type of e: inside CATCH_ALL that is CException*, so an outer handler for
// CFileException* no longer matches. THROW_LAST rethrows with the original type.
#define THROW(e) throw e
#define THROW_LAST() throw

// Files -----------------------------------------------------------------------

struct CFileStatus {
  LONGLONG m_size = 0;
  BYTE m_attribute = 0;
  long long m_mtime = 0;  // seconds since 1970
  // Holds at most MAX_PATH - 1 bytes of path plus the terminator.
  char m_szFullName[MAX_PATH] = {};
};

class AFX_EXT_CLASS CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  // The access and share values are small numbers within the flags, not independent bits. modeRead
  // is 0 and cannot be tested with &, and shareDenyRead (0x30) contains the bits of both
  // shareExclusive (0x10) and shareDenyWrite (0x20). Mask with 0x3 or 0x70 and compare.
  enum OpenFlags {
    modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
    shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030, shareDenyNone = 0x0040, modeNoInherit = 0x0080,
    modeCreate = 0x1000, modeNoTruncate = 0x2000, typeText = 0x4000, typeBinary = 0x8000,
    osNoBuffer = 0x10000, osWriteThrough = 0x20000, osRandomAccess = 0x40000,
    osSequentialScan = 0x80000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };
  static const HANDLE hFileNull;

  CFile();
  // Opens or throws CFileException.
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  // Reports failure through its result and pError, where the constructor with a file name throws.
  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual void Close();
  virtual void Abort();
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  // Goes through the virtual Seek, so in a CStdioFile it reaches the override that knows of the
  // read-ahead.
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const { return m_strFileName; }
  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
  static void Remove(LPCSTR lpszFileName);
  BOOL IsOpen() const { return m_fd >= 0; }

  HANDLE m_hFile;

 protected:
  // Negative means closed; 0 is a valid descriptor, which is why IsOpen tests for >= 0.
  int m_fd = -1;
  CString m_strFileName;
  void ThrowErrno(int err) const;
};

// Adds line reading with a read-ahead buffer. The descriptor can then be further on than the
// caller's position: with 4096 bytes buffered and 10 consumed, the caller is at 10. That is why
// reading, seeking, position, writing and closing are overridden together; a new operation that
// touches the descriptor has to allow for the buffer as well.
class AFX_EXT_CLASS CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  // The base constructor does the opening, and during it virtual calls resolve to CFile's
  // versions, not to the overrides here.
  CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile(lpszFileName, nOpenFlags) {}
  // Reads one line without its "\n" or "\r\n"; FALSE at end of file.
  virtual BOOL ReadString(CString& rString);
  // Reads at most nMax-1 bytes of one line, keeping its "\n"; null at end.
  virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
  virtual void WriteString(LPCSTR lpsz);
  UINT Read(void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Close() override;

 private:
  std::string m_buf;  // read-ahead
  // Index of the next unread byte in m_buf.
  size_t m_bufPos = 0;
  void Unread();
};

// Serialisation of documents: a binary stream over a CFile.
class AFX_EXT_CLASS CArchive {
 public:
  // Bit values: load is tested with &, so store is merely its absence, and load with
  // bNoFlushOnDelete (3) still counts as loading.
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }
  // Calls only the empty Flush; the CFile stays open and is closed separately.
  void Close() { Flush(); }
  void Flush() {}
  void Abort() {}
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void WriteString(LPCSTR lpsz);
  BOOL ReadString(CString& rString);
  void WriteObject(const CObject* pOb);
  CObject* ReadObject(const CRuntimeClass* pClass);

  // Hands over the value's raw bytes in host order with no type tag, so loading must extract the
  // same types in the same order. A WORD followed by a DWORD takes 6 bytes, and a field added in
  // between shifts all that follows.
  CArchive& operator<<(BYTE v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(WORD v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(LONG v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(DWORD v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(double v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(float v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(LONGLONG v) { Write(&v, sizeof v); return *this; }
  CArchive& operator<<(const CString& s);
  // Uses Need rather than Read, because a chain of >> has no place to return a byte count.
  CArchive& operator>>(BYTE& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(WORD& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(LONG& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(DWORD& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(double& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(float& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(LONGLONG& v) { Need(&v, sizeof v); return *this; }
  CArchive& operator>>(CString& s);

  // Null until set from outside. The word class also introduces CDocument at namespace scope, so
  // its header is not needed here.
  class CDocument* m_pDocument = nullptr;

 private:
  void Need(void* p, UINT n);
  CFile* m_pFile;
  UINT m_nMode;
};

// One operator stores objects of all derived classes through the base pointer, while reading back
// needs the typed operator that DECLARE_SERIAL declares for each class.
inline CArchive& operator<<(CArchive& ar, const CObject* pOb) { ar.WriteObject(pOb); return ar; }

// Collections -----------------------------------------------------------------

#include "afxcoll.h"

// Misc ------------------------------------------------------------------------

AFX_EXT_API BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep = '\n');
