// Typed sequential storage of the engine library: fixed-width little-endian
// values (32-bit int/long, 16-bit short, 8-bit char, 64-bit double, points as
// three doubles) written to or read from a block of memory. STORAGE.md beside
// this folder gives the byte encoding that other programs decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CPanStorage {
 public:
  virtual ~CPanStorage() = default;

  // False when the storage cannot be used at all.
  virtual bool IsUsable() const = 0;
  // Writes n bytes; the bytes written (n, or 0 when unusable).
  virtual int WriteBytes(const void* data, uint16_t n) = 0;
  // Reads n bytes; n, or 0 when fewer than n are left (then nothing is
  // consumed and the storage remembers the failure).
  virtual int ReadBytes(void* data, uint16_t n) = 0;
  // origin 0: from the start, 1: from the current position. False when the
  // position would fall outside the data.
  virtual bool Seek(int origin, long offset) = 0;
  virtual long GetPosition() const = 0;
  // Bytes between the position and the end of the data.
  virtual long GetRemaining() const = 0;

  // True once a read ran past the end of the data.
  bool HasFailed() const { return m_bFailed; }
  void ClearFailure() { m_bFailed = false; }

  int Write(int v) { return Put(uint32_t(v), 4); }
  int Write(unsigned int v) { return Put(v, 4); }
  int Write(long v) { return Put(uint32_t(v), 4); }
  int Write(unsigned long v) { return Put(uint32_t(v), 4); }
  int Write(short v) { return Put(uint16_t(v), 2); }
  int Write(unsigned short v) { return Put(v, 2); }
  int Write(char v) { return Put(uint8_t(v), 1); }
  int Write(double v);
  // The writers by width: 32-bit, 16-bit and 8-bit values, and a text (as
  // WriteString).
  int WriteLong(int32_t v) { return Put(uint32_t(v), 4); }
  int WriteInt(int16_t v) { return Put(uint16_t(v), 2); }
  int WriteByte(uint8_t v) { return Put(v, 1); }
  int Write(const std::string& s) { return WriteString(s); }
  template <class P>
    requires requires(const P& p) { p.x + p.y + p.z; }
  int Write(const P& p) {
    return Write(double(p.x)) + Write(double(p.y)) + Write(double(p.z));
  }

  int Read(int& v) { return Get32(v); }
  int Read(unsigned int& v) { return Get32(v); }
  int Read(long& v);
  int Read(unsigned long& v);
  int Read(short& v);
  int Read(unsigned short& v);
  int Read(char& v);
  int Read(double& v);
  template <class P>
    requires requires(P& p) { p.x = p.y = p.z = 0.0; }
  int Read(P& p) {
    if (GetRemaining() < 24) return Fail();
    double x, y, z;
    Read(x);
    Read(y);
    Read(z);
    p.x = x;
    p.y = y;
    p.z = z;
    return 24;
  }

  // A string: a short holding its length + 1, then the characters and a
  // zero byte. Bytes written, 0 for a string too long for the length field.
  int WriteString(const std::string& s);
  // Reads such a string; 0, with s unchanged, when the length field is not
  // positive, exceeds maxLength + 1 or the bytes left, or the last byte is not
  // zero.
  int ReadString(std::string& s, size_t maxLength = 32766);

 protected:
  int Fail() {
    m_bFailed = true;
    return 0;
  }

 private:
  int Put(uint32_t v, int width);
  template <class T>
  int Get32(T& v) {
    uint8_t b[4];
    if (ReadBytes(b, 4) != 4) return 0;
    v = T(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return 4;
  }
  bool m_bFailed = false;
};

// A block of bytes a storage fills.
class CPanBuffer {
 public:
  virtual ~CPanBuffer() = default;
  virtual const uint8_t* GetBuffer() const = 0;
  virtual long GetBufferSize() const = 0;
};

// Storage in memory. Made with no buffer and size -1 it grows as it is
// written (by at least growBy bytes, and at least doubling its room, at a
// time); made over a buffer it reads and
// overwrites that buffer's size bytes, which it does not own.
class CPanMemoryStorage : public CPanStorage, public CPanBuffer {
 public:
  CPanMemoryStorage(void* buffer, long size, int flags, long growBy);

  bool IsUsable() const override { return m_bUsable; }
  int WriteBytes(const void* data, uint16_t n) override;
  int ReadBytes(void* data, uint16_t n) override;
  bool Seek(int origin, long offset) override;
  long GetPosition() const override { return m_nPos; }
  long GetRemaining() const override { return m_nSize - m_nPos; }

  // The bytes written (or the buffer read).
  const uint8_t* GetBuffer() const override { return m_pData; }
  long GetBufferSize() const override { return m_nSize; }

 private:
  std::vector<uint8_t> m_own;
  uint8_t* m_pData = nullptr;
  long m_nSize = 0;
  long m_nPos = 0;
  long m_nGrowBy;
  bool m_bGrows = false;
  bool m_bUsable = true;
};

// Storage over an open file stream (the caller opens and closes it): writes
// at the stream's position, reads what follows it.
class CPanStreamStorage : public CPanStorage {
 public:
  explicit CPanStreamStorage(std::FILE* stream) : m_pStream(stream) {}

  bool IsUsable() const override { return m_pStream != nullptr; }
  int WriteBytes(const void* data, uint16_t n) override;
  int ReadBytes(void* data, uint16_t n) override;
  bool Seek(int origin, long offset) override;
  long GetPosition() const override;
  long GetRemaining() const override;

 private:
  std::FILE* m_pStream;
};
