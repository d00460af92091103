// Markup hyperlinks and attachments: running the six link kinds (commands
// from a markup file run only once the user confirmed them), the road from
// the control's link notification to the run, opening attached files, and
// the link and attachment commands.
#include <DOLVControl.h>
#include <MarkupLinkDlgs.h>
#include <MarkupView.h>
#include <NyxFileDialog.h>
#include <NyxMarkupControl.h>
#include <NyxViewHooks.h>
#include <ViewStateMngr.h>
#include <baseio.h>
#include <ddeml.h>
#include <uilang.h>
#include <win32/process.h>

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
extern char** environ;

CString CMarkupView::s_strShellOpenProgram = "xdg-open";

namespace {

constexpr UINT kFireHyperlink = 1802;  // WM_NYX_FIREHYPERLINK
constexpr UINT kHyperlinkEstablish = 32038;
constexpr UINT kHyperlinkList = 32042;
constexpr UINT kAttachFile = 41201;
constexpr UINT kAttachmentOpen = 41218;
constexpr UINT kAttachmentOpenInViewer = 41211;
constexpr UINT kAttachmentOpenWithProgram = 41216;
constexpr UINT kAttachmentSaveAs = 41206;

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

void ShowError(CWnd* owner, const CString& text) {
  ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "", MB_OK | MB_ICONERROR);
}

void AttachmentError(CWnd* owner) {
  ::MessageBeep(UINT(-1));
  ShowError(owner, Tr("IDS_ATTACHMENT_OPEN_ERROR", "Empty attachment or wrong path information!"));
}

bool Exists(LPCSTR path) { return path && *path && direct_f(path) != 0; }

// [Disable] MarkupLinkCommands, in the site file beside the program (which
// the user cannot turn back on) or in the user's profile.
bool LinkCommandsLocked() {
  char site[MAX_PATH] = {};
  PAN_GetModuleDirFile(site, "nyxwinreg.ini");
  if (::GetPrivateProfileIntA("Disable", "MarkupLinkCommands", 0, site) != 0) return true;
  CWinApp* app = AfxGetApp();
  return app && app->GetProfileInt("Disable", "MarkupLinkCommands", 0) != 0;
}

// Asks before anything a markup file names runs. The question names the
// exact thing to run; No is the default answer.
bool ConfirmLinkRun(CWnd* owner, const CString& what) {
  HWND window = owner ? owner->GetSafeHwnd() : nullptr;
  if (LinkCommandsLocked()) {
    ::MessageBoxA(window, Tr("IDS_MRKLINK_LOCKED", "Running commands from markup links is switched off."), "",
                  MB_OK | MB_ICONSTOP);
    return false;
  }
  CString text = Tr("IDS_MRKLINK_CONFIRM", "A markup link asks to run:");
  text += "\r\n\r\n";
  text += what;
  text += "\r\n\r\n";
  text += Tr("IDS_MRKLINK_CONFIRM_RUN", "Markups may come from anyone. Run it?");
  return ::MessageBoxA(window, text, Tr("IDS_MRKLINK_CAPTION", "Markup link"),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Starts a program from its argument vector; no shell reads the words. 0 or
// the error of the start.
int Spawn(const std::vector<std::string>& words) {
  if (words.empty() || words[0].empty()) return ENOENT;
  std::vector<char*> argv;
  std::vector<std::string> copy = words;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = copy[0].find('/') == std::string::npos
                  ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                  : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error) return error;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

std::vector<std::string> SplitAt(const std::string& text, const char* separators) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (std::strchr(separators, c)) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

HDDEDATA CALLBACK QuietDdeCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Sends each line as an execute transaction; stops at the first failure.
void RunDdeLines(const std::string& service, const std::string& topic, const std::vector<std::string>& lines) {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, QuietDdeCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return;
  HSZ s = DdeCreateStringHandleA(instance, service.c_str(), CP_WINANSI);
  HSZ t = DdeCreateStringHandleA(instance, topic.c_str(), CP_WINANSI);
  HCONV conversation = s && t ? DdeConnect(instance, s, t, nullptr) : nullptr;
  if (conversation) {
    for (const std::string& line : lines) {
      DWORD result = 0;
      if (!DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(line.c_str())), DWORD(line.size() + 1),
                                conversation, nullptr, CF_TEXT, XTYP_EXECUTE, 20000, &result))
        break;
    }
    DdeDisconnect(conversation);
  }
  if (s) DdeFreeStringHandle(instance, s);
  if (t) DdeFreeStringHandle(instance, t);
  DdeUninitialize(instance);
}

