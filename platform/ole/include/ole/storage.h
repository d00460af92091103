// Structured storage: compound files with storages and streams.
#pragma once

#include "com.h"

// Access, sharing and creation modes.
#define STGM_DIRECT 0x00000000L
#define STGM_TRANSACTED 0x00010000L
#define STGM_SIMPLE 0x08000000L
#define STGM_READ 0x00000000L
// Access is a small number in the low bits, not a set of flags: reading is 0, so a bit test can't
// find it, and STGM_READWRITE is 2, not STGM_READ | STGM_WRITE, which is 1. Mask the field and
// compare.
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
// The sharing values form one field too. STGM_SHARE_DENY_READ (0x30) contains the bits of both
// STGM_SHARE_EXCLUSIVE (0x10) and STGM_SHARE_DENY_WRITE (0x20), so mask with 0x70 and compare for
// equality. A mode of 0x12 is read-write with exclusive sharing.
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_PRIORITY 0x00040000L
#define STGM_DELETEONRELEASE 0x04000000L
#define STGM_NOSCRATCH 0x00100000L
#define STGM_CREATE 0x00001000L
#define STGM_CONVERT 0x00020000L
// Zero, so it is the behaviour asked for by leaving out STGM_CREATE and STGM_CONVERT; it can't be
// tested for as a bit.
#define STGM_FAILIFTHERE 0x00000000L
#define STGM_NOSNAPSHOT 0x00200000L
#define STGM_DIRECT_SWMR 0x00400000L

// Element types.
#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGTY_LOCKBYTES 3
#define STGTY_PROPERTY 4

// Commit flags for grfCommitFlags. Apart from the zero default they are single bits and can be
// combined.
#define STGC_DEFAULT 0
#define STGC_OVERWRITE 1
#define STGC_ONLYIFCURRENT 2
#define STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE 4
#define STGC_CONSOLIDATE 8

#define STATFLAG_DEFAULT 0
// With this flag Stat leaves out pwcsName, so the caller has no name to free.
#define STATFLAG_NONAME 1
#define STATFLAG_NOOPEN 2

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

#define LOCK_WRITE 1
#define LOCK_EXCLUSIVE 2
#define LOCK_ONLYONCE 4

#define STGFMT_STORAGE 0
#define STGFMT_FILE 3
#define STGFMT_ANY 4
#define STGFMT_DOCFILE 5

// Result codes of structured storage.
#define STG_E_INVALIDFUNCTION OLE_HR(0x80030001L)
// These codes carry the failure bit, facility 3 (storage) and a low word that for the smaller
// numbers equals the Win32 error: 0x80030002 is error 2, file not found.
#define STG_E_FILENOTFOUND OLE_HR(0x80030002L)
#define STG_E_PATHNOTFOUND OLE_HR(0x80030003L)
#define STG_E_TOOMANYOPENFILES OLE_HR(0x80030004L)
#define STG_E_ACCESSDENIED OLE_HR(0x80030005L)
#define STG_E_INVALIDHANDLE OLE_HR(0x80030006L)
#define STG_E_INSUFFICIENTMEMORY OLE_HR(0x80030008L)
#define STG_E_INVALIDPOINTER OLE_HR(0x80030009L)
#define STG_E_NOMOREFILES OLE_HR(0x80030012L)
#define STG_E_DISKISWRITEPROTECTED OLE_HR(0x80030013L)
#define STG_E_SEEKERROR OLE_HR(0x80030019L)
#define STG_E_WRITEFAULT OLE_HR(0x8003001DL)
#define STG_E_READFAULT OLE_HR(0x8003001EL)
#define STG_E_SHAREVIOLATION OLE_HR(0x80030020L)
#define STG_E_LOCKVIOLATION OLE_HR(0x80030021L)
#define STG_E_FILEALREADYEXISTS OLE_HR(0x80030050L)
#define STG_E_INVALIDPARAMETER OLE_HR(0x80030057L)
#define STG_E_MEDIUMFULL OLE_HR(0x80030070L)
#define STG_E_ABNORMALAPIEXIT OLE_HR(0x800300FAL)
#define STG_E_INVALIDHEADER OLE_HR(0x800300FBL)
#define STG_E_INVALIDNAME OLE_HR(0x800300FCL)
#define STG_E_UNKNOWN OLE_HR(0x800300FDL)
#define STG_E_UNIMPLEMENTEDFUNCTION OLE_HR(0x800300FEL)
#define STG_E_INVALIDFLAG OLE_HR(0x800300FFL)
#define STG_E_INUSE OLE_HR(0x80030100L)
#define STG_E_NOTCURRENT OLE_HR(0x80030101L)
#define STG_E_REVERTED OLE_HR(0x80030102L)
#define STG_E_CANTSAVE OLE_HR(0x80030103L)
#define STG_E_OLDFORMAT OLE_HR(0x80030104L)
#define STG_E_OLDDLL OLE_HR(0x80030105L)
#define STG_E_SHAREREQUIRED OLE_HR(0x80030106L)
#define STG_E_NOTFILEBASEDSTORAGE OLE_HR(0x80030107L)
#define STG_E_EXTANTMARSHALLINGS OLE_HR(0x80030108L)
#define STG_E_DOCFILECORRUPT OLE_HR(0x80030109L)
#define STG_E_BADBASEADDRESS OLE_HR(0x80030110L)
#define STG_E_INCOMPLETE OLE_HR(0x80030201L)
#define STG_E_TERMINATED OLE_HR(0x80030202L)
// The top bit is clear, so this counts as success. A caller that compares with S_OK alone would
// take it for a failure.
#define STG_S_CONVERTED OLE_HR(0x00030200L)

