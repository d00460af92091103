// Following link targets (KEY=VALUE lines of bookmarks, PDF and office links,
// 2D hyperlinks) in the main view, and the hyperlink back history.
#include <DOLVControl.h>
#include <IPanApp.h>
#include <NavigationDlgs.h>
#include <NyxView.h>
#include <NyxViewInput.h>
#include <NyxViewStateProxy.h>
#include <ViewStateMngr.h>
#include <barext.h>
#include <baseio.h>
#include <HoverTips2D.h>
#include <ctlbase/panrecords.h>
#include <uilang.h>
#include <notelib/mrkprotocol.h>
#include <win32/process.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT kPaintRequest = 1038;
constexpr double kUnread = -999;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

// Reads count comma-separated numbers filling the whole text; false for
// anything else (a value like 3";QUIT never reaches a command).
bool ReadNumbers(const std::string& text, double* out, int count) {
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
    out[i] = v;
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return *p == 0;
}

bool ReadInt(const std::string& text, long& out) {
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  out = v;
  return true;
}

// A text value may go between the double quotes of a script command: no
// double quote and no control characters.
bool IsQuotableText(const std::string& text) {
  for (unsigned char c : text)
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  return true;
}

void Queue(const CString& command) { CNyxView::QueueDocumentCommand(command); }

void QueueQuoted(const char* verb, const std::string& value) {
  CString command;
  command.Format("%s \"%s\"", verb, value.c_str());
  Queue(command);
}

}  // namespace

void INyxViewDocument::AddLinkHistory(int, BOOL, LPCSTR, CViewState* state, const CLinkMarkups*) { delete state; }