CString Text(const char* p) { return p ? CString(p) : CString(); }

}  // namespace

int CMarkupView::FireHyperlink(int kind, int attachFlag, LPCSTR, LPCSTR, LPCSTR targetText, LPCSTR secondText,
                               LPCSTR) {
  std::string target = targetText ? targetText : "", second = secondText ? secondText : "";
  INyxViewDocument* doc = GetViewDocument();
  CString docPath = doc ? doc->GetFilePath() : CString();
  switch (kind) {
    case MRK_LINK_DDE: {
      std::vector<std::string> parts = SplitAt(target, ";");
      std::string service = parts.size() > 1 ? parts[1] : "", topic = parts.size() > 2 ? parts[2] : "";
      std::vector<std::string> lines;
      for (const std::string& line : SplitAt(second, "\r\n"))
        if (!line.empty()) lines.push_back(line);
      if (service.empty() || lines.empty()) return 1;
      CString what;
      what.Format("DDE service \"%s\", topic \"%s\", commands:", service.c_str(), topic.c_str());
      for (const std::string& line : lines) what += CString("\r\n") + line.c_str();
      if (!ConfirmLinkRun(this, what)) return 0;
      RunDdeLines(service, topic, lines);
      return 1;
    }
    case MRK_LINK_FUNCTION: {
      CString what;
      what.Format("function \"%s\" of the library %s", second.c_str(), target.c_str());
      CString failure = Tr("IDS_COULD_NOT_LOAD_DLL", "Could not load the library") + ": " + target.c_str();
      // Libraries load by their full path only: a bare name would be looked
      // for along the search path.
      if (!fs::path(target).is_absolute() || !Exists(target.c_str())) {
        ShowError(this, failure);
        return 1;
      }
      if (!ConfirmLinkRun(this, what)) return 0;
      HMODULE library = ::LoadLibraryA(target.c_str());
      if (!library) {
        ShowError(this, failure);
        return 1;
      }
      using LinkFunction = int (*)(LPCSTR, LPCSTR, tagPAN_Rect*, HWND);
      auto function = reinterpret_cast<LinkFunction>(::GetProcAddress(library, second.c_str()));
      if (!function) {
        ::FreeLibrary(library);
        ShowError(this, failure + "(" + second.c_str() + ")");
        return 1;
      }
      tagPAN_Rect extents{};
      CDOLVControl* control = GetViewControl();
      if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { control->GetViewExtents(extents); });
      function(docPath, "", &extents, control ? control->GetSafeHwnd() : nullptr);
      ::FreeLibrary(library);
      return 1;
    }
    case MRK_LINK_PROGRAM: {
      std::vector<std::string> words{target};
      std::string line = target;
      if (!second.empty()) {
        for (std::string& w : Win32SplitCommandLine(second.c_str())) words.push_back(w);
        line += " " + second;
      } else if (!docPath.IsEmpty()) {
        words.push_back((LPCSTR)docPath);
        line += " \"" + std::string(docPath) + "\"";
      }
      if (!ConfirmLinkRun(this, CString("program: ") + line.c_str())) return 0;
      if (Spawn(words) != 0)
        ShowError(this, Tr("IDS_COULD_NOT_RUN_APP", "Could not run the application") + ": " + target.c_str());
      return 1;
    }
    case MRK_LINK_DOCUMENT: {
      if (target.empty()) {
        ::MessageBeep(UINT(-1));
        ::MessageBoxA(GetSafeHwnd(), "You did not establish a hyperlink properly.", "", MB_OK);
        return 0;
      }
      if (!SaveModifiedMarkups(TRUE)) return 0;
      std::unique_ptr<CViewState> state;
      if (IPanViewStateProxy* proxy = GetViewStateProxy()) {
        if (Is3DView()) state = std::make_unique<CViewState3D>(proxy);
        else state = std::make_unique<CViewState2D>(proxy);
        if (!state->Capture()) state.reset();
      }
      if (doc) {
        CLinkMarkups markups;
        bool withMarkups = GetLinkMarkups(markups);
        doc->AddLinkHistory(0, TRUE, doc->GetLinkIdentity(), state.release(), withMarkups ? &markups : nullptr);
      }
      EndMarkupMode(FALSE);
      if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(target.c_str());
      return 1;
    }
    case MRK_LINK_SCRIPT: {
      if (!ConfirmLinkRun(this, CString("script ") + target.c_str())) return 0;
      if (!NyxGetViewHooks()->RunScriptFile(this, target.c_str())) {
        ShowError(this, Tr("IDS_COULD_NOT_RUN_SCRIPT", "Could not run the script") + ": " + target.c_str());
        return 0;
      }
      return 1;
    }
    case MRK_LINK_ATTACHMENT:
      if (!Exists(target.c_str())) {
        AttachmentError(this);
        return 0;
      }
      if (attachFlag) OpenAttachmentInViewer(target.c_str());
      else OpenAttachmentWithShell(target.c_str());
      return 1;
  }
  return 1;
}

