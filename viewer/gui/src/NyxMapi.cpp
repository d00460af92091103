// The mail service: Simple MAPI loaded by name, documents and attachments
// sent through it.
#include <NyxMapi.h>
#include <mapi.h>
#include <uilang.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The enum below indexes m_procs, which Load fills in this order, so names and enumerators must
// stay in step. Load insists on all twelve, although the enum names just the first four.
const char* const kEntryPoints[12] = {"MAPILogon",     "MAPILogoff",   "MAPISendMail",   "MAPISendDocuments",
                                      "MAPIFindNext",  "MAPIReadMail", "MAPISaveMail",   "MAPIDeleteMail",
                                      "MAPIFreeBuffer", "MAPIAddress", "MAPIDetails",    "MAPIResolveName"};
enum { kLogon, kLogoff, kSendMail, kSendDocuments };

constexpr FLAGS kDialogFlags = MAPI_LOGON_UI | MAPI_DIALOG;  // 9

}  // namespace

// "C:\docs/plan.dwg" gives "plan.dwg", since the later of the two slash kinds counts. A path
// ending in a slash gives an empty string, as does null.
CString GetFileNamePart(LPCSTR path) {
  if (!path) return "";
  // Paths here separate folders with either slash.
  const char* slash = std::strrchr(path, '\\');
  if (const char* forward = std::strrchr(path, '/'); forward && (!slash || forward > slash)) slash = forward;
  return slash ? CString(slash + 1) : CString(path);
}

CNYXMapi::CNYXMapi(LPCSTR libraryName) : m_strLibrary(libraryName ? libraryName : "") {}

CNYXMapi::~CNYXMapi() {
  // Logging off has to come before Unload, because the function called lies inside the library.
  if (m_bLoggedOn && m_hSession && m_procs[kLogoff])
    reinterpret_cast<LPMAPILOGOFF>(m_procs[kLogoff])(m_hSession, 0, 0, 0);
  if (m_hLibrary) Unload();
}

// Returns 0 when ready, 2 when the library cannot be loaded and 4 when an entry point is missing.
// After 4 the handle is kept and the state is unchanged; Ready() does the cleanup, while a
// repeated direct call reuses the handle.
int CNYXMapi::Load(LPCSTR libraryName) {
  if (m_nState == 1) return 0;
  CString name = libraryName && *libraryName ? CString(libraryName) : CString("MAPI.DLL");
  if (!m_hLibrary) m_hLibrary = ::LoadLibraryA(name);
  // Handle values below 32, null among them, count as a failed load.
  if ((UINT_PTR)m_hLibrary < 32) {
    m_hLibrary = nullptr;
    return 2;
  }
  for (int i = 0; i < 12; ++i) {
    m_procs[i] = ::GetProcAddress(m_hLibrary, kEntryPoints[i]);
    if (!m_procs[i]) return 4;
  }
  m_nState = 1;
  return 0;
}

void CNYXMapi::Unload() {
  if (m_hLibrary) ::FreeLibrary(m_hLibrary);
  m_hLibrary = nullptr;
  // The stored addresses point into the freed library and must not survive it. State 0 also keeps
  // Ready() from loading again; an explicit Load() still can.
  std::memset(m_procs, 0, sizeof m_procs);
  m_nState = 0;
}

// State -1 means not tried yet. The library is loaded on first use, and a failure sets 0, so later
// sends fail at once without another attempt.
bool CNYXMapi::Ready() {
  if (m_nState == -1 && Load(m_strLibrary) != 0) {
    m_nState = 0;
    // A library that lacked an entry point is not kept.
    if (m_hLibrary) ::FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
  }
  return m_nState == 1;
}

template <class Call>
ULONG CNYXMapi::RunModal(Call call) {
  // The main window is the owner; it takes no input until the mail
  // client's window closes.
  CWnd* owner = AfxGetMainWnd();
  // The window is enabled again below only if it was disabled here. One that was already disabled
  // for another reason stays that way.
  bool disabled = owner && owner->GetSafeHwnd() && owner->IsWindowEnabled();
  if (disabled) owner->EnableWindow(FALSE);
  ::SetFocus(nullptr);
  ULONG result = call(owner ? (ULONG_PTR)owner->GetSafeHwnd() : 0);
  ::ReleaseCapture();
  // The handle is tested again because the window may have been destroyed while the mail client
  // was open.
  if (disabled && owner->GetSafeHwnd()) {
    owner->EnableWindow(TRUE);
    owner->SetActiveWindow();
    owner->SetFocus();
  }
  return result;
}

