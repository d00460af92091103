// CFile, CStdioFile and CArchive over POSIX files.
#include "pch.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Provides binary files, buffered text reading and object archives over POSIX descriptors. CFile
// owns the descriptor in m_fd, mirrors it in m_hFile, and turns errno values into file exceptions.
// CStdioFile reads ahead for lines, so the descriptor's offset can run past the caller's position
// and must be moved back before a write or seek. CArchive adds a fixed direction, loading or
// storing, and passes its bytes straight to the file it was given.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

static std::string UnixPath(LPCSTR path) { return NyxLocalPath(path); }

CFile::CFile() : m_hFile(hFileNull) {}

// Throws where Open would return FALSE, so a constructed object always holds an open file.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Errors at this point go unreported; call Close to learn of them.
CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_fd >= 0) Close();
  std::string path = UnixPath(lpszFileName);
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  // An existing file is emptied unless modeNoTruncate is given as well; a missing one is created
  // either way.
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  int fd = path.empty() ? -1 : ::open(path.c_str(), flags, 0666);
  // errno is saved at once because later calls may change it. An empty path never reaches open and
  // is reported as not found.
  int err = path.empty() ? ENOENT : errno;
  if (fd >= 0) {
    struct stat st;
    // POSIX lets a directory be opened for reading, so it is turned away here with EISDIR instead
    // of failing at the first read.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      err = EISDIR;
    }
  }
  if (fd < 0) {
    if (pError) {
      pError->m_cause = CFileException::OsErrorToException(err);
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_fd = fd;
  m_hFile = reinterpret_cast<HANDLE>((INT_PTR)fd);
  m_strFileName = path.c_str();
  return TRUE;
}

void CFile::ThrowErrno(int err) const {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

// The members are reset before the throw, so the object counts as closed even after an error and
// the destructor doesn't close the descriptor again.
void CFile::Close() {
  if (m_fd < 0) return;
  int r = ::close(m_fd);
  int err = errno;
  m_fd = -1;
  m_hFile = hFileNull;
  if (r != 0) ThrowErrno(err);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_hFile = hFileNull;
}

// Repeats short and interrupted reads until the buffer is full or the file ends. A result below
// nCount therefore means end of file, which CArchive::Need relies on.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  size_t done = 0;
  while (done < nCount) {
    ssize_t n = ::read(m_fd, static_cast<char*>(lpBuf) + done, nCount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) break;
    done += n;
  }
  return (UINT)done;
}

// Either writes everything or throws. If the system takes 6 of 10 bytes, the next pass writes the
// remaining 4 from offset 6.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  size_t done = 0;
  while (done < nCount) {
    ssize_t n = ::write(m_fd, static_cast<const char*>(lpBuf) + done, nCount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    done += n;
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Anything other than begin or current counts from the end.
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(m_fd, lOff, whence);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return (ULONGLONG)r;
}

ULONGLONG CFile::GetPosition() const {
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowErrno(errno);
  return (ULONGLONG)r;
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return (ULONGLONG)st.st_size;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (ftruncate(m_fd, (off_t)dwNewLen) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (m_fd >= 0) fsync(m_fd);
}

CString CFile::GetFileName() const {
  int p = m_strFileName.ReverseFind('/');
  return p < 0 ? m_strFileName : m_strFileName.Mid(p + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int p = name.ReverseFind('.');
  // A dot in first place doesn't start an extension: .profile stays whole, while a.tar.gz becomes
  // a.tar.
  return p <= 0 ? name : name.Left(p);
}

static void FillStatus(const struct stat& st, LPCSTR name, CFileStatus& r) {
  r.m_size = st.st_size;
  r.m_mtime = st.st_mtime;
  r.m_attribute = S_ISDIR(st.st_mode) ? 0x10 : 0;
  // The read-only bit follows the owner's write permission, not whether this process may write.
  if (!(st.st_mode & S_IWUSR)) r.m_attribute |= 0x01;
  snprintf(r.m_szFullName, sizeof r.m_szFullName, "%s", name);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return FALSE;
  FillStatus(st, m_strFileName, rStatus);
  return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  std::string p = UnixPath(lpszFileName);
  struct stat st;
  if (p.empty() || stat(p.c_str(), &st) != 0) return FALSE;
  FillStatus(st, p.c_str(), rStatus);
  return TRUE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (::rename(UnixPath(lpszOldName).c_str(), UnixPath(lpszNewName).c_str()) != 0) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, lpszOldName);
  }
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (::unlink(UnixPath(lpszFileName).c_str()) != 0) {
    int err = errno;
    AfxThrowFileException(CFileException::OsErrorToException(err), err, lpszFileName);
  }
}

// CStdioFile ------------------------------------------------------------------------

void CStdioFile::Unread() {
  // Moves the descriptor back over bytes that were buffered but not consumed: with 4096 buffered
  // and 100 used, it goes back 3996. Its offset then matches the caller's position.
  if (m_bufPos < m_buf.size() && m_fd >= 0)
    ::lseek(m_fd, -(off_t)(m_buf.size() - m_bufPos), SEEK_CUR);
  m_buf.clear();
  m_bufPos = 0;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  // Buffered bytes are handed out first and the rest comes straight from the file: with 10
  // buffered and 25 wanted, 10 are copied and 15 read.
  size_t have = std::min<size_t>(m_buf.size() - m_bufPos, nCount);
  memcpy(lpBuf, m_buf.data() + m_bufPos, have);
  m_bufPos += have;
  if (m_bufPos == m_buf.size()) {
    m_buf.clear();
    m_bufPos = 0;
  }
  if (have == nCount) return nCount;
  return (UINT)have + CFile::Read(static_cast<char*>(lpBuf) + have, nCount - (UINT)have);
}

// Returns a line without its ending, joining pieces when it spans several buffers. "a\r\nb" gives
// "a", then "b", then FALSE. An empty line still gives TRUE, so only the end of the file stops a
// reading loop.
BOOL CStdioFile::ReadString(CString& rString) {
  std::string line;
  bool any = false;
  for (;;) {
    if (m_bufPos == m_buf.size()) {
      m_buf.resize(4096);
      m_bufPos = 0;
      UINT n = CFile::Read(m_buf.data(), 4096);
      m_buf.resize(n);
      if (n == 0) break;
    }
    any = true;
    size_t nl = m_buf.find('\n', m_bufPos);
    if (nl == std::string::npos) {
      line.append(m_buf, m_bufPos, std::string::npos);
      m_bufPos = m_buf.size();
      continue;
    }
    line.append(m_buf, m_bufPos, nl - m_bufPos);
    m_bufPos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = line;
    return TRUE;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = line;
  return any;
}

// Unlike the other overload, this one keeps the newline. nMax includes the terminating zero, so 4
// allows three characters; the rest of a longer line comes with the next call.
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    char c;
    if (Read(&c, 1) != 1) break;
    lpsz[n++] = c;
    if (c == '\n') break;
  }
  lpsz[n] = 0;
  return n ? lpsz : nullptr;
}

void CStdioFile::WriteString(LPCSTR lpsz) {
  if (lpsz) Write(lpsz, (UINT)strlen(lpsz));
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  // Without this the bytes would land after the read-ahead instead of where the caller stopped
  // reading.
  Unread();
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Needed for seeks relative to the current position, which would otherwise start from the end of
  // the read-ahead.
  Unread();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
  // The unread part of the buffer is subtracted: an offset of 4096 with 3996 bytes unread gives
  // 100.
  return CFile::GetPosition() - (m_buf.size() - m_bufPos);
}

void CStdioFile::Close() {
  m_buf.clear();
  m_bufPos = 0;
  CFile::Close();
}

// CArchive ---------------------------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int, void*) : m_pFile(pFile), m_nMode(nMode) {}
// The file is neither closed nor deleted here; it stays with the code that passed it in.
CArchive::~CArchive() = default;

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  m_pFile->Write(lpBuf, nMax);
}

