// The viewer control's methods and properties in a host: options written
// to the profile, pages, printing and preview, the model-tree dump, view
// states, toolbars and persistence.
#include <DOLVControl.h>
#include <NyxPrintXIds.h>
#include <afxpriv.h>
#include <afxrescode.h>
#include <uilang.h>
#include <ole/persist.h>
#include <solidlib/pantreeinfo.h>

#include <cstdio>

#include "CrossProbeX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"
#include <EcadLogic.h>

namespace fs = std::filesystem;
using ole::Variant;
using namespace sorvanoxtest;

namespace {

// The drawing that stands for a plain 2D document. The page test counts on its three pages and on
// the title "details" belonging to page 2, so a change to the example file changes what that test
// expects.
const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";

// Runs a command and returns what it wrote to standard output; a caller that wants the error text
// too must redirect it in the command. The exit status is dropped, and a command that could not be
// started gives the same empty string as a silent one.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    // The buffer is only the step size: reading goes on until fread returns 0, so longer output is
    // appended piece by piece.
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The value 2 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a result that is not a
// boolean fails a comparison with either instead of passing as false.
VARIANT_BOOL BoolResult(const Variant& v) { return v.vt == VT_BOOL ? v.boolVal : VARIANT_BOOL(2); }

// Replaces the file's content. Binary mode keeps every byte as given, and the temporary stream
// closes at the end of the statement, so a control call on the next line finds the whole file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

// Each table row makes one call and reads one profile key back, so a call that writes two keys
// needs two rows. The calls return S_OK even where nothing is written; only the profile tells an
// accepted value from a refused one.
TEST_F(ViewerControl, OptionsWriteTheirProfileKeysAndValuesWithLineBreaksOrNulWriteNothing) {
  struct Case {
    const char* method;
    std::string entry, value;
    const char* section;
    const char* key;
    std::string expected;  // "<none>": not written
  };
  // Entry names match in any case: SCALE and scale with 50% give Scaling 2 and ScalingFactor 50%.
  // An open page range such as "2-" stores -1 as its last page. The values with line breaks would
  // add lines of their own to the line-based profile, the OUTPUT row even a Disable section. The
  // value with a NUL is built with its length 3, because a plain literal would end at "a".
  const Case cases[] = {
      {"SetPrintOptions", "SCALE", "50%", "NyxPrintOptions", "Scaling", "2"},
      {"SetPrintOptions", "scale", "50%", "NyxPrintOptions", "ScalingFactor", "50%"},
      {"SetPrintOptions", "AREA", "display", "NyxPrintOptions", "Area", "1"},
      {"SetPrintOptions", "AREA", "ALL", "NyxPrintOptions", "Area", "<none>"},
      {"SetPrintOptions", "PAGERANGE", "2-", "NyxPrintOptions", "ToPage", "-1"},
      {"SetPrintOptions", "ALIGNMENT", "BOTTOMRIGHT", "NyxPrintOptions", "Alignment", "9"},
      {"SetPrintOptions", "LH", "left head", "NyxPrintHeadersFooters", "LeftHeader", "left head"},
      {"SetPrintOptions", "PRINTDRIVER", "No Such Printer", "NyxPrintOptions", "PrinterName", "<none>"},
      {"SetPrintOptions", "WATERMARK", "a\nSecret=1", "NyxPrintWaterMark", "Text", "<none>"},
      {"SetPrintOptions", "WATERMARK", std::string("a\0b", 3), "NyxPrintWaterMark", "Text", "<none>"},
      {"SetConvertOptions", "PAGESIZE", "Letter", "Output Options", "OUTPUTPAGESIZE", "<none>"},
      {"SetConvertOptions", "PAGESIZE", "a4", "Output Options", "OUTPUTPAGESIZE", "a4"},
      {"SetConvertOptions", "SCALE", "150%", "Output Options", "SCALINGFACTOR", "150%"},
      {"SetConvertOptions", "FORMAT", "PCVC_PDF", "Output Options", "CONVERTTO", "PCVC_PDF"},
      {"SetConvertOptions", "FORMAT", "PCVC_DOC", "Output Options", "CONVERTTOSUB", "<none>"},
      {"SetConvertOptions", "OUTPUT", "out\r\n[Disable]\r\nPrint=1", "Output Options", "OUTPUTFILE", "<none>"},
      {"SetConvertOptions", "STL_POSITIVE_TRIANGLES", "on", "Export Options", "STL_POSITIVETRIANGLES", "1"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty profile.
    fs::remove(dir / "config" / "nyxx.ini");
    std::vector<Variant> args{Variant(c.entry), Variant(c.value)};
    ASSERT_EQ(Call(c.method, std::move(args)), S_OK) << c.entry;
    EXPECT_EQ(Profile(c.section, c.key), c.expected) << c.method << " " << c.entry;
    // A refused value must not have got in by another way either: the OUTPUT row carries the text
    // of a Disable section with Print=1, and that key has to be absent after every row that writes
    // nothing.
    if (c.expected == "<none>") EXPECT_EQ(Profile("Disable", "Print"), "<none>") << c.entry;
  }
  // SCALE with 50% sets both keys; SIZE needs two positive numbers.
  fs::remove(dir / "config" / "nyxx.ini");
  // From here on the profile is kept between calls, so the later checks see what the earlier calls
  // left behind.
  ASSERT_EQ(Call("SetPrintOptions", {Variant("SCALE"), Variant("50%")}), S_OK);
  EXPECT_EQ(Profile("NyxPrintOptions", "Scaling"), "2");
  EXPECT_EQ(Profile("NyxPrintOptions", "ScalingFactor"), "50%");
  // A scale of 0 is refused without an error: Scaling still holds the 2 that the 50% call wrote.
  ASSERT_EQ(Call("SetPrintOptions", {Variant("SCALE"), Variant("0")}), S_OK);
  EXPECT_EQ(Profile("NyxPrintOptions", "Scaling"), "2");
  // SIZE takes its width and height as two further arguments. Giving a size also puts SCALING to
  // 0.
  ASSERT_EQ(Call("SetConvertOptions", {Variant("SIZE"), Variant("8.5"), Variant("11")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "WIDTH"), "8.5");
  EXPECT_EQ(Profile("Output Options", "SCALING"), "0");
  // UNITS writes only a change.
  ASSERT_EQ(Call("SetConvertOptions", {Variant("UNITS"), Variant("MM")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "UNITS"), "MM");
  // Plants a marker in a key that belongs to the output size. Asking for "mm" while "MM" is stored
  // counts as no change, since case is ignored, and so the marker must still be there afterwards.
  WritePrivateProfileStringA("Output Options", "VECTOROUTSIZE", "x", "nyxx.ini");
  ASSERT_EQ(Call("SetConvertOptions", {Variant("UNITS"), Variant("mm")}), S_OK);
  EXPECT_EQ(Profile("Output Options", "VECTOROUTSIZE"), "x");

  // A print option switched off by its key is offered no more; the print
  // permission follows its key.
  ASSERT_EQ(Call("SetPrintOptions", {Variant("PRINT_OPT_DISABLE_WATERMARK"), Variant("true")}), S_OK);
  // Option number 2 is the one the watermark key governs. The key says "disable", so "true" takes
  // the option away and "no" gives it back; the yes word is taken in lower and upper case alike.
  EXPECT_FALSE(Control().PrintOption(2));
  ASSERT_EQ(Call("SetPrintOptions", {Variant("PRINT_OPT_DISABLE_WATERMARK"), Variant("no")}), S_OK);
  EXPECT_TRUE(Control().PrintOption(2));
  ASSERT_EQ(Call("SetPrintOptions", {Variant("PRINT_OPT_DISABLE_PRINT"), Variant("TRUE")}), S_OK);
  EXPECT_FALSE(Control().PrintEnabled());
}

// Pages count from 1. A page or title outside the document is no error to the host: the call
// succeeds, the page stays where it was and no event is fired.
TEST_F(ViewerControl, PagesChangeByTitleAndNumberOnlyWithinTheDocument) {
  Open(kPlan);
  Variant pages;
  ASSERT_EQ(Call("GetNumPages", {}, &pages), S_OK);
  ASSERT_EQ(pages.lVal, 3);
  ASSERT_EQ(Call("SetPageByTitle", {Variant("details")}), S_OK);
  // An event is recorded as text, its number first and then its arguments: event 5 with the page
  // reached. Comparing the whole list also proves that opening the drawing left no other event in
  // it.
  EXPECT_EQ(events, std::vector<std::string>{"5 2"});
  EXPECT_EQ(Control().GetPage(), 2);
  events.clear();
  // With three pages, 4 is the first number too high, while 0 and -1 lie below the first page.
  // Page 2 is current beforehand, so a number clamped to the nearest valid page would show as 3 or
  // 1.
  for (short page : {short(4), short(0), short(-1)}) {
    ASSERT_EQ(host.put(SORVANOX_PAGE, Variant(page)), S_OK);
    EXPECT_EQ(Control().GetPage(), 2) << page;
  }
  ASSERT_EQ(Call("SetPageByTitle", {Variant("no such title")}), S_OK);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(host.put(SORVANOX_PAGE, Variant(short(3))), S_OK);
  Variant engine;
  ASSERT_EQ(Call("GetDolvHandle", {}, &engine), S_OK);
  // Asks the engine window itself, so the property is seen to move the drawing and not just a
  // number kept in the control. The handle reaches the host as a 32-bit LONG and is widened before
  // it becomes an HWND again.
  EXPECT_EQ(SendMessageA(HWND(intptr_t(engine.lVal)), PAN_CTLM_GETPAGE, 0, 0), 3);
  // ReCenter runs nothing for a 2D drawing and for types beyond 2.
  Variant r;
  ASSERT_EQ(Call("ReCenter", {Variant(short(3))}, &r), S_OK);
  EXPECT_EQ(r.lVal, 0);
}

// Mode 0 is plain viewing and mode 2 the print preview. Each mode change fires event 1 with the
// old and the new mode, so entering the preview gives "1 0 2" and closing it "1 2 0".
TEST_F(ViewerControl, PrintWritesAPdfAndThePreviewFramesItsModesWhileSourcesWait) {
  Open(kPlan);
  ASSERT_EQ(Call("PrintIt", {Variant(true)}), S_OK);
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The job counts as a PDF when pdfinfo can read a page count from it. Errors are redirected into
  // the text so that a failure shows the tool's own message; the tool has to be installed where
  // the test runs.
  std::string info = Shell("pdfinfo '" + jobs[0].string() + "' 2>&1");
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
  // Printing straight away is no mode change, so the host hears nothing.
  EXPECT_TRUE(events.empty());

  ASSERT_EQ(Call("PrintPreview", {Variant(true), Variant(false)}), S_OK);
  EXPECT_EQ(events, std::vector<std::string>{"1 0 2"});
  Variant mode;
  ASSERT_EQ(Call("GetMode", {}, &mode), S_OK);
  EXPECT_EQ(mode.iVal, 2);
  // A second preview and a print do nothing meanwhile; a new source waits.
  events.clear();
  ASSERT_EQ(Call("PrintPreview", {Variant(true), Variant(false)}), S_OK);
  ASSERT_EQ(Call("PrintIt", {Variant(true)}), S_OK);
  // Still the one job from before the preview: the second print returned S_OK but made no file.
  EXPECT_EQ(Jobs().size(), 1u);
  // Setting the source succeeds although the load is held back. The unchanged local path and the
  // empty event list show that the drawing under the preview was not replaced.
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json")), S_OK);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Control().LocalPath(), kPlan);

  Variant prn;
  ASSERT_EQ(Call("PrnObj", {}, &prn), S_OK);
  ASSERT_EQ(prn.vt, VT_DISPATCH);
  ASSERT_NE(prn.pdispVal, nullptr);
  // Closes the preview through the print object, as a host would, and not through the viewer
  // control. The viewer has to notice this and go back to mode 0 by itself.
  ASSERT_EQ(ole::CallMethod(prn.pdispVal, NYXPRINTX_PREVIEWCLOSE), S_OK);
  EXPECT_EQ(events, std::vector<std::string>{"1 2 0"});
  ASSERT_EQ(Call("GetMode", {}, &mode), S_OK);
  EXPECT_EQ(mode.iVal, 0);
  Variant none;
  ASSERT_EQ(Call("PrnObj", {}, &none), S_OK);
  // Outside the preview the result is still of type VT_DISPATCH but holds a null pointer, so a
  // caller has to test the pointer and not only the type.
  EXPECT_TRUE(none.vt == VT_DISPATCH && none.pdispVal == nullptr);
}

TEST_F(ViewerControl, TheModelTreeDumpIsWellFormedWhateverTheNamesHold) {
  // A model whose names hold the XML specials and control characters, and
  // a part that appears under itself.
  std::ofstream(dir / "names.json") << R"({"kind": "vector", "model": {"name": "Top", "children": [
    {"type": "part", "name": "A & B <1>", "children": [{"name": "say \"hi\" 'there'", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "assembly", "name": "tab\there bell\u0007end", "children": [
      {"name": "", "children": [{"name": "inner", "box": [2, 2, 2, 3, 3, 3]}]}]}]}})";
  Open((dir / "names.json").string());
  const fs::path xml = dir / "tree.xml";
  Variant ok;
  ASSERT_EQ(Call("DumpModelTree", {Variant(xml.string())}, &ok), S_OK);
  ASSERT_EQ(BoolResult(ok), VARIANT_TRUE);
  // xmllint ends with 0 only when the whole file parses, which catches faults the text searches
  // below do not look for. On failure the dump itself is printed.
  EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0) << FileBytes(xml);
  const std::string text = FileBytes(xml);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix: the XML declaration and the root element come first.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model>\n", 0), 0u);
  EXPECT_NE(text.find("Name=\"A &amp; B &lt;1&gt;\""), std::string::npos) << text;
  EXPECT_NE(text.find("&quot;hi&quot; &apos;there&apos;"), std::string::npos) << text;
  // The tab is written as a character reference, because a parser would turn a literal tab in an
  // attribute into a space. The bell has no place in XML 1.0, not even as a reference, and is
  // dropped, which joins "bell" and "end".
  EXPECT_NE(text.find("tab&#9;here bellend"), std::string::npos) << text;
  // The unnamed node leaves no element; its child stands in its place.
  EXPECT_NE(text.find("<NODE Name=\"inner\">"), std::string::npos) << text;
  EXPECT_EQ(text.find("Name=\"\""), std::string::npos) << text;
  // The closing tag is 8 characters and the line break one more, hence the 9.
  EXPECT_EQ(text.substr(text.size() - 9), "</model>\n");

  // A file that cannot be made is FALSE and leaves nothing.
  const fs::path bad = dir / "no such folder" / "tree.xml";
  ASSERT_EQ(Call("DumpModelTree", {Variant(bad.string())}, &ok), S_OK);
  EXPECT_EQ(BoolResult(ok), VARIANT_FALSE);
  // The dump does not create missing folders on the way to its file.
  EXPECT_FALSE(fs::exists(bad.parent_path()));
}

// Saves a view, leaves it, restores it and compares; then damages copies of the good file, one
// field at a time. A refused file gives FALSE with S_OK, so callers have to look at the result and
// not at the return code.
TEST_F(ViewerControl, AViewStateRoundTripsAndFilesWhoseLengthsOrNamesLieAreRefused) {
  const fs::path state = dir / "view.state";
  Variant ok;
  // Nothing is open yet. The save has to fail before it creates the file, so that no empty state
  // file is left behind.
  ASSERT_EQ(Call("SaveViewStateToFile", {Variant(state.string())}, &ok), S_OK);
  EXPECT_EQ(BoolResult(ok), VARIANT_FALSE) << "no source";
  EXPECT_FALSE(fs::exists(state));

  Open(kPlan);
  // Zooming first gives the saved view extents of its own, so the restore has to bring back the
  // zoom and not merely the page.
  ASSERT_EQ(Call("ZoomByFactor", {Variant(0.5)}), S_OK);
  Variant engine;
  ASSERT_EQ(Call("GetDolvHandle", {}, &engine), S_OK);
  HWND h = HWND(intptr_t(engine.lVal));
  tagPAN_Rect saved{};
  SendMessageA(h, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&saved);
  ASSERT_EQ(Call("SaveViewStateToFile", {Variant(state.string())}, &ok), S_OK);
  ASSERT_EQ(BoolResult(ok), VARIANT_TRUE);
  const std::string bytes = FileBytes(state);
  // Keeps the fixed offsets below inside the file: the last field read ends at byte 26, and taking
  // a substring that starts past the end would throw.
  ASSERT_GT(bytes.size(), 30u);
  int32_t n = 0;
  std::memcpy(&n, bytes.data(), 4);
  // The file starts with a 4-byte length that counts what follows it and not itself. Then come a
  // 2-byte tag length, low byte first (8), the tag "NYX17_2" with its closing NUL in bytes 6 to
  // 13, and from byte 16 the set name "ViewState", also with its NUL.
  EXPECT_EQ(size_t(n) + 4, bytes.size());
  EXPECT_EQ(bytes.substr(4, 2), std::string("\x08\x00", 2));
  EXPECT_EQ(bytes.substr(6, 8), std::string("NYX17_2\0", 8));
  EXPECT_EQ(bytes.substr(16, 10), std::string("ViewState\0", 10));

  // Moves away from the saved page 1, so that the restore has something to undo.
  ASSERT_EQ(host.put(SORVANOX_PAGE, Variant(short(2))), S_OK);
  ASSERT_EQ(Call("RestoreViewStateFromFile", {Variant(state.string())}, &ok), S_OK);
  EXPECT_EQ(BoolResult(ok), VARIANT_TRUE);
  EXPECT_EQ(Control().GetPage(), 1);
  tagPAN_Rect restored{};
  SendMessageA(h, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&restored);
  EXPECT_DOUBLE_EQ(restored.min.x, saved.min.x);
  EXPECT_DOUBLE_EQ(restored.max.y, saved.max.y);

  // Lengths beyond the file, a zero length, a set name of another case
  // and a tag cut short are refused and leave the page alone.
  std::string huge = bytes, zero = bytes, renamed = bytes, shortTag = bytes;
  // Low byte first this is 0x7FFFFFFF, the greatest 32-bit signed number. It lies far beyond the
  // file, and a reader that added the 4 bytes of the length field to it in 32 bits would overflow.
  const char big[4] = {'\xFF', '\xFF', '\xFF', '\x7F'};
  huge.replace(0, 4, big, 4);
  zero.replace(0, 4, std::string(4, '\0'));
  // Nine letters replace nine, so all lengths still hold and the case of the name is the only
  // difference.
  renamed.replace(16, 9, "viewstate");
  // Changes the tag length from 8 to 64 while the tag's text stays as it was, so the length no
  // longer fits the text.
  shortTag[4] = '\x40';
  // The undamaged file holds page 1. Waiting on page 2 therefore shows at once if one of the
  // damaged files was applied, even in part.
  ASSERT_EQ(host.put(SORVANOX_PAGE, Variant(short(2))), S_OK);
  for (const std::string* bad : {&huge, &zero, &renamed, &shortTag}) {
    WriteBytes(dir / "bad.state", *bad);
    ASSERT_EQ(Call("RestoreViewStateFromFile", {Variant((dir / "bad.state").string())}, &ok), S_OK);
    EXPECT_EQ(BoolResult(ok), VARIANT_FALSE);
    EXPECT_EQ(Control().GetPage(), 2);
  }
}

TEST_F(ViewerControl, ToolbarsFollowTheDocumentKindAndThePropertiesAndTheUserHidingThem) {
  CMainFrame* frame = Control().Frame();
  ASSERT_NE(frame, nullptr);
  // False for a toolbar that does not exist, has no window yet or is hidden. The checks for FALSE
  // do not tell these apart, because a toolbar may be made only when it is first needed.
  auto visible = [frame](UINT id) {
    CWnd* bar = frame->ToolBar(id);
    return bar && bar->GetSafeHwnd() && bar->IsWindowVisible();
  };
  Open(kPlan);
  // The plain drawing brings toolbars 10027 and 10028; the model opened further down brings 10033
  // in their place. Going back to the drawing must swap them again.
  EXPECT_TRUE(visible(10027));
  EXPECT_TRUE(visible(10028));
  EXPECT_FALSE(visible(10063));
  EXPECT_FALSE(visible(10033));
  ASSERT_EQ(host.put(SORVANOX_SHOWMAINTOOLBAR, Variant(false)), S_OK);
  EXPECT_FALSE(visible(10027));
  // Switched on again before the model is opened, so that its absence there comes from the
  // document kind and not from the property.
  ASSERT_EQ(host.put(SORVANOX_SHOWMAINTOOLBAR, Variant(true)), S_OK);
  Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json");
  EXPECT_TRUE(visible(10033));
  EXPECT_FALSE(visible(10027));
  EXPECT_FALSE(visible(10028));
  Open(kPlan);
  EXPECT_TRUE(visible(10027));
  EXPECT_FALSE(visible(10033));

  // The user hides the pages toolbar: its property follows.
  frame->ShowControlBar(frame->ToolBar(10028), FALSE, FALSE);
  Variant aux;
  ASSERT_EQ(host.get(SORVANOX_SHOWAUXITOOLBAR, &aux), S_OK);
  EXPECT_EQ(aux.boolVal, VARIANT_FALSE);

  ASSERT_EQ(host.put(SORVANOX_SHOWSTATUSBAR, Variant(true)), S_OK);
  EXPECT_TRUE(frame->StatusBar()->IsWindowVisible());
  // Status texts that are keys are translated; others stand as they are.
  frame->SetMessageText("plain text");
  // "plain text" is not a key of the translation table, so the pane has to show it unchanged.
  EXPECT_EQ(std::string(frame->StatusBar()->GetPaneText(0)), "plain text");

  // Each message to the frame runs the idle update once, also when the
  // update itself sends the frame a message (here: whenever the frame is
  // asked to update its bars).
  static WNDPROC original = nullptr;
  // The replacement window procedure is a lambda turned into a plain function pointer and so
  // cannot capture anything; the old procedure and the depth counter have to be static for it to
  // reach them.
  static int nested = 0;
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      frame->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Answers each request to update the bars with another message to the frame. The limit of
        // 20 makes a frame that starts a new idle update for every nested message fail the count
        // below instead of running out of stack.
        if (m == WM_IDLEUPDATECMDUI && nested < 20) {
          ++nested;
          SendMessageA(h, WM_NULL, 0, 0);
          --nested;
        }
        return CallWindowProcA(original, h, m, w, l);
      })));
  int before = frame->IdleRuns();
  // WM_NULL asks for nothing by itself, so the one idle run counted comes from the frame's
  // handling of messages as such. The nested message must not add a second.
  frame->SendMessage(WM_NULL);
  EXPECT_EQ(frame->IdleRuns(), before + 1);
  // Has to be undone before the frame is used further, or every later update would go on sending
  // nested messages.
  SetWindowLongPtrA(frame->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));

  // The control with its toolbars and the drawing, as a picture.
  Pump();
  UpdateWindow(host.window());
  EXPECT_TRUE(GdiRenderWindowToPng(host.window(), (dir / "control.png").c_str()));
}

