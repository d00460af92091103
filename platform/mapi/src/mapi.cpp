// Simple MAPI stand-in: each message sent becomes one MIME file (RFC 5322
// headers, a text part and base64 attachments) in the outbox folder, and is
// handed to an SMTP server when one is configured. The other entry points
// answer as a client without a message store does.
#include <mapi.h>

#include <win32/msgbox.h>
#include <win32/partfile.h>
#include <win32/profile.h>

#include <curl/curl.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

std::string Setting(const char* key) {
  char value[2048] = {};
  ::GetProfileStringA("Mail", key, "", value, sizeof value);
  return value;
}

fs::path Outbox() {
  std::string folder = Setting("Outbox");
  if (!folder.empty()) return folder;
  char config[1024] = {};
  NyxGetConfigDirectory(config, sizeof config);
  return fs::path(config) / "outbox";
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

// A bare address out of a header form ("Name <a@b>" or "a@b").
std::string BareAddress(const std::string& text) {
  size_t open = text.rfind('<'), close = text.rfind('>');
  std::string out = open != std::string::npos && close != std::string::npos && close > open
                        ? text.substr(open + 1, close - open - 1)
                        : text;
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text + ",") {
    if (c == ',' || c == ';') {
      std::string bare = BareAddress(item);
      if (!bare.empty()) out.push_back(bare);
      item.clear();
    } else {
      item += c;
    }
  }
  return out;
}

struct Upload {
  const std::string* data;
  size_t at;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  size_t n = std::min(size * count, upload->data->size() - upload->at);
  std::memcpy(buffer, upload->data->data() + upload->at, n);
  upload->at += n;
  return n;
}

// The SMTP URL as it may be shown: without its login.
struct SmtpTarget {
  std::string shown;
  bool login = false;     // a user or password is part of the URL
  bool implicitTls = false;  // smtps://
  bool valid = false;
};

SmtpTarget ReadSmtpUrl(const std::string& url) {
  SmtpTarget t;
  CURLU* u = curl_url();
  if (!u) return t;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    t.valid = true;
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
      char* value = nullptr;
      if (curl_url_get(u, part, &value, 0) == CURLUE_OK && value && *value) t.login = true;
      curl_free(value);
    }
    char* scheme = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme)
      t.implicitTls = strcasecmp(scheme, "smtps") == 0;
    curl_free(scheme);
    curl_url_set(u, CURLUPART_USER, nullptr, 0);
    curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
    char* shown = nullptr;
    if (curl_url_get(u, CURLUPART_URL, &shown, 0) == CURLUE_OK && shown) t.shown = shown;
    curl_free(shown);
  }
  curl_url_cleanup(u);
  return t;
}

