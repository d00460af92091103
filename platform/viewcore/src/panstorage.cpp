// Typed sequential storage: value encoding and the memory storage.
#include <viewcore/panstorage.h>

#include <algorithm>
#include <cstring>

// Low byte first whatever the machine's own order: 0x01020304 at width 4 is stored as 04 03 02 01.
// The width must not exceed 4.
int CPanStorage::Put(uint32_t v, int width) {
  uint8_t b[4];
  for (int i = 0; i < width; ++i) b[i] = uint8_t(v >> (8 * i));
  return WriteBytes(b, uint16_t(width));
}

int CPanStorage::Write(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
  return WriteBytes(b, 8);
}

// A long takes four bytes in storage even where it has eight in memory, and its sign is extended
// on reading. When the bytes are missing, v stays as it was.
int CPanStorage::Read(long& v) {
  int32_t x;
  if (!Get32(x)) return 0;
  v = x;
  return 4;
}

int CPanStorage::Read(unsigned long& v) {
  uint32_t x;
  if (!Get32(x)) return 0;
  v = x;
  return 4;
}

int CPanStorage::Read(short& v) {
  uint8_t b[2];
  if (ReadBytes(b, 2) != 2) return 0;
  // The bytes FE FF join to 0xFFFE, which the cast turns into -2.
  v = short(uint16_t(b[0] | b[1] << 8));
  return 2;
}

int CPanStorage::Read(unsigned short& v) {
  uint8_t b[2];
  if (ReadBytes(b, 2) != 2) return 0;
  v = uint16_t(b[0] | b[1] << 8);
  return 2;
}

int CPanStorage::Read(char& v) { return ReadBytes(&v, 1); }

int CPanStorage::Read(double& v) {
  uint8_t b[8];
  if (ReadBytes(b, 8) != 8) return 0;
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(b[i]) << (8 * i);
  std::memcpy(&v, &bits, 8);
  return 8;
}

// The stored length counts the closing null and must fit a signed short, so 32766 characters is
// the longest text. "abc" takes 6 bytes: 4 as the length, then the letters and the null. A longer
// text is refused before anything is written.
int CPanStorage::WriteString(const std::string& s) {
  if (s.size() + 1 > 32767) return 0;
  int n = Write(short(s.size() + 1));
  if (!n) return 0;
  n += WriteBytes(s.c_str(), uint16_t(s.size() + 1));
  return n;
}

int CPanStorage::ReadString(std::string& s, size_t maxLength) {
  long start = GetPosition();
  short length = 0;
  if (!Read(length)) return 0;
  // The length comes from the data, so it is checked against the limit and the bytes left before
  // memory is set aside for it. A refused string puts the position back to its length field and
  // leaves s alone.
  if (length <= 0 || size_t(length) > maxLength + 1 || length > GetRemaining()) {
    Seek(0, start);
    return Fail();
  }
  std::string text(size_t(length), '\0');
  ReadBytes(text.data(), uint16_t(length));
  if (text.back() != '\0') {
    Seek(0, start);
    return Fail();
  }
  text.pop_back();
  // Copying through c_str ends the text at the first null inside it, while the return value still
  // counts all the bytes passed over.
  s = text.c_str();
  return 2 + length;
}

// No buffer with size -1 means own memory that grows; a buffer with a size is used in place, never
// grows and must outlive this object. Other combinations leave a storage that refuses reads,
// writes and seeks.
CPanMemoryStorage::CPanMemoryStorage(void* buffer, long size, int, long growBy) : m_nGrowBy(growBy > 0 ? growBy : 4096) {
  if (!buffer && size == -1) {
    m_bGrows = true;
  } else if (buffer && size >= 0) {
    m_pData = static_cast<uint8_t*>(buffer);
    m_nSize = size;
  } else {
    m_bUsable = false;
  }
}

// Writes all n bytes or, in a full fixed buffer, none. Writing before the end overwrites and
// leaves the size alone.
int CPanMemoryStorage::WriteBytes(const void* data, uint16_t n) {
  if (!m_bUsable) return 0;
  if (m_nPos + n > m_nSize) {
    if (!m_bGrows) return 0;
    // The room at least doubles, so that a large result costs time in
    // proportion to its size rather than to its square.
    if (size_t(m_nPos + n) > m_own.capacity())
      m_own.reserve(std::max(size_t(m_nPos + n + m_nGrowBy), 2 * m_own.capacity()));
    m_own.resize(size_t(m_nPos + n));
    // Growing may have moved the bytes, so the pointer is taken again before the copy.
    m_pData = m_own.data();
    m_nSize = m_nPos + n;
  }
  if (n) std::memcpy(m_pData + m_nPos, data, n);
  m_nPos += n;
  return n;
}

int CPanMemoryStorage::ReadBytes(void* data, uint16_t n) {
  if (!m_bUsable) return 0;
  if (GetRemaining() < n) return Fail();
  if (n) std::memcpy(data, m_pData + m_nPos, n);
  m_nPos += n;
  return n;
}

bool CPanMemoryStorage::Seek(int origin, long offset) {
  if (!m_bUsable) return false;
  long to = (origin == 0 ? 0 : m_nPos) + offset;
  // The end itself is a valid position, from which a growing storage appends.
  if (to < 0 || to > m_nSize) return false;
  m_nPos = to;
  return true;
}

int CPanStreamStorage::WriteBytes(const void* data, uint16_t n) {
  if (!m_pStream) return 0;
  return int(std::fwrite(data, 1, n, m_pStream));
}

int CPanStreamStorage::ReadBytes(void* data, uint16_t n) {
  // Checking what is left first means that a read past the end does not consume the last few
  // bytes.
  if (!m_pStream || GetRemaining() < long(n)) return Fail();
  return std::fread(data, 1, n, m_pStream) == n ? int(n) : Fail();
}

bool CPanStreamStorage::Seek(int origin, long offset) {
  if (!m_pStream) return false;
  const long start = origin == 0 ? 0 : GetPosition();
  // Finding the end moves the stream, so a refused seek has to return it to where it was.
  std::fseek(m_pStream, 0, SEEK_END);
  const long end = std::ftell(m_pStream);
  const long to = start + offset;
  if (to < 0 || to > end) {
    std::fseek(m_pStream, start, SEEK_SET);
    return false;
  }
  return std::fseek(m_pStream, to, SEEK_SET) == 0;
}

long CPanStreamStorage::GetPosition() const { return m_pStream ? std::ftell(m_pStream) : 0; }

// Moves the stream to its end and back to measure it, so the stream must be seekable.
long CPanStreamStorage::GetRemaining() const {
  if (!m_pStream) return 0;
  const long at = std::ftell(m_pStream);
  std::fseek(m_pStream, 0, SEEK_END);
  const long end = std::ftell(m_pStream);
  std::fseek(m_pStream, at, SEEK_SET);
  return end - at;
}