// Every toolbar has one picture per button, of its image size, and shows
// them (no texts on the buttons).
TEST_F(ViewerControl, ToolbarButtonsShowTheirPictures) {
  // Compares each toolbar's picture sheet with its buttons, then draws one toolbar for real,
  // because a sheet of the right size does not prove that the buttons show it.
  Open(kPlan);
  CMainFrame* frame = Control().Frame();
  ASSERT_NE(frame, nullptr);
  for (UINT id : {10027, 10063, 10064, 10033, 10028, 10103, 10058, 10029, 10061, 10030, 10031, 10059, 10032}) {
    CNyxXToolBar* bar = frame->ToolBar(id);
    ASSERT_NE(bar, nullptr) << id;
    int buttons = 0;
    for (int i = 0; i < bar->GetCount(); ++i) {
      // An item with id 0 is a separator. It takes no picture, so it must not count towards the
      // width of the sheet.
      if (bar->GetItemID(i) == 0) continue;
      ++buttons;
      EXPECT_TRUE(bar->GetButtonText(i).IsEmpty()) << id << " " << bar->GetItemID(i);
    }
    const int height = id == 10033 || id == 10063 ? 16 : 15;
    HBITMAP sheet = AfxLoadBitmap(id, height);
    ASSERT_NE(sheet, nullptr) << id;
    BITMAP bm{};
    GetObject(sheet, sizeof bm, &bm);
    // The pictures stand side by side, 16 pixels each: a toolbar with five buttons needs a sheet
    // 80 pixels wide. A button added without its picture, or the reverse, fails here.
    EXPECT_EQ(bm.bmWidth, 16 * buttons) << id;
    EXPECT_EQ(bm.bmHeight, height) << id;
    DeleteObject(sheet);
  }
  // The zoom-fit button shows its picture: more than the face's colour.
  CNyxXToolBar* bar = frame->ToolBar(IDR_TOOLBAR_MAIN);
  Pump();
  HBITMAP shown = GdiRenderWindow(bar->GetSafeHwnd());
  ASSERT_NE(shown, nullptr);
  CRect button;
  bar->GetItemRect(bar->CommandToIndex(IDM_ZOOM_FIT), &button);
  // GetPixel reads through a device context, so the bitmap is selected into a memory one. It has
  // to be selected out again before it is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shown);
  int other = 0;
  // Leaves out 4 pixels on each side, so that the button's edges are not taken for its picture.
  for (int y = button.top + 4; y < button.bottom - 4; ++y)
    for (int x = button.left + 4; x < button.right - 4; ++x) other += GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shown);
  // A bare face would give 0. Asking for more than 20 differing pixels keeps a few stray ones from
  // passing as a picture.
  EXPECT_GT(other, 20);
}

