// The control view's link follower: the KEY=VALUE lines of a bookmark,
// hyperlink or host link are performed in the view or reported to the host
// as hyperlink events; a document named by the link is reported, never
// opened here, and no line starts a program.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NavigationDlgs.h>
#include <barext.h>
#include <baseio.h>
#include <ctlbase.h>
#include <ole/variant.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Added to the engine's mode while the lines of a link are carried out and taken back at the end.
constexpr DWORD kModeFollowingLink = 0x8;

std::string Trim(const std::string& s) {
  // When the text holds only blanks both searches find nothing, and the result is an empty string.
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool IsWebAddress(const std::string& text) {
  // The prefix test comes first and limits the result to the two web schemes, whatever else
  // IsValidURL() would accept.
  return (strncasecmp(text.c_str(), "http://", 7) == 0 || strncasecmp(text.c_str(), "https://", 8) == 0) &&
         CStringUtils::IsValidURL(text.c_str());
}

}  // namespace

BOOL CNyxXView::FollowLink(const std::u16string& text) {
  // The 8-bit form of the text; a text that does not convert is no link.
  if (text.empty()) return FALSE;
  // The first call only measures. As the length is given explicitly, the size holds no terminating
  // null and the string gets no stray one.
  int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return FALSE;
  std::string converted(size_t(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), converted.data(), size, nullptr, nullptr);
  // Wide text is handled with reportOnly set: page, rotation, zoom and similar lines reach the
  // host as events and do not move the view.
  return FollowLink(converted, TRUE);
}

