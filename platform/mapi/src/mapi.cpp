// Simple MAPI stand-in: each message sent becomes one MIME file (RFC 5322
// headers, a text part and base64 attachments) in the spool folder. The
// other entry points answer as a client without a message store does.
#include <mapi.h>

#include <win32/profile.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::atomic<int> g_sequence{0};

fs::path SpoolFolder() {
  char folder[1024] = {};
  ::GetProfileStringA("Mail", "SpoolFolder", "", folder, sizeof folder);
  if (*folder) return folder;
  char config[1024] = {};
  NyxGetConfigDirectory(config, sizeof config);
  return fs::path(config) / "mailspool";
}

// A header value on one line: line breaks and other control characters
// become blanks, so a value cannot start a header of its own.
std::string OneLine(const char* text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) out += (unsigned char)*c < 0x20 ? ' ' : *c;
  return out;
}

std::string Base64(const std::string& data) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8 | (unsigned char)data[i + 2];
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  if (i + 1 == data.size()) {
    unsigned v = (unsigned char)data[i] << 16;
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == data.size()) {
    unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8;
    out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  std::string lines;
  for (size_t at = 0; at < out.size(); at += 76) lines += out.substr(at, 76) + "\r\n";
  return lines;
}

// A header text: plain when it is printable ASCII, else an encoded word.
std::string HeaderText(const std::string& text) {
  bool plain = true;
  for (unsigned char c : text) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) return text;
  std::string b = Base64(text);
  std::string packed;
  for (char c : b)
    if (c != '\r' && c != '\n') packed += c;
  return "=?UTF-8?B?" + packed + "?=";
}

// A quoted parameter value (file names): quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::vector<std::string> Split(const char* text, char delimiter) {
  std::vector<std::string> out;
  std::string item;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == delimiter) {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += *c;
    }
  }
  if (!item.empty()) out.push_back(item);
  return out;
}

std::string Address(const MapiRecipDesc& r) {
  std::string name = OneLine(r.lpszName), address = OneLine(r.lpszAddress);
  if (address.rfind("SMTP:", 0) == 0) address.erase(0, 5);
  if (address.empty()) return HeaderText(name);
  return name.empty() ? "<" + address + ">" : HeaderText(name) + " <" + address + ">";
}

struct Attachment {
  std::string path, name;
};

// Writes the message; an attachment that cannot be read ends it with
// MAPI_E_ATTACHMENT_OPEN_FAILURE and writes nothing.
ULONG Spool(const std::string& subject, const std::string& note, const std::vector<std::string>& from,
            const std::vector<std::string>& to, const std::vector<std::string>& cc,
            const std::vector<Attachment>& files) {
  std::vector<std::string> bodies;
  for (const Attachment& a : files) {
    std::ifstream in(a.path, std::ios::binary);
    if (!in) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    bodies.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  int sequence = ++g_sequence;
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  char date[64];
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  char boundary[96];
  std::snprintf(boundary, sizeof boundary, "=_nyxmail_%ld_%d_%d", (long)seconds, (int)getpid(), sequence);

  std::ostringstream m;
  auto join = [](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& a : list) out += (out.empty() ? "" : ", ") + a;
    return out;
  };
  if (!from.empty()) m << "From: " << join(from) << "\r\n";
  if (!to.empty()) m << "To: " << join(to) << "\r\n";
  if (!cc.empty()) m << "Cc: " << join(cc) << "\r\n";
  m << "Subject: " << HeaderText(OneLine(subject.c_str())) << "\r\n";
  m << "Date: " << date << "\r\n";
  m << "MIME-Version: 1.0\r\n";
  m << "Content-Type: multipart/mixed; boundary=\"" << boundary << "\"\r\n\r\n";
  m << "--" << boundary << "\r\n";
  m << "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" << Base64(note);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name = OneLine(files[i].name.c_str());
    if (name.empty()) name = fs::path(files[i].path).filename().string();
    m << "--" << boundary << "\r\n";
    m << "Content-Type: application/octet-stream\r\n";
    m << "Content-Disposition: attachment; filename=" << Quoted(HeaderText(name)) << "\r\n";
    m << "Content-Transfer-Encoding: base64\r\n\r\n" << Base64(bodies[i]);
  }
  m << "--" << boundary << "--\r\n";

  std::error_code ec;
  fs::path folder = SpoolFolder();
  fs::create_directories(folder, ec);
  char name[128];
  std::snprintf(name, sizeof name, "msg-%ld-%d-%d.eml", (long)seconds, (int)getpid(), sequence);
  fs::path target = folder / name, temporary = folder / (std::string(".") + name + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return MAPI_E_DISK_FULL;
    out << m.str();
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, ec);
      return MAPI_E_DISK_FULL;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return MAPI_E_DISK_FULL;
  }
  return SUCCESS_SUCCESS;
}

}  // namespace

extern "C" {

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
  if (session) *session = 1;
  return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS, ULONG) {
  if (!message) return MAPI_E_FAILURE;
  std::vector<std::string> from, to, cc;
  if (message->lpOriginator) from.push_back(Address(*message->lpOriginator));
  for (ULONG i = 0; i < message->nRecipCount && message->lpRecips; ++i) {
    const MapiRecipDesc& r = message->lpRecips[i];
    (r.ulRecipClass == MAPI_CC ? cc : to).push_back(Address(r));
  }
  // One file record may name several files, separated by ";".
  std::vector<Attachment> files;
  for (ULONG i = 0; i < message->nFileCount && message->lpFiles; ++i) {
    const MapiFileDesc& f = message->lpFiles[i];
    std::vector<std::string> paths = Split(f.lpszPathName, ';'), names = Split(f.lpszFileName, ';');
    for (size_t k = 0; k < paths.size(); ++k) files.push_back({paths[k], k < names.size() ? names[k] : ""});
  }
  return Spool(message->lpszSubject ? message->lpszSubject : "", message->lpszNoteText ? message->lpszNoteText : "",
               from, to, cc, files);
}

ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG) {
  char d = delimiter && *delimiter ? *delimiter : ';';
  std::vector<std::string> p = Split(paths, d), n = Split(names, d);
  std::vector<Attachment> files;
  std::string subject;
  for (size_t k = 0; k < p.size(); ++k) {
    files.push_back({p[k], k < n.size() ? n[k] : ""});
    subject += (subject.empty() ? "" : ";") + (k < n.size() ? n[k] : fs::path(p[k]).filename().string());
  }
  return Spool(subject, "", {}, {}, {}, files);
}

ULONG WINAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }
ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG count,
                         lpMapiRecipDesc*) {
  if (count) *count = 0;
  return MAPI_E_NOT_SUPPORTED;
}
ULONG WINAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) { return MAPI_E_NOT_SUPPORTED; }

}  // extern "C"