void CMarkupView::OpenAttachmentWithShell(LPCSTR path) {
  if (!Exists(path)) {
    AttachmentError(this);
    return;
  }
  // The path goes to the program as one word, exactly as stored.
  CString what;
  what.Format("%s %s", (LPCSTR)s_strShellOpenProgram, path);
  if (!ConfirmLinkRun(this, what)) return;
  int error = Spawn({std::string(s_strShellOpenProgram), std::string(path)});
  if (error == ENOENT) ShowError(this, Tr("IDS_NO_ASSOCIATED_APP", "No Associated Application!"));
  else if (error) ShowError(this, Tr("IDS_OPEN_ERROR_DEFAPP", "The associated application failed to open the file"));
}

void CMarkupView::OpenAttachmentInViewer(LPCSTR path) {
  if (!Exists(path)) {
    AttachmentError(this);
    return;
  }
  CWinApp* app = AfxGetApp();
  if (!app || !app->OpenDocumentFile(path))
    ShowError(this, Tr("IDS_OPEN_ERROR_SORVANO", "Sorvano failed to open the document"));
}

LRESULT CMarkupView::OnHyperlinkNotify(WPARAM w, LPARAM l) {
  const auto* link = reinterpret_cast<const MRK_CtlEntity*>(l);
  if (link && GetSafeHwnd()) PostMessage(kFireHyperlink, w, link->nId);
  return 0;
}

LRESULT CMarkupView::OnFireHyperlink(WPARAM, LPARAM l) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  MRK_CtlEntity e{};
  e.nId = int32_t(l);
  if (!markup->GetEntity(&e)) return 0;
  if (e.nKind != MRK_KIND_HYPERLINK) {
    markup->PutEntity(&e, 0);
    return 0;
  }
  int kind = e.nLinkKind;
  uint32_t flags = e.dwLinkFlags;
  CString text = Text(e.link.pszText), tip = Text(e.link.pszTip), target = Text(e.link.pszTarget),
          second = Text(e.link.pszSecond), stored = Text(e.link.pszStored);
  if (kind == MRK_LINK_ATTACHMENT && Exists(stored)) target = stored;
  markup->PutEntity(&e, 0);
  FireHyperlink(kind, flags & 0x2, text, tip, target, second, stored);
  return 0;
}

// ---- the link dialogs --------------------------------------------------------------------

int CMarkupView::ChooseLink(const std::vector<CString>& texts) {
  if (texts.empty()) return -1;
  CMultiHyperlinkDlg dlg(this);
  for (const CString& text : texts) dlg.m_texts.AddTail(text);
  if (dlg.DoModal() != IDOK) return -1;
  return dlg.m_nChosen;
}