// The text of a command holds its status line and, after the first line break, its tip. A text
// without a break serves as the tip whole, and an id without a text is answered with FALSE.
TEST_F(ViewerControl, ToolbarTipsAreTheTextsAfterTheFirstLineBreakCutTo79) {
  Open(kPlan);
  CMainFrame* frame = Control().Frame();
  ASSERT_NE(frame, nullptr);
  // Strings of ids no button has, for the plain and the long case.
  const std::string longTip(100, 'x');
  // A text is found in two steps: the id leads to a key and the key to the text of the language.
  // Both have to be added here. Id 61903 is left out on purpose, for the case without an answer.
  AfxRegisterString(61901, "TEST_TIP_PLAIN");
  AfxRegisterString(61902, "TEST_TIP_LONG");
  CTranslationUtils::AddTexts("en", {{"TEST_TIP_PLAIN", "No line break"}, {"TEST_TIP_LONG", ("Status\n" + longTip).c_str()}});
  const struct {
    UINT id;
    BOOL answered;
    std::string tip;
  } kCases[] = {{IDM_ZOOM_FIT, TRUE, "Zoom Fit"},
                {61901, TRUE, "No line break"},
                {61902, TRUE, longTip.substr(0, 79)},
                {61903, FALSE, ""}};
  for (const auto& k : kCases) {
    TOOLTIPTEXTA tip{};
    tip.hdr.idFrom = k.id;
    tip.hdr.code = TTN_NEEDTEXTA;
    // A value that is not null, to show that the frame clears it. With an instance left in the
    // structure, the tip window would take the text pointer for the id of a string resource.
    tip.hinst = reinterpret_cast<HINSTANCE>(1);
    EXPECT_EQ(frame->GetToolTipText(&tip.hdr), k.answered) << k.id;
    // For an id without a text only the FALSE matters; the structure is not looked at.
    if (!k.answered) continue;
    EXPECT_EQ(std::string(tip.lpszText), k.tip) << k.id;
    EXPECT_EQ(tip.hinst, nullptr);
  }
  // Every button of every toolbar has its tip.
  for (UINT toolbar : {IDR_TOOLBAR_MAIN, IDR_TOOLBAR_ECADMAIN, IDR_TOOLBAR_3DMAIN, IDR_TOOLBAR_AUX,
                       IDR_TOOLBAR_ECADAUX, IDR_TOOLBAR_3DSECTION, IDR_TOOLBAR_3DRENDER, IDR_TOOLBAR_MRKMAIN,
                       IDR_TOOLBAR_3DMRKMAIN, IDR_TOOLBAR_MRKPENS, IDR_TOOLBAR_MRKENTITIES, IDR_TOOLBAR_3DMRKENTITIES,
                       IDR_TOOLBAR_MRKCOLORS}) {
    CNyxXToolBar* bar = frame->ToolBar(toolbar);
    ASSERT_NE(bar, nullptr) << toolbar;
    for (int i = 0; i < bar->GetCount(); ++i) {
      const UINT id = bar->GetItemID(i);
      if (id == 0) continue;
      TOOLTIPTEXTA tip{};
      tip.hdr.idFrom = id;
      tip.hdr.code = TTN_NEEDTEXTA;
      EXPECT_TRUE(frame->GetToolTipText(&tip.hdr)) << "toolbar " << toolbar << " button " << id;
    }
  }
  // Moving over a button shows its tip without the host's help; moving off
  // the buttons hides it.
  CNyxXToolBar* bar = frame->ToolBar(IDR_TOOLBAR_MAIN);
  ASSERT_NE(bar, nullptr);
  CRect button;
  bar->GetItemRect(bar->CommandToIndex(IDM_ZOOM_FIT), &button);
  // The position is in the toolbar's own coordinates, as WM_MOUSEMOVE carries it, and the item
  // rectangle is in the same ones, so nothing is converted.
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
  EXPECT_EQ(std::string(bar->GetToolTipShown()), "Zoom Fit");
  EXPECT_EQ(bar->GetToolTipTool(), UINT(IDM_ZOOM_FIT));
  CRect last;
  bar->GetItemRect(bar->GetCount() - 1, &last);
  // 40 pixels to the right of the last item no button is hit, and the tip text has to be empty
  // again.
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(last.right + 40, last.CenterPoint().y));
  EXPECT_EQ(std::string(bar->GetToolTipShown()), "");
}