// Lines take effect in the order they stand. Unknown keys are passed over, and the result is TRUE
// for every text that is not empty, so it does not tell whether a line had an effect.
BOOL CNyxXView::FollowLink(const std::string& text, BOOL reportOnly) {
  if (text.empty()) return FALSE;
  CDOLVControl* c = Engine();
  DWORD saved = 0;
  if (c) IgnoreDOLVError([&] {
      saved = c->GetMode(0);
      c->SetMode(0, saved | kModeFollowingLink);
    });
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Going one past the end stops the loop. "PAGE=2" has 6 characters and sets start to 7; a text
    // ending in a line break gives one more, empty line, which matches no key.
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    size_t eq = line.find('=');
    std::string key = Trim(line.substr(0, eq));
    // Only the first equals sign splits the line, so "VIEWNAME=a=b" has the value "a=b". A line
    // without one is all key, with an empty value.
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    // The key is trimmed but the value is not, so the carriage return of a CRLF line must be
    // removed here.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    // Text that is no number gives 0, so the branches whose numbers start at 1 drop it.
    int number = std::atoi(value.c_str());
    if (is("DOC")) {
      if (value.empty()) continue;
      std::string name = value;
      if (strncasecmp(name.c_str(), "file://", 7) == 0) name.erase(0, 7);
      std::string found;
      if (direct_f(name.c_str()) == 1) {
        found = name;
      } else {
        char where[MAX_PATH] = "";
        int status = 0;
        std::string base = std::filesystem::path(std::string(GetDocumentPath())).parent_path().string();
        // Only the file name is searched for, not the folder in the link: "old/plan.dwg" is looked
        // up as "plan.dwg", with the folder of the shown document as the base.
        std::string leaf = std::filesystem::path(name).filename().string();
        if (PANSearchResourcePath(leaf.c_str(), where, sizeof where, "$(BaseFile);$(Paths=XRefPaths)", "", &status,
                                  SorvanoXApp().ProfileName(), base.c_str()) &&
            *where)
          found = where;
      }
      if (found.empty()) {
        // Works on the value as written, not on the name whose file prefix was cut. Blanks and one
        // quote at either end are removed before the address is judged.
        std::string address = Trim(value);
        if (!address.empty() && address.front() == '"') address.erase(0, 1);
        if (!address.empty() && address.back() == '"') address.pop_back();
        // Only a web page goes to the browser, started with the address
        // as its one argument.
        if (IsWebAddress(address)) {
          CPanURLLinkButton::GotoURL(address.c_str(), SW_SHOWNORMAL);
        } else {
          CString message;
          message.Format("File \" %s \" is not found", value.c_str());
          AfxMessageBox(message, MB_ICONWARNING);
        }
        // A document that was not found leaves reportOnly as it was, so the lines after it are
        // still carried out on the shown file if they were before.
        continue;
      }
      if (CSorvanoXCtrl* ctrl = OwnerControl())
        ctrl->FireEvent(SORVANOX_EVENT_BOOKMARKFIRED, {ole::Variant(found)});
      // The remaining lines belong to the document just reported. "DOC=b.dwg" followed by "PAGE=3"
      // gives the host two events, and the shown file keeps its page.
      reportOnly = TRUE;
    } else if (is("PAGE")) {
      // Pages count from 1: anything below reaches neither host nor engine.
      if (number < 1) continue;
      if (reportOnly) {
        FireHyperlinkEvent(0, short(number), "");
      } else {
        // The page change runs in the saved mode, without the added bit, which is set again for
        // the lines that follow.
        if (c) IgnoreDOLVError([&] { c->SetMode(0, saved); });
        SelectPage(0, number, 0, 0);
        if (c) IgnoreDOLVError([&] { c->SetMode(0, saved | kModeFollowingLink); });
      }
    } else if (is("POS")) {
      // -999 marks a coordinate that was not given, and 0 keeps the current edge. If the view
      // starts at x = 12, "POS=0,50" moves to 12,50; "POS=5" lacks y and moves nothing.
      double x = -999, y = -999;
      std::sscanf(value.c_str(), "%lf,%lf", &x, &y);
      if (reportOnly || !c) continue;
      IgnoreDOLVError([&] {
        tagPAN_Rect shown{};
        c->GetViewExtents(shown);
        if (x == 0) x = shown.min.x;
        if (y == 0) y = shown.min.y;
        if (x != -999 && y != -999) c->SetOffset(tagPAN_Point{x, y, 0});
      });
    } else if (is("RANGE")) {
      double v[4] = {-999, -999, -999, -999};
      // All four numbers are needed. Like POS, this line raises no event when links are only
      // reported.
      if (std::sscanf(value.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) == 4 && !reportOnly && c)
        IgnoreDOLVError([&] { c->SetViewExtents(tagPAN_Rect{{v[0], v[1], 0}, {v[2], v[3], 0}}); });
    } else if (is("ROTATE")) {
      if (reportOnly) FireHyperlinkEvent(2, short(number), "");
      else Rotate(number, 0);
    } else if (is("FLIP")) {
      std::string v = Trim(value);
      int code = strcasecmp(v.c_str(), "NONE") == 0 ? 0
                 : strcasecmp(v.c_str(), "X") == 0  ? 1
                 : strcasecmp(v.c_str(), "Y") == 0  ? 2
                 : strcasecmp(v.c_str(), "XY") == 0 ? 3
                                                    : -1;
      // A word other than the four known ones is reported as 0, but when carried out it leaves the
      // view unflipped.
      if (reportOnly) FireHyperlinkEvent(3, short(code < 0 ? 0 : code), "");
      else if (code >= 0) Flip(code, 0);
    } else if (is("ZOOM")) {
      // A zoom below nothing is no zoom.
      if (number <= 0) continue;
      if (reportOnly) FireHyperlinkEvent(5, short(number), "");
      else ZoomTo(5, number / 100.0);
    } else if (is("FIT")) {
      if (reportOnly) FireHyperlinkEvent(4, 0, "");
      else ZoomTo(3, 0);
    } else if (is("APPLICATION")) {
      // Document content never starts a program: the host hears of the
      // command line and decides.
      FireHyperlinkEvent(8, 0, value);
    } else if (is("NOTE")) {
      // Shown whether the other lines are performed or reported.
      CNoteDlg note(this, value.c_str());
      // The dialog is modal, so the lines after the note wait until it is closed.
      note.DoModal();
    } else if (is("VIEW")) {
      // The blank test is needed because an empty value converts to 0, which is accepted here as a
      // view number.
      if (number < 0 || Trim(value).empty()) continue;
      if (reportOnly) FireHyperlinkEvent(6, short(number), "");
      else SetNamedView(number);
    } else if (is("VIEWNAME")) {
      if (reportOnly) FireHyperlinkEvent(7, 0, value);
      else SetNamedViewByName(value);
    } else if (is("PAGETITLE")) {
      if (reportOnly) FireHyperlinkEvent(1, 0, value);
      else GoToBookmark(value);
    }
  }
  // Lines are skipped with continue and not with return, so the mode is restored whichever lines
  // the link held.
  if (c) IgnoreDOLVError([&] { c->SetMode(0, saved); });
  return TRUE;
}