// For data that must be there: a short read, which Read merely reports, becomes an end-of-file
// exception.
void CArchive::Need(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

// Strings are a 32-bit length and the bytes.
CArchive& CArchive::operator<<(const CString& s) {
  DWORD n = (DWORD)s.GetLength();
  *this << n;
  Write((LPCSTR)s, n);
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  DWORD n = 0;
  *this >> n;
  ULONGLONG left = m_pFile->GetLength() - m_pFile->GetPosition();
  // The length is checked against the bytes left before memory is set aside, so a damaged file
  // can't ask for a huge string. A length of 1000 with 12 bytes left throws.
  if (n > left) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
  LPSTR p = s.GetBufferSetLength((int)n);
  Need(p, n);
  return *this;
}

void CArchive::WriteString(LPCSTR lpsz) {
  if (lpsz) Write(lpsz, (UINT)strlen(lpsz));
}

// Reads single bytes because the archive has no read-ahead, so the file stands exactly after the
// newline for whatever is read next.
BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  char c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = line;
  return any;
}

// Writes the class name and then the object's own data; a null pointer becomes an empty name.
// Objects aren't tracked, so one written twice is read back as two separate objects.
void CArchive::WriteObject(const CObject* pOb) {
  CString name = pOb ? pOb->GetRuntimeClass()->m_lpszClassName : "";
  *this << name;
  if (pOb) const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClass) {
  CString name;
  *this >> name;
  if (name.IsEmpty()) return nullptr;
  const CRuntimeClass* c = CRuntimeClass::FromName(name);
  // The stored name must belong to a known class that can be created and, if pClass is given,
  // derives from it. This is checked before anything is constructed.
  if (!c || !c->m_pfnCreateObject || (pClass && !c->IsDerivedFrom(pClass)))
    AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  CObject* p = c->CreateObject();
  if (!p) AfxThrowMemoryException();
  try {
    p->Serialize(*this);
  } catch (...) {
    // A partly loaded object is deleted before the exception goes on. After success the caller
    // owns the object.
    delete p;
    throw;
  }
  return p;
}