BOOL CMarkupView::RunLinkDialog(MarkupLinkFields& fields, BOOL editing) {
  CHyperEstablishDlg dlg(FALSE, this, FALSE);
  INyxViewDocument* doc = GetViewDocument();
  dlg.m_pDocRecord = doc ? doc->GetDocumentFileRecord() : nullptr;
  int kind = editing || !fields.bAttachment ? fields.nKind : MRK_LINK_ATTACHMENT;
  dlg.SetLink(kind, fields.strText, fields.strTip, fields.strTarget, fields.strSecond, fields.strDialog,
              fields.bOption);
  if (dlg.DoModal() != IDOK) return FALSE;
  CString icon;
  BOOL viewer = FALSE;
  dlg.GetLink(fields.nKind, viewer, fields.strText, fields.strTip, fields.strTarget, fields.strSecond, icon);
  fields.bOption = viewer;
  fields.strDialog = icon;
  fields.strLocalCopy = dlg.m_strLocalCopy;
  return TRUE;
}

// ---- commands --------------------------------------------------------------------------------

void CMarkupView::OnUpdateHyperlinkEstablish(CCmdUI* ui) { ui->Enable(IsEntityCodeAvailable(MRK_KIND_HYPERLINK)); }

void CMarkupView::OnHyperlinkEstablish() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateHyperlinkEstablish),
                        kHyperlinkEstablish))
    return;
  CMarkupControl* markup = GetMarkupControl();
  int32_t selected = 0;
  bool direct = markup->GetSelectedCount() == 1 && markup->GetSelectedIds(&selected, 1) == 1;
  if (direct) {
    MRK_CtlEntity e{};
    e.nId = selected;
    direct = markup->GetEntity(&e) && e.nKind != MRK_KIND_HYPERLINK && e.nKind != MRK_KIND_NOTE;
    markup->PutEntity(&e, 0);
    MRK_CtlQuery members{selected, MRK_KIND_HYPERLINK, 0, nullptr};
    if (direct && markup->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, reinterpret_cast<LPARAM>(&members)) > 0)
      direct = false;
  }
  if (!direct) {
    StartEntityTool(MRK_KIND_HYPERLINK, 4);
    return;
  }
  MRK_CtlEntity link{};
  link.nKind = MRK_KIND_HYPERLINK;
  link.dwLinkFlags = 0x1;
  link.nAttachTo = selected;
  m_nToolSubKind = 4;
  markup->SendMsg(MRK_CTLM_ADDENTITY, 0, reinterpret_cast<LPARAM>(&link));
  m_nToolSubKind = 0;
}

void CMarkupView::OnUpdateHyperlinkChange(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  bool visible = markup && markup->GetHwnd() && ::IsWindowVisible(markup->GetHwnd());
  ui->Enable(visible && HasEntityOfKind(MRK_KIND_HYPERLINK, TRUE) && IsCommandAllowed(ui->m_nID));
}

void CMarkupView::OnHyperlinkEdit() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateHyperlinkChange), 32037))
    return;
  CMarkupControl* markup = GetMarkupControl();
  m_nToolSubKind = 1;
  MRK_CtlEntity found{};
  if (FindSelectedLink(found)) {
    MRK_CtlEntity e{};
    e.nId = found.nId;
    if (markup->GetEntity(&e)) {
      int changed = EditLink(e, TRUE);
      markup->PutEntity(&e, changed == 1 ? 1 : 0);
    }
  } else {
    ::MessageBeep(UINT(-1));
  }
  m_nToolSubKind = 0;
}

namespace {
int RemoveLinks(MRK_CtlEntity* entity, void*) { return entity && entity->nKind == MRK_KIND_HYPERLINK ? 2 : 1; }
}  // namespace

void CMarkupView::OnHyperlinkBreak() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateHyperlinkChange), 32036))
    return;
  CMarkupControl* markup = GetMarkupControl();
  m_nToolSubKind = 3;
  MRK_CtlEntity found{};
  if (FindSelectedLink(found)) {
    MRK_CtlEntity e{};
    e.nId = found.nId;
    int32_t owner = 0;
    if (markup->GetEntity(&e)) owner = e.nAttachTo;
    markup->PutEntity(&e, 0);
    // Every link of the entity it is attached to, else of the selection.
    MRK_CtlEnum request{owner, MRK_KIND_HYPERLINK, &RemoveLinks, nullptr};
    markup->SendMsg(MRK_CTLM_ENUMENTITIES, owner ? MRK_SCOPE_MEMBERS : MRK_SCOPE_SELECTION,
                    reinterpret_cast<LPARAM>(&request));
  } else {
    ::MessageBeep(UINT(-1));
  }
  m_nToolSubKind = 0;
}