int CNyxView::FollowHyperlink(LPCSTR text, BOOL deferred) {
  if (!text || !*text) return 0;
  CDOLVControl* control = GetViewControl();
  if (control && !control->GetSafeHwnd()) control = nullptr;
  DWORD savedMode = 0;
  if (control) {
    savedMode = control->GetMode(0);
    control->SetMode(0, savedMode | 0x8);
  }
  int result = 0;
  std::string all = text;
  size_t start = 0;
  bool docQueued = false;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? all.size() + 1 : end + 1;
    size_t eq = line.find('=');
    std::string key = Upper(Trim(line.substr(0, eq)));
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    std::string trimmed = Trim(value);

    if (key == "DOC") {
      std::string path = trimmed;
      if (!path.empty() && path.front() == '"') path.erase(0, 1);
      if (!path.empty() && path.back() == '"') path.pop_back();
      // A name with a double quote could not stay one word of the queued
      // VIEW command: refused like a missing file.
      bool usable = !path.empty() && IsQuotableText(path);
      std::error_code ec;
      if (usable && !fs::is_regular_file(path, ec)) {
        std::string name = fs::path(path).filename().string();
        char found[MAX_PATH] = {};
        int status = 0;
        std::string base = fs::path(m_fileInfo.szFile).parent_path().string();
        CWinApp* app = AfxGetApp();
        if (PANSearchResourcePath(name.c_str(), found, sizeof found, "$(BaseFile);$(Paths=XRefPaths)", "", &status,
                                  app ? app->m_pszProfileName : nullptr, base.c_str()) &&
            *found && IsQuotableText(found))
          path = found;
      }
      if (!usable || !fs::is_regular_file(path, ec)) {
        // Not a file: a web address opens in the browser (a program started
        // with the address as its one argument, never through a shell).
        std::string written = trimmed;
        if (written.size() >= 2 && written.front() == '"' && written.back() == '"')
          written = written.substr(1, written.size() - 2);
        if (CStringUtils::IsValidURL(written.c_str())) {
          CPanURLLinkButton::GotoURL(written.c_str(), SW_SHOW);
          docQueued = true;
          break;
        }
        CString message;
        message.Format("File \" %s \" is not found", trimmed.c_str());
        AfxMessageBox(message, MB_ICONWARNING);
        result = 0;
        break;
      }
      CStringList open;
      if (IPanApp* app = GetPanApp()) app->GetOpenDocumentPaths(open);
      int index = 0, found = 0;
      for (POSITION pos = open.GetHeadPosition(); pos;) {
        ++index;
        if (open.GetNext(pos) == CString(path.c_str())) {
          found = index;
          break;
        }
      }
      if (found) {
        CString command;
        command.Format("CHILD SELECT  %d", found);
        Queue(command);
      } else {
        CString view;
        if (MakeViewCommand(path.c_str(), nullptr, view) && QueueDocumentCommand("CHILD NEW")) Queue(view);
      }
      docQueued = true;
      continue;
    }
    if (key == "PAGE") {
      long page = 0;
      if (!ReadInt(trimmed, page)) continue;
      if (deferred) {
        QueueQuoted("PAGE", std::to_string(page));
        result = 1;
      } else if (control) {
        int current = int(control->GetPage());
        int pages = control->GetNumPages();
        control->SetMode(0, savedMode);
        SetPage(0, int(page), 0, 0);
        savedMode = control->GetMode(0);
        control->SetMode(0, savedMode | 0x8);
        result = page != current && page >= 1 && page <= pages ? 1 : 0;
      }
    } else if (key == "POS") {
      double xy[2] = {kUnread, kUnread};
      if (!ReadNumbers(trimmed, xy, 2)) continue;
      if (deferred) {
        QueueQuoted("POS", trimmed);
        result = 1;
      } else if (control) {
        tagPAN_Rect extents{};
        control->GetViewExtents(extents);
        if (xy[0] == 0) xy[0] = extents.min.x;
        if (xy[1] == 0) xy[1] = extents.min.y;
        control->SetOffset(tagPAN_Point{xy[0], xy[1], 0});
        result = 1;
      }
    } else if (key == "RANGE") {
      double r[4];
      if (!ReadNumbers(trimmed, r, 4)) continue;
      if (deferred) {
        QueueQuoted("ZOOM", trimmed);
      } else if (control) {
        control->SetViewExtents(tagPAN_Rect{{r[0], r[1], 0}, {r[2], r[3], 0}});
      }
      result = 1;
    } else if (key == "ROTATE") {
      long angle = 0;
      if (!ReadInt(trimmed, angle)) continue;
      if (deferred)
        QueueQuoted("ROTATE", std::to_string(angle));
      else
        Rotate(int(angle), 0);
      result = 1;
    } else if (key == "FLIP") {
      std::string v = Upper(trimmed);
      int code = v == "NONE" ? 0 : v == "X" ? 1 : v == "Y" ? 2 : v == "XY" ? 3 : -1;
      if (code >= 0) {
        if (deferred)
          QueueQuoted("FLIP", v);
        else
          Flip(code, 0);
      }
      result = 1;
    } else if (key == "ZOOM") {
      long percent = 0;
      if (!ReadInt(trimmed, percent) || percent == 0) continue;
      if (deferred)
        QueueQuoted("ZOOM", std::to_string(percent));
      else if (control)
        control->SetZoom(PAN_ZOOM_PERCENT, LONG(percent * 1000));
      result = 1;
    } else if (key == "FIT") {
      if (deferred)
        QueueDocumentCommand("ZOOM-FIT");
      else
        Zoom(3, 1.0);
      result = 1;
    } else if (key == "APPLICATION") {
      RunLinkApplication(trimmed.c_str());
    } else if (key == "NOTE") {
      if (deferred && !trimmed.empty()) {
        // The note dialog shows a note's fields; a plain text is its notes.
        const std::string note = value.find('\x02') == std::string::npos ? "Notes\x02" + value : value;
        CNoteDlg dialog(this, note.c_str());
        dialog.DoModal();
      }
      result = 0;
    } else if (key == "VIEW") {
      long index = 0;
      if (!ReadInt(trimmed, index)) continue;
      if (deferred)
        QueueQuoted("INDEXEDVIEW", std::to_string(index));
      else
        ApplyIndexedView(int(index));
      result = 1;
    } else if (key == "VIEWNAME" || key == "PAGETITLE") {
      if (!IsQuotableText(value)) continue;
      if (deferred || key == "PAGETITLE")
        QueueQuoted(key == "VIEWNAME" ? "NAMEDVIEW" : "PAGETITLE", value);
      else
        ApplyNamedView(value.c_str());
      result = 1;
    } else if (key == "SELECT-3D") {
      int level = 0, second = 0;
      char tail = 0;
      if (std::sscanf(trimmed.c_str(), "(%d,%d)%c", &level, &second, &tail) == 2 && Is3DView())
        Select3DAncestorLevel(level);
      result = 1;
    }
  }
  if (control && control->GetSafeHwnd()) {
    control->SetMode(0, savedMode);
    CWinApp* app = AfxGetApp();
    BOOL black = app && app->GetProfileInt("Options", "FORCETOBLACK", 0) != 0;
    control->EnableModes(0x100, black);
  }
  return docQueued ? 0 : result;
}

BOOL CNyxView::RunLinkApplication(LPCSTR commandLine) {
  if (!commandLine || !*commandLine) return FALSE;
  CWinApp* app = AfxGetApp();
  if (!app || app->GetProfileInt("Options", "ALLOWLINKAPPLICATIONS", 0) != 1) return FALSE;
  CString question = CTranslationUtils::sTranslate("IDS_LINK_RUN_APPLICATION", "The document asks to run:");
  question += "\r\n";
  question += commandLine;
  // No is the default answer: a box nobody answers runs nothing.
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return FALSE;
  // The words are handed to the program as they are; no shell reads them.
  return ::WinExec(commandLine, SW_SHOW) > 31;
}