// An array of name pointers that ends with a null pointer; no count travels with it.
typedef OLECHAR** SNB;

// Filled by Stat for one element and by IEnumSTATSTG::Next for an array of them, where each entry
// brings its own name to free.
typedef struct tagSTATSTG {
  LPOLESTR pwcsName;  // task memory; the caller frees it with CoTaskMemFree
  DWORD type;         // STGTY_*
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
} STATSTG;

typedef struct tagSTGOPTIONS {
  USHORT usVersion;
  USHORT reserved;
  ULONG ulSectorSize;  // 512 or 4096
  const WCHAR* pwcsTemplateFile;
} STGOPTIONS;

// The order of methods here and in the interfaces below fixes the vtable layout that binary
// callers rely on, so methods must not be reordered or inserted.
struct ISequentialStream : public IUnknown {
  // A read can succeed with fewer bytes than cb, as at the end of the stream, so go by the count
  // in pcbRead and not by the result alone.
  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : public ISequentialStream {
  // The move is signed and relative to dwOrigin. A move of 0 from STREAM_SEEK_CUR reports the
  // current position without changing it.
  STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) = 0;
  // Copies from the current position of this stream to the current position of pstm, so seek both
  // first when whole contents are meant.
  STDMETHOD(CopyTo)(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                    ULARGE_INTEGER* pcbWritten) = 0;
  STDMETHOD(Commit)(DWORD grfCommitFlags) = 0;
  STDMETHOD(Revert)() = 0;
  STDMETHOD(LockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  // The clone sees the same bytes but has a seek position of its own.
  STDMETHOD(Clone)(IStream** ppstm) = 0;
};
typedef IStream* LPSTREAM;

struct IEnumSTATSTG : public IUnknown {
  STDMETHOD(Next)(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
  STDMETHOD(Skip)(ULONG celt) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumSTATSTG** ppenum) = 0;
};

struct IStorage : public IUnknown {
  STDMETHOD(CreateStream)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                          DWORD reserved2, IStream** ppstm) = 0;
  // The reserved pointer comes before grfMode here, while CreateStream takes the mode straight
  // after the name.
  STDMETHOD(OpenStream)(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                        IStream** ppstm) = 0;
  STDMETHOD(CreateStorage)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                           DWORD reserved2, IStorage** ppstg) = 0;
  STDMETHOD(OpenStorage)(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                         SNB snbExclude, DWORD reserved, IStorage** ppstg) = 0;
  STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                    IStorage* pstgDest) = 0;
  STDMETHOD(MoveElementTo)(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                           DWORD grfFlags) = 0;
  STDMETHOD(Commit)(DWORD grfCommitFlags) = 0;
  STDMETHOD(Revert)() = 0;
  STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3,
                          IEnumSTATSTG** ppenum) = 0;
  STDMETHOD(DestroyElement)(const OLECHAR* pwcsName) = 0;
  STDMETHOD(RenameElement)(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
  // The times go creation, access, modification, whereas STATSTG holds modification, creation,
  // access. All share one type, so the compiler won't catch a swap.
  STDMETHOD(SetElementTimes)(const OLECHAR* pwcsName, const FILETIME* pctime,
                             const FILETIME* patime, const FILETIME* pmtime) = 0;
  STDMETHOD(SetClass)(REFCLSID clsid) = 0;
  // Only bits set in grfMask change: old bits 0x5 with grfStateBits 0x2 and grfMask 0x3 become
  // 0x6.
  STDMETHOD(SetStateBits)(DWORD grfStateBits, DWORD grfMask) = 0;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
typedef IStorage* LPSTORAGE;

#define STGMOVE_MOVE 0
#define STGMOVE_COPY 1

extern "C" {
extern const IID IID_ISequentialStream;
extern const IID IID_IStream;
extern const IID IID_IStorage;
extern const IID IID_IEnumSTATSTG;

// Creates a compound file (version 3, 512-byte sectors). A null name makes a
// temporary file that is deleted on release.
HRESULT STDAPICALLTYPE StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD reserved,
                                        IStorage** ppstgOpen);
// As above; STGOPTIONS.ulSectorSize 4096 makes a version 4 file.
HRESULT STDAPICALLTYPE StgCreateStorageEx(const WCHAR* pwcsName, DWORD grfMode, DWORD stgfmt,
                                          DWORD grfAttrs, STGOPTIONS* pStgOptions,
                                          void* pSecurityDescriptor, REFIID riid,
                                          void** ppObjectOpen);
HRESULT STDAPICALLTYPE StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                      SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND.
HRESULT STDAPICALLTYPE StgIsStorageFile(const WCHAR* pwcsName);
HRESULT STDAPICALLTYPE ReadClassStg(IStorage* pStg, CLSID* pclsid);
HRESULT STDAPICALLTYPE WriteClassStg(IStorage* pStg, REFCLSID rclsid);
}

OLE_INTERFACE(ISequentialStream, IUnknown, IID_ISequentialStream);
// Naming ISequentialStream as the base, not IUnknown, lets an Object that lists only IStream
// answer a query for ISequentialStream as well.
OLE_INTERFACE(IStream, ISequentialStream, IID_IStream);
OLE_INTERFACE(IStorage, IUnknown, IID_IStorage);
OLE_INTERFACE(IEnumSTATSTG, IUnknown, IID_IEnumSTATSTG);