void CMarkupView::OnHyperlinkFire() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateHyperlinkChange), 32039))
    return;
  m_nToolSubKind = 2;
  MRK_CtlEntity found{};
  if (FindSelectedLink(found)) PostMessage(kFireHyperlink, 0, found.nId);
  m_nToolSubKind = 0;
}

void CMarkupView::OnUpdateAttachFile(CCmdUI* ui) { ui->Enable(IsEntityCodeAvailable(MRK_KIND_HYPERLINK)); }

void CMarkupView::OnAttachFile() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateAttachFile), kAttachFile))
    return;
  StartEntityTool(MRK_KIND_HYPERLINK, 5);
}

void CMarkupView::OnUpdateHyperlinkList(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  bool any = false;
  if (markup && markup->HasWindow()) {
    int active = markup->GetActiveMarkupIndex();
    for (int i = 0; !any && i < markup->GetMarkupCount(); ++i) {
      markup->SetActiveMarkup(i);
      any = markup->GetEntityCount(MRK_KIND_HYPERLINK) > 0;
      if (!any) {
        int n = markup->GetEntityCount(0);
        std::vector<int32_t> ids(size_t(std::max(n, 0)));
        if (n > 0) markup->GetEntityIds(0, ids.data(), n);
        for (int32_t id : ids)
          if (markup->GetMembers(id, nullptr, 0) > 0) {
            MRK_CtlQuery q{id, MRK_KIND_HYPERLINK, 0, nullptr};
            if (markup->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, reinterpret_cast<LPARAM>(&q)) > 0) {
              any = true;
              break;
            }
          }
      }
    }
    markup->SetActiveMarkup(active);
  }
  ui->Enable(any && IsCommandAllowed(ui->m_nID));
}

void CMarkupView::OnHyperlinkList() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateHyperlinkList), kHyperlinkList))
    return;
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup) return;
  int active = markup->GetActiveMarkupIndex();
  std::vector<HyperlinkRow> rows;
  for (int m = 0; m < markup->GetMarkupCount(); ++m) {
    markup->SetActiveMarkup(m);
    int n = markup->GetEntityCount(0);
    std::vector<int32_t> ids(size_t(std::max(n, 0)));
    if (n > 0) markup->GetEntityIds(0, ids.data(), n);
    std::vector<MRK_CtlLayer> layers(size_t(std::max<LRESULT>(markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0), 0)));
    if (!layers.empty()) markup->SendMsg(MRK_CTLM_GETLAYER, layers.size(), reinterpret_cast<LPARAM>(layers.data()));
    CNyxMarkupFile* file = markup->GetMarkupAt(m);
    CString fileName = file ? CString(fs::path((LPCSTR)file->GetFullPath()).filename().c_str()) : CString();
    if (file && fileName.IsEmpty()) fileName = file->GetTitle();
    for (int32_t id : ids) {
      MRK_CtlEntity e{};
      e.nId = id;
      if (!markup->GetEntity(&e)) continue;
      int32_t linkId = 0;
      if (e.nKind == MRK_KIND_HYPERLINK) {
        linkId = id;
      } else {
        MRK_CtlQuery q{id, MRK_KIND_HYPERLINK, 1, &linkId};
        if (markup->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, reinterpret_cast<LPARAM>(&q)) <= 0) linkId = 0;
      }
      markup->PutEntity(&e, 0);
      if (!linkId) continue;
      MRK_CtlEntity link{};
      link.nId = linkId;
      if (!markup->GetEntity(&link)) continue;
      if (link.nLinkKind != MRK_LINK_ATTACHMENT) {
        HyperlinkRow row;
        row.nMarkup = m;
        row.nEntity = linkId;
        row.strMarkup = fileName;
        row.strLink = Text(link.link.pszText);
        for (const MRK_CtlLayer& layer : layers)
          if (layer.nNumber == link.nLayer) {
            row.strLayer = CString(layer.szName, int(strnlen(layer.szName, sizeof layer.szName)));
            row.bLayerShown = layer.bShown;
          }
        rows.push_back(row);
      }
      markup->PutEntity(&link, 0);
    }
  }
  CHyperListDlg dlg(this);
  dlg.m_rows = rows;
  INT_PTR answer = dlg.DoModal();
  if (answer == IDC_HYPERLINK_FIRE && dlg.m_nChosen >= 0 && dlg.m_nChosen < int(rows.size())) {
    markup->SetActiveMarkup(rows[size_t(dlg.m_nChosen)].nMarkup);
    PostMessage(kFireHyperlink, 0, rows[size_t(dlg.m_nChosen)].nEntity);
  } else {
    markup->SetActiveMarkup(active);
  }
}