// Saves the properties into a bag, then creates a second control from the same bag after changing
// nothing but the version number in it.
TEST_F(ViewerControl, PropertiesAreSavedAndDataWithoutTheMarkupFolderKeepsItsDefault) {
  ASSERT_EQ(host.put(SORVANOX_MRKFILELOCATION, Variant("/markups")), S_OK);
  ASSERT_EQ(host.put(SORVANOX_ROTATE, Variant(short(90))), S_OK);
  auto* bag = new ole::PropertyBag;
  // The test's own reference keeps the bag alive while the first control is destroyed and the
  // second one loads from it; the Release at the end gives it up.
  bag->AddRef();
  ASSERT_EQ(host.save(bag), S_OK);
  ASSERT_NE(bag->get("MrkFileLocation"), nullptr);
  EXPECT_EQ(ole::Utf16ToUtf8(bag->get("MrkFileLocation")->bstrVal), "/markups");
  ASSERT_NE(bag->get("Rotate"), nullptr);

  // Data of version 1.0 loads without the markup folder.
  host.destroy();
  // The major version stands in the high word, so 0x10000 is 1.0. The bag still holds "/markups":
  // the empty folder after loading shows that the version decides whether the entry is read, while
  // Rotate comes through as 90.
  bag->set("_Version", Variant(LONG(0x10000), VT_I4));
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"" SORVANOX_PROGID, &clsid), S_OK);
  ASSERT_EQ(host.create(clsid, frame, RECT{0, 0, 600, 400}, bag), S_OK);
  EXPECT_EQ(Control().Props().mrkFileLocation, "");
  EXPECT_EQ(Control().Props().rotate, 90);
  bag->Release();
}

