// Mail through Simple MAPI: the message the mail program's compose window
// gets, and the "mailto:" link parser of the link handler.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace jniprint {

struct MailRequest {
  std::vector<std::string> to, cc, bcc, attachments;
  std::string subject, body;
};

// Hands the mail to the compose window: 0 when handed over, else the mail
// system's error code; a missing mail library or logon entry is
// MAPI_E_FAILURE. The library is found by name, else beside this library.
ULONG SendMail(const MailRequest& mail, const char* library = "mapi32.dll");

// The "mailto:" address in a command text: false without one. Recipients
// of the address part and of "cc=" and "bcc=", "subject=" and "body=" (no
// percent-decoding). A link attaches no files: "attachment=" is dropped.
bool ParseMailto(const std::string& command, MailRequest& mail);

}  // namespace jniprint