BOOL CMarkupView::GetSelectedAttachment(int& linkKind, uint32_t& flags, CString& target, CString& stored) {
  CMarkupControl* markup = GetMarkupControl();
  int32_t id = 0;
  if (!markup || markup->GetSelectedCount() != 1 || markup->GetSelectedIds(&id, 1) != 1) return FALSE;
  MRK_CtlEntity e{};
  e.nId = id;
  if (!markup->GetEntity(&e)) return FALSE;
  bool link = e.nKind == MRK_KIND_HYPERLINK;
  linkKind = e.nLinkKind;
  flags = e.dwLinkFlags;
  target = Text(e.link.pszTarget);
  stored = Text(e.link.pszStored);
  markup->PutEntity(&e, 0);
  return link;
}

void CMarkupView::OnUpdateAttachment(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  int kind = -1;
  uint32_t flags = 0;
  CString target, stored;
  bool on = markup && markup->GetHwnd() && ::IsWindowVisible(markup->GetHwnd()) && !Is3DExplodeDlgVisible() &&
            GetSelectedAttachment(kind, flags, target, stored) && kind == MRK_LINK_ATTACHMENT;
  ui->Enable(on);
}

void CMarkupView::OnAttachmentOpen() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateAttachment), kAttachmentOpen))
    return;
  int kind = -1;
  uint32_t flags = 0;
  CString target, stored;
  if (!GetSelectedAttachment(kind, flags, target, stored) || kind != MRK_LINK_ATTACHMENT) return;
  if (flags & 0x2) OpenAttachmentInViewer(stored);
  else OpenAttachmentWithShell(stored);
}

void CMarkupView::OnAttachmentOpenInViewer() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateAttachment),
                        kAttachmentOpenInViewer))
    return;
  int kind = -1;
  uint32_t flags = 0;
  CString target, stored;
  if (!GetSelectedAttachment(kind, flags, target, stored)) return;
  OpenAttachmentInViewer(kind == MRK_LINK_ATTACHMENT ? stored : target);
}

void CMarkupView::OnAttachmentOpenWithProgram() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateAttachment),
                        kAttachmentOpenWithProgram))
    return;
  int kind = -1;
  uint32_t flags = 0;
  CString target, stored;
  if (!GetSelectedAttachment(kind, flags, target, stored)) return;
  OpenAttachmentWithShell(kind == MRK_LINK_ATTACHMENT ? stored : target);
}

void CMarkupView::OnAttachmentSaveAs() {
  if (!IsCommandEnabled(static_cast<void (CNyxView::*)(CCmdUI*)>(&CMarkupView::OnUpdateAttachment), kAttachmentSaveAs))
    return;
  int kind = -1;
  uint32_t flags = 0;
  CString target, stored;
  if (!GetSelectedAttachment(kind, flags, target, stored)) return;
  CString source = kind == MRK_LINK_ATTACHMENT ? stored : target;
  if (!Exists(source)) {
    AttachmentError(this);
    return;
  }
  std::string extension = fs::path((LPCSTR)source).extension().string();
  CString filter;
  if (extension.empty()) filter = "All Files (*.*)|*.*||";
  else filter.Format("(*%s)|*%s|All Files (*.*)|*.*||", extension.c_str(), extension.c_str());
  CString defaultExt = extension.empty() ? CString() : CString(extension.c_str() + 1);
  CNyxFileDialog dlg(FALSE, defaultExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dlg.DoModal() != IDOK) return;
  if (!::CopyFileA(source, dlg.GetPathName(), FALSE))
    ShowError(this, Tr("IDS_ATTACHMENT_SAVE_ERROR",
                       "Failed to save the file! Could be caused by bad path, \nbroken link or corrupted data"));
}