// Returns 0 for sent and 1 for not sent, the reverse of SendAttachment. The first argument is
// ignored, and null or empty paths are skipped.
int CNYXMapi::SendDocuments(LPCSTR, LPCSTR path1, LPCSTR path2, LPCSTR path3, LPCSTR path4, BOOL reference) {
  // Unavailable mail is reported as not sent.
  if (!Ready()) return 1;
  std::vector<std::string> paths, names;
  for (const char* p : {path1, path2, path3, path4})
    if (p && *p) {
      paths.emplace_back(p);
      names.emplace_back((LPCSTR)GetFileNamePart(p));
    }
  std::string pathList, nameList;
  bool splittable = true;  // no path holds the list delimiter
  for (size_t i = 0; i < paths.size(); ++i) {
    pathList += (pathList.empty() ? "" : ";") + paths[i];
    nameList += (nameList.empty() ? "" : ";") + names[i];
    splittable = splittable && paths[i].find(';') == std::string::npos;
  }
  bool lists = !pathList.empty();
  // MAPI takes pointers to writable characters, so the lists are copied into buffers with their
  // own terminators.
  std::vector<char> pathBuf(pathList.begin(), pathList.end()), nameBuf(nameList.begin(), nameList.end());
  pathBuf.push_back(0);
  nameBuf.push_back(0);
  auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(m_procs[kSendMail]);
  m_nLastResult = RunModal([&](ULONG_PTR owner) -> ULONG {
    if (reference) {
      // In reference mode no file is attached; the paths travel as text in the message body.
      CString note = CTranslationUtils::sTranslate("IDS_MAIL_REFERENCE", "Reference to:") + " " + pathList.c_str();
      std::vector<char> noteBuf((LPCSTR)note, (LPCSTR)note + note.GetLength() + 1);
      MapiMessage message{};
      message.lpszSubject = lists ? nameBuf.data() : nullptr;
      message.lpszNoteText = noteBuf.data();
      return sendMail(0, owner, &message, kDialogFlags, 0);
    }
    // A path holding ";" cannot travel in a ";"-separated list.
    if (splittable) {
      char delimiter[] = ";";
      ULONG r = reinterpret_cast<LPMAPISENDDOCUMENTS>(m_procs[kSendDocuments])(
          owner, delimiter, lists ? pathBuf.data() : nullptr, lists ? nameBuf.data() : nullptr, 0);
      // Only a client that does not support the call leads to the second attempt. Any other
      // result, a cancel included, is final, so the user does not face a second dialog.
      if (r != MAPI_E_NOT_SUPPORTED) return r;
    }
    // One attachment record per file.
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      // Position -1 means that the attachment has no place marked in the message text.
      files[i].nPosition = (ULONG)-1;
      // The records borrow the strings of paths and names, which must not change until sendMail
      // returns.
      files[i].lpszPathName = paths[i].data();
      files[i].lpszFileName = names[i].data();
    }
    MapiMessage message{};
    message.lpszSubject = lists ? nameBuf.data() : nullptr;
    message.nFileCount = (ULONG)files.size();
    message.lpFiles = files.empty() ? nullptr : files.data();
    return sendMail(0, owner, &message, kDialogFlags, 0);
  });
  return m_nLastResult != 0 ? 1 : 0;
}

int CNYXMapi::SendAttachment(LPCSTR subject, LPCSTR text, LPCSTR path) {
  // 1 only when the message went: unavailable mail or a failed (or
  // cancelled) call is not sent.
  if (!Ready()) return 0;
  std::vector<char> pathBuf(MAX_PATH, 0), nameBuf(MAX_PATH, 0);
  MapiFileDesc file{};
  bool attach = path && *path;
  if (attach) {
    // The buffers start zeroed and their last byte is not written, so both strings stay
    // terminated.
    std::strncpy(pathBuf.data(), path, MAX_PATH - 1);
    std::strncpy(nameBuf.data(), GetFileNamePart(path), MAX_PATH - 1);
    file.nPosition = (ULONG)-1;
    file.lpszPathName = pathBuf.data();
    file.lpszFileName = nameBuf.data();
  }
  // Null arguments become empty strings, and the local copies provide the writable storage that
  // the message points to during the call.
  std::string subjectText = subject ? subject : "", noteText = text ? text : "";
  MapiMessage message{};
  message.lpszSubject = subjectText.data();
  message.lpszNoteText = noteText.data();
  message.nFileCount = attach ? 1 : 0;
  message.lpFiles = attach ? &file : nullptr;
  auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(m_procs[kSendMail]);
  m_nLastResult = RunModal([&](ULONG_PTR owner) { return sendMail(0, owner, &message, kDialogFlags, 0); });
  return m_nLastResult == SUCCESS_SUCCESS ? 1 : 0;
}