// Follows one markup session from start to end: folder and engine window handed over, a page
// change passed on, a source held back, a print and the exit. The markup control's log file shows
// the calls it received and their order.
TEST_F(ViewerControl, MarkupModeRunsTheMarkupControlOverTheDrawingAndHoldsTheSource) {
  const fs::path log = dir / "markup.log";
  // Set before markup mode starts, so that the log holds the first calls as well. It is taken out
  // of the environment at the end, because later tests in the same process would inherit it.
  setenv(NYXMRKPX_LOG_VARIABLE, log.c_str(), 1);
  ASSERT_TRUE(Control().MarkupAvailable()) << "the markup control lies beside the viewer control";
  Open(kPlan);
  // Has to come before the mode starts, since the folder is handed over on entering.
  ASSERT_EQ(host.put(SORVANOX_MRKFILELOCATION, Variant((dir / "markups").string())), S_OK);
  Variant ok, mode, wnd;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  ASSERT_EQ(BoolResult(ok), VARIANT_TRUE);
  EXPECT_EQ(events, std::vector<std::string>{"1 0 1"});
  ASSERT_EQ(Call("GetMode", {}, &mode), S_OK);
  EXPECT_EQ(mode.iVal, 1);
  ASSERT_EQ(Call("MrkWnd", {}, &wnd), S_OK);
  EXPECT_NE(wnd.lVal, 0);
  Variant engine;
  ASSERT_EQ(Call("GetDolvHandle", {}, &engine), S_OK);
  // The markup control was given its folder, then the engine window.
  const std::string lines = FileBytes(log);
  // One search for both lines together: the folder has to be set directly before the markup
  // starts, with no other call between them.
  EXPECT_NE(lines.find("SetMarkupFolder \"" + (dir / "markups").string() + "\"\nStartMarkup " +
                       std::to_string(engine.lVal) + "\n"),
            std::string::npos)
      << lines;
  // Its members are reached through MrkObj.
  Variant mrk, count;
  ASSERT_EQ(Call("MrkObj", {}, &mrk), S_OK);
  ASSERT_EQ(mrk.vt, VT_DISPATCH);
  ASSERT_NE(mrk.pdispVal, nullptr);
  ASSERT_EQ(ole::CallMethod(mrk.pdispVal, NYXMRKPX_GETMARKUPCOUNT, {}, &count), S_OK);
  EXPECT_EQ(count.lVal, 1);
  // A page change tells the markup control the page it goes to.
  Control().RunViewCommand(IDM_PAGENEXT);
  // The drawing moves to page 2 and the logged message carries the same 2, so the markup shown
  // belongs to the page in view.
  EXPECT_EQ(Control().ActiveView()->Engine()->GetPage(), 2u);
  EXPECT_NE(FileBytes(log).find("SendMarkupMessage 3193 2 0\n"), std::string::npos) << FileBytes(log);

  // A new source waits while markup mode is on; the markup toolbars show.
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json")), S_OK);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Control().LocalPath(), kPlan);
  EXPECT_TRUE(Control().Frame()->ToolBar(10029)->IsWindowVisible());
  // Printing hands the markup window over with the engine window.
  ASSERT_EQ(Call("PrintIt", {Variant(true)}), S_OK);
  EXPECT_EQ(Jobs().size(), 1u);

  ASSERT_EQ(Call("ExitMarkupMode", {}, &ok), S_OK);
  EXPECT_EQ(BoolResult(ok), VARIANT_TRUE);
  // The events were cleared after the mode began, so leaving adds just the change from 1 to 0.
  EXPECT_EQ(events, std::vector<std::string>{"1 1 0"});
  EXPECT_FALSE(Control().Frame()->ToolBar(10029)->IsWindowVisible());
  // Before it ends the mode, the viewer asks the markup control whether it may quit.
  EXPECT_NE(FileBytes(log).find("CanQuit\n"), std::string::npos);
  // Without markup enabled the mode does not begin.
  Variant before;
  ASSERT_EQ(Call("EnableMarkup", {Variant(false)}, &before), S_OK);
  // The call returns the setting as it was before, which is why switching markup off answers TRUE.
  EXPECT_EQ(BoolResult(before), VARIANT_TRUE);
  ASSERT_EQ(Call("SetMarkupMode", {Variant("/elsewhere")}, &ok), S_OK);
  EXPECT_EQ(BoolResult(ok), VARIANT_FALSE);
  unsetenv(NYXMRKPX_LOG_VARIABLE);
}

