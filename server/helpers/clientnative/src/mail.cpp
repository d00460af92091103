// Mail through the mail library loaded at each send ("mapi32.dll"), and the
// "mailto:" handler OpenMapiMailer.
#include "mail.h"

#include <mapi.h>

#include <cstring>

#include "jniprint.h"
#include "jobs.h"

namespace jniprint {

namespace {

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!piece.empty()) out.push_back(piece);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The value after key up to the next "&"; "" when the key is absent.
std::string Parameter(const std::string& params, const char* key) {
  size_t at = params.find(key);
  if (at == std::string::npos) return {};
  at += std::strlen(key);
  size_t end = params.find('&', at);
  return params.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The mail library: by name, else beside this library (where the system's
// libraries are installed with it).
HMODULE LoadMailLibrary(const char* name) {
  if (HMODULE m = LoadLibraryA(name)) return m;
  const std::string beside = OwnFolder();
  return beside.empty() ? nullptr : LoadLibraryA((beside + name).c_str());
}

}  // namespace

ULONG SendMail(const MailRequest& mail, const char* name) {
  std::vector<MapiRecipDesc> recipients;
  auto add = [&](const std::vector<std::string>& list, ULONG cls) {
    for (const std::string& r : list)
      recipients.push_back({0, cls, const_cast<LPSTR>(r.c_str()), const_cast<LPSTR>(r.c_str()), 0, nullptr});
  };
  add(mail.to, MAPI_TO);
  add(mail.cc, MAPI_CC);
  add(mail.bcc, MAPI_BCC);
  std::vector<MapiFileDesc> files;
  for (const std::string& path : mail.attachments)
    files.push_back({0, 0, (ULONG)-1, const_cast<LPSTR>(path.c_str()), nullptr, nullptr});
  std::string note = mail.body.empty() ? " " : mail.body;
  MapiMessage message{};
  message.lpszSubject = mail.subject.empty() ? nullptr : const_cast<LPSTR>(mail.subject.c_str());
  message.lpszNoteText = note.data();
  message.nRecipCount = (ULONG)recipients.size();
  message.lpRecips = recipients.empty() ? nullptr : recipients.data();
  message.nFileCount = (ULONG)files.size();
  message.lpFiles = files.empty() ? nullptr : files.data();

  HMODULE library = LoadMailLibrary(name);
  if (!library) return MAPI_E_FAILURE;
  auto logon = reinterpret_cast<LPMAPILOGON>(GetProcAddress(library, "MAPILogon"));
  auto send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(library, "MAPISendMail"));
  auto logoff = reinterpret_cast<LPMAPILOGOFF>(GetProcAddress(library, "MAPILogoff"));
  if (!logon) {
    FreeLibrary(library);
    return MAPI_E_FAILURE;
  }
  LHANDLE session = 0;
  ULONG r = logon(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session);
  if (r == SUCCESS_SUCCESS && session && send) r = send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
  if (session && logoff) logoff(session, 0, 0, 0);
  FreeLibrary(library);
  return r;
}

bool ParseMailto(const std::string& command, MailRequest& mail) {
  size_t at = command.find("mailto:");
  if (at == std::string::npos) return false;
  const std::string rest = command.substr(at + 7);
  if (rest.empty()) return false;
  size_t question = rest.find('?');
  mail = MailRequest{};
  mail.to = SplitList(rest.substr(0, question));
  if (question == std::string::npos) return true;
  const std::string params = rest.substr(question + 1);
  if (params.empty()) return true;
  const std::string all = "&" + params;
  mail.cc = SplitList(Parameter(all, "&cc="));
  mail.bcc = SplitList(Parameter(all, "&bcc="));
  mail.subject = Parameter(all, "&subject=");
  mail.body = Parameter(all, "&body=");
  return true;
}

}  // namespace jniprint

extern "C" void WINAPI OpenMapiMailer(HWND, HINSTANCE, LPSTR command, int) {
  jniprint::MailRequest mail;
  if (command && jniprint::ParseMailto(command, mail)) jniprint::SendMail(mail);
}