int CNyxView::FollowLinkRecord(const char16_t* text) {
  if (!text || !*text) return 0;
  std::u16string wide(text);
  int size = ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(wide.c_str()), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return 0;
  std::string narrow(size_t(size), '\0');
  if (::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(wide.c_str()), -1, narrow.data(), size, nullptr,
                            nullptr) <= 0)
    return 0;
  return FollowHyperlink(narrow.c_str(), 1);
}

LRESULT CNyxView::OnFollowLink(WPARAM, LPARAM l) {
  auto* link = reinterpret_cast<const CPanLink*>(l);
  if (!link || link->Target.empty()) return 0;
  return FollowHyperlink(link->Target.c_str(), 1);
}

void CNyxView::PushLinkHistory(CViewState* state) {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc || !state) {
    delete state;
    return;
  }
  int type = doc->GetDocType();
  BOOL markupMode = type == 3 || type == 7;
  CLinkMarkups markups;
  bool withMarkups = markupMode && GetLinkMarkups(markups);
  doc->AddLinkHistory(0, markupMode, doc->GetLinkIdentity(), state, withMarkups ? &markups : nullptr);
}

BOOL CNyxView::FollowLinkAtPoint(UINT, int x, int y) {
  StopHyperlinkHover();
  if (!m_pHyperlinkSnap) return FALSE;
  m_pHyperlinkSnap->HoverAt(CPoint(x, y));
  const std::vector<CPanLink*>& links = m_pHyperlinkSnap->GetHyperlinks();
  if (links.empty() || !links.front()) return FALSE;
  std::unique_ptr<CViewState> state;
  if (IPanViewStateProxy* proxy = GetViewStateProxy()) {
    if (Is3DView())
      state = std::make_unique<CViewState3D>(proxy);
    else
      state = std::make_unique<CViewState2D>(proxy);
    if (!state->Capture()) state.reset();
  }
  // The link list belongs to the snap; the target is copied before it runs
  // (the engine's link records hold it as UTF-8 already).
  std::string target = links.front()->Target;
  if (FollowHyperlink(target.c_str(), TRUE) != 0 && GetViewDocument() && state) PushLinkHistory(state.release());
  return TRUE;
}

void CNyxView::OnUpdateHyperlinkGoBack(CCmdUI* ui) {
  INyxViewDocument* doc = GetViewDocument();
  ui->Enable(IsCommandAllowed(ID_HYPERLINK_GO_BACK_VIEW) && doc && doc->HasLinkHistory() && !IsControlBusy());
}

void CNyxView::OnHyperlinkGoBack() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateHyperlinkGoBack, ID_HYPERLINK_GO_BACK_VIEW)) return;
  INyxViewDocument* doc = GetViewDocument();
  int kind = 0;
  BOOL markup = FALSE;
  CString name;
  std::unique_ptr<CViewState> state;
  CLinkMarkups markups;
  if (!doc->TakeLinkHistory(kind, markup, name, state, markups)) return;
  FollowHyperlinkGoBack(kind, markup, name, state.get(), markups);
}

void CNyxView::FollowHyperlinkGoBack(int kind, BOOL markupMode, const CString& name, CViewState* state,
                                     const CLinkMarkups& markups) {
  INyxViewDocument* doc = GetViewDocument();
  bool hadMarkupControl = doc && doc->GetMarkupControl();
  bool reopen = kind == 1 || (kind == 0 && (!doc || name != doc->GetLinkIdentity()));
  if (reopen && !name.IsEmpty()) {
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
    if (CDOLVControl* control = GetViewControl(); control && control->GetSafeHwnd())
      ::SendMessage(control->GetSafeHwnd(), kPaintRequest, 0, 0);
  }
  doc = GetViewDocument();
  if (!hadMarkupControl && markupMode && !markups.files.empty()) {
    StartMarkup(markups.files, FALSE, FALSE);
    doc = GetViewDocument();
    HWND window = doc && doc->GetMarkupControl() ? doc->GetMarkupWindow() : nullptr;
    if (window) {
      for (size_t i = 0; i < markups.files.size(); ++i) {
        ::SendMessage(window, MRK_CTLM_SETACTIVEMARKUP, WPARAM(i), 0);
        if (i < markups.words.size()) {
          int word = markups.words[i];
          ::SendMessage(window, MRK_CTLM_SETPROPERTY, 5, (LPARAM)&word);
        }
      }
      int property = markups.property;
      ::SendMessage(window, MRK_CTLM_SETACTIVEMARKUP, WPARAM(markups.active), 0);
      ::SendMessage(window, MRK_CTLM_SETATTRIBUTE, 5, (LPARAM)&property);
    }
  }
  if (state) state->Apply();
}

CString INyxViewDocument::GetFileName() const {
  char name[MAX_PATH] = {}, ext[MAX_PATH] = {}, out[MAX_PATH] = {};
  PANsplitpath(GetSourcePath(), nullptr, nullptr, name, ext);
  PANmakepath(out, nullptr, nullptr, name, ext);
  return out;
}