// Fills the property pages from the control, plays a user who changes a few fields and accepts,
// then looks for exactly those changes. Rotation 45 is no choice on the page, so its display has
// to fall back to 0.
TEST_F(ViewerControl, ThePropertyPagesShowThePropertiesAndApplyOnlyWhatTheUserChanged) {
  ASSERT_EQ(host.put(SORVANOX_ROTATE, Variant(short(45))), S_OK);
  ASSERT_EQ(host.put(SORVANOX_FLIP, Variant(short(2))), S_OK);
  ASSERT_EQ(host.put(SORVANOX_MRKFILELOCATION, Variant("/before")), S_OK);
  Open(kPlan);
  int loads = 0;
  std::vector<std::string> titles;
  // Each flag starts with the opposite of what is expected, so the test also fails if the property
  // dialog was never shown.
  bool rotationZero = false, flipVertical = false, typedBefore = true, typedAfter = false, statusBefore = true;
  std::string folderShown, pageShown;
  // Takes the place of the user: it gets the dialog's window and its pages and returns true to
  // accept. It works on local variables of the test by reference, so it has to be removed before
  // they go away.
  ole::SetPropertyFrameResponder([&](HWND frame, const std::vector<IPropertyPage*>& pages) {
    for (IPropertyPage* p : pages) {
      PROPPAGEINFO info{};
      if (p->GetPageInfo(&info) == S_OK) titles.push_back(ole::Utf16ToUtf8(ole::Utf16View(info.pszTitle)));
      // The page hands over its title in memory the caller has to free; the zeroed structure makes
      // this harmless when a page gave none.
      CoTaskMemFree(info.pszTitle);
    }
    struct Find {
      int id;
      HWND found;
    };
    auto item = [frame](int id) {
      Find f{id, nullptr};
      // Walks all descendants, since the fields sit on pages inside the dialog and not directly in
      // it. The callback captures nothing, so the wanted id and the result travel through the
      // LPARAM.
      EnumChildWindows(frame, [](HWND h, LPARAM l) {
        auto* f = reinterpret_cast<Find*>(l);
        if (GetDlgCtrlID(h) == f->id) f->found = h;
        return TRUE;
      }, (LPARAM)&f);
      return f.found;
    };
    auto text = [&](int id) {
      char buf[256] = {};
      GetWindowTextA(item(id), buf, sizeof buf);
      return std::string(buf);
    };
    // A rotation that is none of the four shows 0; the coordinates wait
    // for the custom extents.
    rotationZero = SendMessageA(item(IDC_PPG_ROT0), BM_GETCHECK, 0, 0) == BST_CHECKED;
    flipVertical = SendMessageA(item(IDC_PPG_FLIP0 + 2), BM_GETCHECK, 0, 0) == BST_CHECKED;
    typedBefore = IsWindowEnabled(item(IDC_PPG_EXTMINX));
    statusBefore = SendMessageA(item(IDC_PPG_STATUSBAR), BM_GETCHECK, 0, 0) == BST_CHECKED;
    folderShown = text(IDC_PPG_MRKFOLDER);
    pageShown = text(IDC_PPG_PAGE);
    // Choosing custom extents is what opens the coordinate fields for typing, so the click has to
    // come before the 5 is entered.
    SendMessageA(item(IDC_PPG_EXTCUSTOM), BM_CLICK, 0, 0);
    typedAfter = IsWindowEnabled(item(IDC_PPG_EXTMINX));
    SetWindowTextA(item(IDC_PPG_EXTMINX), "5");
    // The rotation buttons go up in quarter turns from 0, so the fourth one is 3 * 90 = 270.
    SendMessageA(item(IDC_PPG_ROT0 + 3), BM_CLICK, 0, 0);
    SendMessageA(item(IDC_PPG_STATUSBAR), BM_CLICK, 0, 0);
    SetWindowTextA(item(IDC_PPG_MRKFOLDER), "/after");
    // Counted inside the responder, before the changes are applied. An event from a load during
    // the apply would raise the count above this number.
    loads = int(events.size());
    return true;
  });
  EXPECT_EQ(host.verb(OLEIVERB_PROPERTIES), S_OK);
  ole::SetPropertyFrameResponder(nullptr);
  ASSERT_GE(titles.size(), 3u);
  // Only the first three titles are fixed; further pages may follow them.
  EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
            (std::vector<std::string>{"General", "View", "Markup"}));
  EXPECT_TRUE(rotationZero);
  EXPECT_TRUE(flipVertical);
  EXPECT_FALSE(typedBefore);
  EXPECT_TRUE(typedAfter);
  EXPECT_FALSE(statusBefore);
  EXPECT_EQ(folderShown, "/before");
  EXPECT_EQ(pageShown, "1");

  const CSorvanoXCtrl::Properties& p = Control().Props();
  // Extents 3 is the custom choice, and the typed 5 counts only together with it.
  EXPECT_EQ(p.extents, 3);
  EXPECT_EQ(p.extMinX, 5);
  EXPECT_EQ(p.rotate, 270);
  // The user did not touch the flip, so it keeps the 2 that was set before the dialog opened.
  EXPECT_EQ(p.flip, 2);
  EXPECT_TRUE(p.showStatusBar);
  EXPECT_EQ(p.mrkFileLocation, "/after");
  // The source the user left alone is not set again: nothing reloads.
  EXPECT_EQ(int(events.size()), loads);
  EXPECT_EQ(SRC(), kPlan);
}

namespace {

// One owner-drawn item drawn into a picture of its own size on grey.
struct ItemPicture {
  // Asks the menu for the item size first, since the bitmap and the item rectangle are made from
  // it, then fills the background and lets the menu draw once. Afterwards the picture can be read
  // pixel by pixel.
  ItemPicture(CLineMenuBase& menu, ULONG_PTR data, UINT state, UINT action = ODA_DRAWENTIRE, COLORREF back = RGB(192, 192, 192)) {
    MEASUREITEMSTRUCT m{};
    menu.MeasureItem(&m);
    width = int(m.itemWidth), height = int(m.itemHeight);
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    RECT r{0, 0, width, height};
    HBRUSH fill = CreateSolidBrush(back);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    // The menu can learn the background colour only from the device context; the case of the
    // vanished selection at the end of the test depends on it.
    SetBkColor(dc, back);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemAction = action;
    d.itemState = state;
    d.hDC = dc;
    d.rcItem = r;
    d.itemData = data;
    menu.DrawItem(&d);
  }
  // The bitmap is selected out first, because GDI does not delete one that is still selected in a
  // device context.
  ~ItemPicture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // Counts the pixels of one colour over the full height, in the columns from x0 up to but not
  // including x1, so neighbouring ranges share no column.
  int Count(int x0, int x1, COLORREF c) const {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < height; ++y) n += At(x, y) == c;
    return n;
  }
  int width = 0, height = 0;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(192, 192, 192);

}  // namespace

