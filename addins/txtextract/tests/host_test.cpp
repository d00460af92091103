// The python host: the shared library loaded by ctypes extracts the text of a
// JSON document, a drawing and a markup file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <notelib.h>

namespace fs = std::filesystem;

namespace {

// Runs the python host as a separate process over three documents generated here, then compares
// its text files and its standard output byte by byte. A second run on a file nothing reads checks
// the exit status and that no output remains. ReadAll opens files in binary so that CR LF pairs
// survive the comparison; a missing file reads as empty text.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A markup file with one text, made by the markup control.
bool MakeMarkupFile(const fs::path& file, const char* text) {
  if (!LoadMarkupControl()) return false;
  HWND ctl = CreateMarkupCtl(nullptr, 0, 0, 100, 100);
  if (!ctl) return false;
  auto send = [&](UINT m, WPARAM w, const void* l) { return ::SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l)); };
  MRK_CtlEntity e{};
  e.nKind = MRK_KIND_TEXT;
  e.textPos = {5, 6, 0};
  e.pszText = MrkStrDup(text);
  // The chain stops at the first failing message, while the text and the window are released
  // either way.
  bool ok = send(MRK_CTLM_NEWMARKUP, 0, nullptr) && send(MRK_CTLM_ADDENTITY, 0, &e) &&
            send(MRK_CTLM_SAVEMARKUP, 0, file.c_str());
  MrkFree(e.pszText);
  ::DestroyWindow(ctl);
  return ok;
}

}  // namespace

TEST(TxtExtractHost, PythonHostExtractsADocumentADrawingAndAMarkupFile) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // An instrumented library needs its sanitizer runtime loaded before everything else in a python
  // that was not built with it, so without a runtime to preload the test cannot run.
  if (TXTEXTRACT_SANITIZED && !*TXTEXTRACT_PRELOAD)
    GTEST_SKIP() << "the sanitizer runtime a python host would need is not found";
  fs::path dir = fs::current_path() / "host";
  // Clears what an earlier run left, so that old output files cannot satisfy the checks.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // host starts.
  std::ofstream(dir / "doc.json") << R"({"kind":"vector","pages":[{"width":100,"height":100,"entities":[)"
                                     R"({"type":"text","at":[10,40],"height":2,"text":"Hosted text"}]}]})";
  std::ofstream(dir / "drawing.dxf") << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1.0\n20\n2.0\n30\n0.0\n"
                                        "40\n2.5\n1\nDrawing note\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(MakeMarkupFile(dir / "doc.mrk", "Markup remark")) << MrkGetLastFileError();
  std::ofstream(dir / "unknown.xyz") << "nothing reads this";

  // Leak detection is off because python's own allocations at exit could be reported and change
  // the exit status.
  std::string cmd = std::string("env ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD=") + TXTEXTRACT_PRELOAD + " /usr/bin/python3 " + NYX_SOURCE_DIR +
                    "/addins/txtextract/host/txtextract_host.py " + TXTEXTRACT_LIBRARY;
  // The host takes pairs of input and output paths, so one process extracts all three documents in
  // turn.
  for (const char* name : {"doc.json", "drawing.dxf", "doc.mrk"})
    cmd += " " + (dir / name).string() + " " + (dir / (std::string(name) + ".txt")).string();
  int rc = std::system((cmd + " > " + (dir / "sink.txt").string() + " 2> " + (dir / "err.txt").string()).c_str());
  ASSERT_EQ(rc, 0) << ReadAll(dir / "err.txt");
  // A text with a position starts with a line break, even the first one of the file.
  EXPECT_EQ(ReadAll(dir / "doc.json.txt"), "\r\nHosted text");
  EXPECT_EQ(ReadAll(dir / "drawing.dxf.txt"), "\r\nDrawing note");
  EXPECT_EQ(ReadAll(dir / "doc.mrk.txt"), "\r\nMarkup remark");
  // The sink saw the same text with bare line feeds, one document a line.
  EXPECT_EQ(ReadAll(dir / "sink.txt"), "\"\\nHosted text\"\n\"\\nDrawing note\"\n\"\\nMarkup remark\"\n");

  // A document nothing reads: status 1, no text file left behind.
  cmd = std::string("env ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD=") + TXTEXTRACT_PRELOAD + " /usr/bin/python3 " + NYX_SOURCE_DIR +
        "/addins/txtextract/host/txtextract_host.py " + TXTEXTRACT_LIBRARY + " " + (dir / "unknown.xyz").string() +
        " " + (dir / "unknown.txt").string() + " > /dev/null 2>&1";
  rc = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked before it is
  // compared with 1.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc;
  EXPECT_FALSE(fs::exists(dir / "unknown.txt"));
}
