// Run-time classes, CObject, exceptions and the in-code string table.
#include "pch.h"

#include "afximpl.h"

#include <cerrno>
#include <cstdio>

namespace {
// Created on first use, because classes register themselves from static initialisers, whose order
// across source files is not fixed.
std::map<std::string, const CRuntimeClass*>& ClassRegistry() {
  static std::map<std::string, const CRuntimeClass*> registry;
  return registry;
}
AfxModuleTable<std::string>& StringTable() {
  static AfxModuleTable<std::string> table;
  return table;
}
}  // namespace

// Schema 0xFFFF marks a class that cannot be serialised, as IsSerializable tests. The null base
// ends the walk in IsDerivedFrom, and the null function makes CreateObject return null.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
// Exists only for its constructor, which enters the class in the registry.
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) {
  // The registry keeps the pointer, so the class description must live as long as the program. If
  // two classes share a name, the later registration wins.
  ClassRegistry()[pNewClass->m_lpszClassName] = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    // Only lack of memory turns into null; other exceptions from the constructor reach the caller.
    return nullptr;
  }
}

// A class counts as derived from itself. Descriptions are compared by address, not by name.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  auto it = ClassRegistry().find(lpszClassName);
  return it == ClassRegistry().end() ? nullptr : it->second;
}

// Null can mean an unknown name, a class without a creation function, or lack of memory.
CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  const CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }
CObject::~CObject() = default;
void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

// A null object gives null, so a result can be passed on without a check in between.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

// String table -------------------------------------------------------------------

void AfxRegisterString(UINT nID, LPCSTR lpszText) { AfxRegisterString(nullptr, nID, lpszText); }

void AfxRegisterString(HINSTANCE hModule, UINT nID, LPCSTR lpszText) {
  // Null text is stored as an empty string, so the number still counts as found.
  StringTable()[{AfxResourceKey(hModule), nID}] = lpszText ? lpszText : "";
}

// On FALSE rString keeps its old value.
BOOL AfxLookupString(UINT nID, CString& rString) {
  const std::string* text = AfxFindInModules(StringTable(), nID);
  if (!text) return FALSE;
  rString = *text;
  return TRUE;
}

void AfxForgetStrings(HINSTANCE key) { AfxForgetModule(StringTable(), key); }

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf) {
  CString s;
  if (!lpszBuf || nMaxBuf == 0) return 0;
  if (!AfxLookupString(nID, s)) {
    lpszBuf[0] = 0;
    return 0;
  }
  // One byte is kept for the terminator: "Hello" with nMaxBuf 4 is stored as "Hel" and returns 3.
  // nMaxBuf is at least 1 here, so the subtraction cannot wrap.
  size_t n = std::min<size_t>(s.GetLength(), nMaxBuf - 1);
  memcpy(lpszBuf, (LPCSTR)s, n);
  lpszBuf[n] = 0;
  return (int)n;
}

// Parts count from 0. In "a|b|" with '|' as separator, 1 gives "b", 2 gives an empty string with
// TRUE, and 3 gives FALSE. rString is emptied first, so lpszFullString must not point into it.
BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep) {
  rString.Empty();
  if (!lpszFullString || iSubString < 0) return FALSE;
  // Each round skips one part and its separator; running out of separators means the part does not
  // exist.
  while (iSubString--) {
    lpszFullString = strchr(lpszFullString, chSep);
    if (!lpszFullString) return FALSE;
    ++lpszFullString;
  }
  const char* end = strchr(lpszFullString, chSep);
  rString = end ? CString(lpszFullString, (int)(end - lpszFullString)) : CString(lpszFullString);
  return TRUE;
}

// Exceptions ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void CException::Delete() {
  // Deletes the object only if it is marked for it, so handlers can call this on every exception
  // and must not use the pointer afterwards.
  if (m_bAutoDelete) delete this;
}

static BOOL CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  // Cuts the text to the buffer and always terminates it. Passing the text as an argument keeps
  // percent signs in a file name from being read as formats.
  snprintf(lpszError, nMaxError, "%s", text);
  return TRUE;
}

// The base class has no text: it clears both outputs and returns FALSE.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (lpszError && nMaxError) *lpszError = 0;
  if (pnHelpContext) *pnHelpContext = 0;
  return FALSE;
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(DefaultMessage(), lpszError, nMaxError, pnHelpContext);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // Indexed by m_cause, so the order must follow the cause values. Each text takes at most one %s;
  // the first has none and the extra argument is ignored.
  static const char* const texts[] = {
      "No error occurred.", "An unexpected error occurred while accessing %s.",
      "%s was not found.", "%s contains an invalid path.",
      "%s could not be opened because there are too many open files.", "Access to %s was denied.",
      "An invalid file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.", "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.", "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.", "An attempt was made to access %s past its end."};
  // A cause outside the table falls back to the generic text. This relies on endOfFile being the
  // last cause.
  int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
  char buf[1024];
  snprintf(buf, sizeof buf, texts[cause], m_strFileName.IsEmpty() ? "an unnamed file" : (LPCSTR)m_strFileName);
  return CopyMessage(buf, lpszError, nMaxError, pnHelpContext);
}

// Takes errno values. Several share one cause: a read-only file system and a directory opened as a
// file both count as access denied. Anything not listed becomes genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC: case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: case EINVAL: return badSeek;
    default: return genericException;
  }
}

// These functions throw pointers to heap objects, so a handler that ends the exception must call
// Delete, as AfxDllProcessAttach does.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
// The cause is not derived from lOsError here; a caller with only an errno value converts it
// through OsErrorToException first.
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

// Collections ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