TEST(LineMenus, ItemsDrawTheirPicturesFromTheirData) {
  CLineThicknessMenu thickness;
  CLineStyleMenu style;
  CArrowStyleMenu arrow;
  {
    ItemPicture three(thickness, 3, 0);
    EXPECT_EQ(three.width, 75);
    EXPECT_EQ(three.height, 18);
    // A band three pixels high in the middle, between the margins.
    for (int y : {7, 8, 9}) EXPECT_EQ(three.At(30, y), kBlack) << y;
    for (int y : {6, 10}) EXPECT_EQ(three.At(30, y), kGrey) << y;
    EXPECT_EQ(three.At(10, 8), kGrey);
    ItemPicture disabled(thickness, 1, ODS_DISABLED);
    // A disabled line is drawn in a lighter grey than the black one, and in a different grey than
    // the background, so that it can still be seen.
    EXPECT_EQ(disabled.At(30, 8), RGB(180, 180, 180));
  }
  {
    ItemPicture solid(style, 0, 0), grey(style, 0, ODS_DISABLED);
    EXPECT_EQ(solid.width, 100);
    EXPECT_EQ(solid.At(50, 9), kBlack);
    EXPECT_EQ(solid.At(50, 10), kBlack);
    EXPECT_EQ(grey.At(50, 9), kBlack);
    EXPECT_EQ(grey.At(50, 10), kWhite) << "a disabled style's second line is white";
    // (100 - 32) / 20 = 3 scallops between x 16 and 76, nothing after.
    ItemPicture scallops(style, 6, 0), triangles(style, 7, 0);
    // Each 20-pixel step, 16 to 36, 36 to 56 and 56 to 76, has to hold some black. Counting starts
    // again only at 78, which leaves two columns for the last shape's outline.
    for (const ItemPicture* p : {&scallops, &triangles}) {
      for (int i = 0; i < 3; ++i) EXPECT_GT(p->Count(16 + 20 * i, 36 + 20 * i, kBlack), 0) << i;
      EXPECT_EQ(p->Count(78, 100, kBlack), 0);
    }
  }
  {
    ItemPicture both(arrow, 3, ODS_CHECKED | ODS_DISABLED), none(arrow, 0, 0);
    // Heads at both ends of the line, the check mark and its white copy.
    EXPECT_EQ(both.At(80, 6), kBlack);
    EXPECT_EQ(both.At(20, 6), kBlack);
    // Style 0 has no heads, so the point beside the line that a head covers in style 3 keeps the
    // background.
    EXPECT_EQ(none.At(80, 6), kGrey);
    EXPECT_EQ(both.At(4, 9), kBlack);
    EXPECT_GT(both.Count(4, 13, kWhite), 0);
    EXPECT_EQ(none.Count(0, 14, kBlack), 0) << "no check mark on an unchecked item";
  }
  {
    // Selected: a raised frame; selection gone: the frame in the background colour.
    ItemPicture selected(arrow, 0, ODS_SELECTED, ODA_SELECT);
    // Raised means a light edge at the top left and a dark one at the bottom right; one pixel of
    // each is enough to tell.
    EXPECT_EQ(selected.At(0, 0), kWhite);
    EXPECT_EQ(selected.At(99, 17), kBlack);
    // A red no menu would use by itself: if the frame were cleared in a fixed grey, the corner
    // would not match.
    ItemPicture left(arrow, 0, 0, ODA_SELECT, RGB(200, 0, 0));
    EXPECT_EQ(left.At(0, 0), RGB(200, 0, 0));
  }
}

// Attaching the same menu twice has to succeed both times and still leave a single set of items,
// because the menus may be asked for again.
TEST_F(ViewerControl, TheLineMenusGoIntoTheMarkupContextMenusOnce) {
  CMainFrame* frame = Control().Frame();
  ASSERT_NE(frame, nullptr);
  // The frame's own context menus carry the items the line menus replace.
  ASSERT_TRUE(frame->AttachLineThicknessMenu());
  ASSERT_TRUE(frame->AttachLineThicknessMenu());
  ASSERT_TRUE(frame->AttachLineStyleMenu());
  ASSERT_TRUE(frame->AttachArrowStyleMenu());
  EXPECT_EQ(frame->LineThicknessMenu()->GetMenuItemCount(), 6u) << "five widths and the custom item, once";
  EXPECT_EQ(frame->LineStyleMenu()->GetMenuItemCount(), 7u);
  EXPECT_EQ(frame->ArrowStyleMenu()->GetMenuItemCount(), 4u);
  EXPECT_EQ(frame->LineStyleMenu()->GetMenuItemID(5), 40268u);
  CMenu* entity = frame->TreeMenus().GetSubMenu(7);
  ASSERT_NE(entity, nullptr);
  CString entityText;
  entity->GetMenuString(0, entityText, MF_BYPOSITION);
  // All four markup popups carry the same thickness menu at their first position, not copies: the
  // handles are equal. The text of that item is the same as in the tree's own context menu.
  for (int i = 0; i < 4; ++i) {
    CMenu* popup = frame->MarkupMenus().GetSubMenu(i);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetSubMenu(0), nullptr) << i;
    EXPECT_EQ(popup->GetSubMenu(0)->GetSafeHmenu(), frame->LineThicknessMenu()->GetSafeHmenu());
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), std::string(entityText));
  }
  // The arrow menu sits in the third place of the same context menu.
  EXPECT_EQ(entity->GetSubMenu(2)->GetSafeHmenu(), frame->ArrowStyleMenu()->GetSafeHmenu());
}

// Indexes into definitions, entities and attributes start at 0 and design pages at 1. An index one
// past the end is no error but gives an empty text or 0, just as a document without a design does.
TEST_F(ViewerControl, EcadAccessorsReadTheDesignAndGiveEmptyResultsOutsideIt) {
  // Returns "?" for a result that is not a text, so that a wrong type is not mistaken for the
  // empty text many of the checks expect. A null string counts as empty.
  auto text = [this](const char* name, std::vector<Variant> args) {
    Variant v;
    EXPECT_EQ(Call(name, std::move(args), &v), S_OK) << name;
    return v.vt == VT_BSTR ? ole::Utf16ToUtf8(v.bstrVal ? v.bstrVal : u"") : std::string("?");
  };
  // Here -999 marks a result of the wrong type, since 0 is a valid answer.
  auto number = [this](const char* name, std::vector<Variant> args) {
    Variant v;
    EXPECT_EQ(Call(name, std::move(args), &v), S_OK) << name;
    return v.vt == VT_I4 ? long(v.lVal) : -999L;
  };
  Open(std::string(NYX_SOURCE_DIR) + "/examples/amp_schematic.json");
  const long defs = number("GetNumEcadEntityDefs", {});
  ASSERT_GT(defs, 0);
  // One past the definitions: nothing.
  EXPECT_EQ(text("GetEcadEntityDefName", {Variant(LONG(defs), VT_I4)}), "");
  EXPECT_EQ(number("GetEcadEntityDefFlags", {Variant(LONG(defs), VT_I4)}), 0);
  const long parts = number("GetNumEcadEntities", {Variant("COMPINST")});
  ASSERT_GT(parts, 0);
  EXPECT_FALSE(text("GetEcadEntityName", {Variant("COMPINST"), Variant(LONG(0), VT_I4)}).empty());
  EXPECT_EQ(text("GetEcadEntityName", {Variant("COMPINST"), Variant(LONG(parts), VT_I4)}), "");
  // The attribute count of a type does not depend on the entity asked for.
  const long attributes = number("GetEcadEntityNAttr", {Variant("COMPINST"), Variant(LONG(0), VT_I4)});
  EXPECT_EQ(number("GetEcadEntityNAttr", {Variant("COMPINST"), Variant(LONG(99), VT_I4)}), attributes);
  EXPECT_EQ(text("GetEcadEntityAttrName", {Variant("COMPINST"), Variant(LONG(0), VT_I4), Variant(LONG(attributes), VT_I4)}), "");
  // The value types of the component's attributes by their numbers: the
  // reference and the gate are texts (1); past the attributes, 0.
  long compDef = -1;
  // Finds the definition by name instead of relying on its place in the list. compDef stays -1 if
  // the name is missing, and the next check then ends the test.
  for (long i = 0; i < defs && compDef < 0; ++i)
    if (text("GetEcadEntityDefName", {Variant(LONG(i), VT_I4)}) == "COMPINST") compDef = i;
  ASSERT_GE(compDef, 0);
  const long compAttributes = number("GetEcadEntityDefNAttr", {Variant(LONG(compDef), VT_I4)});
  for (long j = 0; j < compAttributes; ++j) {
    const std::string name = text("GetEcadEntityDefAttrName", {Variant(LONG(compDef), VT_I4), Variant(LONG(j), VT_I4)});
    const long type = number("GetEcadEntityDefAttrType", {Variant(LONG(compDef), VT_I4), Variant(LONG(j), VT_I4)});
    if (name == "REFDES" || name == "GATENUMBER") EXPECT_EQ(type, 1) << name;
    // Whatever the attribute, its type has to be a number from 0 to 9.
    EXPECT_GE(type, 0) << name;
    EXPECT_LE(type, 9) << name;
  }
  EXPECT_EQ(number("GetEcadEntityDefAttrType", {Variant(LONG(compDef), VT_I4), Variant(LONG(compAttributes), VT_I4)}), 0);
  EXPECT_EQ(text("GetEcadDesignName", {Variant(LONG(1), VT_I4)}), "AMP");
  EXPECT_EQ(text("GetEcadDesignPageType", {Variant(LONG(1), VT_I4)}), "SCH");
  EXPECT_EQ(text("GetEcadDesignPageName", {Variant(LONG(1), VT_I4)}), "Input");
  // The bill of materials with the default columns, as CSV and as a package.
  Variant ok;
  // The two exports differ in format, in the case of the format's name and in how the columns are
  // left open; both have to fall back to the default columns.
  ASSERT_EQ(Call("ExportVuvBom", {Variant((dir / "bom.csv").string()), Variant("CSV"), Variant(false), Variant("\"\"")}, &ok), S_OK);
  EXPECT_EQ(ok.vt == VT_BOOL && ok.boolVal, true);
  EXPECT_NE(FileBytes(dir / "bom.csv").find("J1"), std::string::npos) << FileBytes(dir / "bom.csv");
  ASSERT_EQ(Call("ExportVuvBom", {Variant((dir / "bom.pdx").string()), Variant("pdx"), Variant(true), Variant("")}, &ok), S_OK);
  EXPECT_EQ(ok.vt == VT_BOOL && ok.boolVal, true);
  // The package has to be a sound ZIP archive; unzip tests every entry without unpacking it.
  EXPECT_EQ(std::system(("unzip -tq '" + (dir / "bom.pdx").string() + "' >/dev/null").c_str()), 0);

  // A plain drawing has no design: empty results and zeros.
  Open(kPlan);
  EXPECT_EQ(number("GetNumEcadEntityDefs", {}), 0);
  EXPECT_EQ(number("GetNumEcadEntities", {Variant("COMPINST")}), 0);
  EXPECT_EQ(text("GetEcadEntityName", {Variant("COMPINST"), Variant(LONG(0), VT_I4)}), "");
  EXPECT_EQ(text("GetEcadDesignName", {Variant(LONG(1), VT_I4)}), "");
}