// Hands the message to the SMTP server of [Mail] "SMTP URL" (user and
// password, when needed, are part of that URL; it is never shown). A login
// only travels over TLS: smtps://, or smtp:// with STARTTLS required, so a
// server that offers no TLS (or a go-between that strips the offer) gets no
// password. Without a login TLS is used when offered. A failure is told on
// standard error with its reason.
ULONG SendSmtp(const std::string& url, const std::string& from, const std::vector<std::string>& recipients,
               const std::string& message) {
  if (recipients.empty()) return MAPI_E_UNKNOWN_RECIPIENT;
  const SmtpTarget target = ReadSmtpUrl(url);
  if (!target.valid) {
    std::fprintf(stderr, "[mail] not sent: [Mail] \"SMTP URL\" is no URL\n");
    return MAPI_E_FAILURE;
  }
  CURL* curl = curl_easy_init();
  if (!curl) return MAPI_E_FAILURE;
  curl_slist* rcpt = nullptr;
  for (const std::string& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
  Upload upload{&message, 0};
  std::string sender = "<" + from + ">";
  char reason[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(curl, CURLOPT_USE_SSL, (long)(target.login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) return SUCCESS_SUCCESS;
  std::string why = rc == CURLE_USE_SSL_FAILED
                        ? "the server offers no TLS, and a login is only sent over TLS (STARTTLS or smtps://)"
                        : (*reason ? reason : curl_easy_strerror(rc));
  std::fprintf(stderr, "[mail] not sent to %s: %s\n", target.shown.c_str(), why.c_str());
  return MAPI_E_FAILURE;
}

// The mail client's message window. There is no screen: it is a message box
// captioned "New Message" that a responder answers, OK sending (the default,
// as Send is the button a user presses) and Cancel dropping the message.
bool Confirm(ULONG_PTR owner, const std::string& to, const std::string& subject,
             const std::vector<Attachment>& files, const std::string& note) {
  std::string text = "To: " + to + "\nSubject: " + subject + "\n";
  for (const Attachment& a : files) text += "Attachment: " + (a.name.empty() ? a.path : a.name) + "\n";
  text += "\n" + note;
  return ::MessageBoxA((HWND)owner, text.c_str(), "New Message", MB_OKCANCEL) != IDCANCEL;
}

// Shows the message window (dialog) and writes the message into the outbox,
// then sends it over SMTP when configured. An attachment that cannot be read
// ends it with MAPI_E_ATTACHMENT_OPEN_FAILURE and writes nothing; Cancel
// gives MAPI_USER_ABORT and writes nothing.
ULONG Spool(ULONG_PTR owner, bool dialog, const std::string& subject, const std::string& note,
            std::vector<std::string> from, std::vector<std::string> to, const std::vector<std::string>& cc,
            const std::vector<std::string>& bcc, const std::vector<Attachment>& files) {
  // Without recipients of its own the message goes to [Mail] "To".
  if (to.empty() && cc.empty() && bcc.empty())
    for (const std::string& a : SplitList(Setting("To"))) to.push_back("<" + a + ">");
  if (from.empty() && !Setting("From").empty()) from.push_back("<" + BareAddress(Setting("From")) + ">");
  std::vector<std::string> bodies;
  for (const Attachment& a : files) {
    std::ifstream in(a.path, std::ios::binary);
    if (!in) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    bodies.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  auto join = [](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& a : list) out += (out.empty() ? "" : ", ") + a;
    return out;
  };
  if (dialog && !Confirm(owner, join(to), OneLine(subject.c_str()), files, note)) return MAPI_USER_ABORT;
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

  // Messages hold the texts of attachments: the outbox and its files are
  // their owner's alone.
  std::error_code ec;
  fs::path folder = Outbox();
  fs::create_directories(folder.parent_path(), ec);
  ::mkdir(folder.c_str(), 0700);
  char name[128];
  std::snprintf(name, sizeof name, "msg-%ld-%d-%d.eml", (long)seconds, (int)getpid(), sequence);
  const std::string text = m.str();
  nyx::PartFile part((folder / name).string(), 0600);
  if (!part.write(text.data(), text.size()) || !part.commit()) return MAPI_E_DISK_FULL;
  std::string url = Setting("SMTP URL");
  if (url.empty()) return SUCCESS_SUCCESS;
  // The message stays in the outbox either way; a failed hand-over is
  // reported to the sender.
  std::vector<std::string> recipients;
  for (const std::vector<std::string>* list : std::initializer_list<const std::vector<std::string>*>{&to, &cc, &bcc})
    for (const std::string& a : *list) recipients.push_back(BareAddress(a));
  std::string sender = from.empty() ? "nyx@localhost" : BareAddress(from.front());
  return SendSmtp(url, sender, recipients, m.str());
}

}  // namespace

extern "C" {

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
  if (session) *session = 1;
  return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }

ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG) {
  if (!message) return MAPI_E_FAILURE;
  std::vector<std::string> from, to, cc, bcc;
  if (message->lpOriginator) from.push_back(Address(*message->lpOriginator));
  for (ULONG i = 0; i < message->nRecipCount && message->lpRecips; ++i) {
    const MapiRecipDesc& r = message->lpRecips[i];
    (r.ulRecipClass == MAPI_CC ? cc : r.ulRecipClass == MAPI_BCC ? bcc : to).push_back(Address(r));
  }
  // One file record is one file: its path is never split.
  std::vector<Attachment> files;
  for (ULONG i = 0; i < message->nFileCount && message->lpFiles; ++i) {
    const MapiFileDesc& f = message->lpFiles[i];
    if (!f.lpszPathName || !*f.lpszPathName) return MAPI_E_ATTACHMENT_NOT_FOUND;
    files.push_back({f.lpszPathName, f.lpszFileName ? f.lpszFileName : ""});
  }
  return Spool(uiParam, (flags & MAPI_DIALOG) != 0, message->lpszSubject ? message->lpszSubject : "",
               message->lpszNoteText ? message->lpszNoteText : "", from, to, cc, bcc, files);
}

// Always shows the message window, as a client does for this call.
ULONG WINAPI MAPISendDocuments(ULONG_PTR uiParam, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG) {
  char d = delimiter && *delimiter ? *delimiter : ';';
  std::vector<std::string> p = Split(paths, d), n = Split(names, d);
  std::vector<Attachment> files;
  std::string subject;
  for (size_t k = 0; k < p.size(); ++k) {
    files.push_back({p[k], k < n.size() ? n[k] : ""});
    subject += (subject.empty() ? "" : ";") + (k < n.size() ? n[k] : fs::path(p[k]).filename().string());
  }
  return Spool(uiParam, true, subject, "", {}, {}, {}, {}, files);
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