// The host adds entities by type and name, and the view looks each of them up in the design. The
// list belongs to the loaded document: a load empties it, and outside a design an entity is
// dropped although the call succeeds.
TEST_F(ViewerControl, TheProbeListTakesTheHostsEntitiesOnlyForEcadDesignsAndEmptiesWithEachLoad) {
  const std::string schematic = std::string(NYX_SOURCE_DIR) + "/examples/amp_schematic.json";
  auto count = [this] {
    Variant v;
    EXPECT_EQ(Call("GetNumCrossProbeEntities", {}, &v), S_OK);
    return v.lVal;
  };
  auto entry = [this](const char* name, LONG i) {
    Variant v;
    EXPECT_EQ(Call(name, {Variant(i, VT_I4)}, &v), S_OK);
    return ole::Utf16ToUtf8(v.bstrVal ? v.bstrVal : u"");
  };
  Open(schematic);
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("COMPINST"), Variant("J1")}), S_OK);
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("NET"), Variant("IN")}), S_OK);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(entry("GetCrossProbeEntityType", 1), "NET");
  EXPECT_EQ(entry("GetCrossProbeEntityName", 0), "J1");
  // One below and one above the two entries, 0 and 1.
  for (LONG bad : {-1L, 2L}) EXPECT_EQ(entry("GetCrossProbeEntityType", bad), "") << bad;
  // The view found them in the design: each hit shows its page.
  auto hits = [this] {
    Variant v;
    EXPECT_EQ(Call("GetNumCrossProbeHits", {}, &v), S_OK);
    return v.lVal;
  };
  const LONG found = hits();
  ASSERT_GT(found, 0);
  // A reference to the view's own list, not a copy, so it is used only before the entities are
  // cleared.
  const auto& places = Control().ActiveView()->CrossProbeHits();
  ASSERT_EQ(LONG(places.size()), found);
  // Starts with the last hit and goes back to the first; for each the engine has to show the page
  // that the view recorded for it.
  for (LONG i = found - 1; i >= 0; --i) {
    ASSERT_EQ(Call("ShowCrossProbeHit", {Variant(i, VT_I4)}), S_OK);
    EXPECT_EQ(int(Control().ActiveView()->Engine()->GetPage()), places[size_t(i)].page) << i;
  }
  const UINT shown = Control().ActiveView()->Engine()->GetPage();
  ASSERT_EQ(Call("ShowCrossProbeHit", {Variant(found, VT_I4)}), S_OK);
  // An index past the last hit leaves the page where it is.
  EXPECT_EQ(Control().ActiveView()->Engine()->GetPage(), shown);
  ASSERT_EQ(Call("ClearCrossProbeEntities"), S_OK);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(hits(), 0);

  // The probe of a selection reports type 0 to the host.
  CNyxXView* view = Control().ActiveView();
  ASSERT_NE(view, nullptr);
  // Without access to the entities there is nothing to probe: the answer is false and the host
  // hears nothing.
  EXPECT_FALSE(Control().CrossProbe().Probe(view, nullptr, 0));
  EXPECT_TRUE(Control().CrossProbe().Probe(view, view->EntityAccess(), 0));
  // The only event of the whole test so far: adding, showing and clearing from the host's side
  // fire none, so a host does not get its own calls back.
  EXPECT_EQ(events, std::vector<std::string>{"21 0"});

  // A new load empties the list, even of the same design.
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("COMPINST"), Variant("J1")}), S_OK);
  Open(schematic);
  // The same file as before, so it is the load that empties the list and not a change of document.
  EXPECT_EQ(count(), 0);
  // A plain drawing takes nothing.
  Open(kPlan);
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("COMPINST"), Variant("J1")}), S_OK);
  EXPECT_EQ(count(), 0);
  // Asks the control's own list as well, so the 0 above is not merely an answer withheld from the
  // host.
  EXPECT_EQ(Control().CrossProbe().GetProbeEntities().size(), 0u);
}

TEST_F(ViewerControl, TheModelTreeDumpNamesANodesDisplayModeByItsFirstFlag) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json");
  CDOLVControl* engine = Control().EngineInUse();
  ASSERT_NE(engine, nullptr);
  CPanTreeInfo root;
  // Reads the tree from the engine only to get the id of a node that exists; the mode set below is
  // tied to that one node.
  engine->GetModelTree(&root, 0);
  ASSERT_GT(root.GetSize(), 0);
  const CPanTreeInfo* node = root.GetAt(0);
  ASSERT_NE(node, nullptr);
  // Wireframe and hidden line together: the lower flag names the mode.
  engine->SetDisplayMode(0x4 | 0x8, PAN_EntityRef(node->GetID(), nullptr));
  const fs::path xml = dir / "modes.xml";
  Variant ok;
  ASSERT_EQ(Call("DumpModelTree", {Variant(xml.string())}, &ok), S_OK);
  ASSERT_EQ(BoolResult(ok), VARIANT_TRUE);
  const std::string text = FileBytes(xml);
  // 0x4 stands for wireframe and 0x8 for hidden line. The dump writes one value per node, so it
  // must not join the two names or take the later one.
  EXPECT_NE(text.find("Name=\"DOLV_ATTRIB_DISPLAY_MODE\" Value=\"WIREFRAME\""), std::string::npos) << text;
  EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0);
}
