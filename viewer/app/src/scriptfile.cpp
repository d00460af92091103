// Script files: their lines join the queue, between BREAK commands.
#include <NyxApp.h>
#include <baseio.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// One whole line of any length, its line end included; false at the end.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char chunk[1024];
  while (PanGets(chunk, sizeof chunk, fd)) {
    *line += chunk;
    if (!line->empty() && line->back() == '\n') return true;
  }
  return !line->empty();
}

}  // namespace

std::pair<CString, CString> NyxScriptFolders(LPCSTR path) {
  char full[PATH_MAX] = {}, here[PATH_MAX] = {};
  if (!path || !::realpath(path, full) || !::getcwd(here, sizeof here)) return {};
  std::string folder = full;
  folder = folder.substr(0, std::max<size_t>(1, folder.rfind('/')));
  if (folder == here) return {};
  return {folder.c_str(), here};
}

int CNyxApp::RunScriptFile(LPCSTR path, NyxCmdSource source) {
  int fd = 0;
  if (!PanOpenFile(path, &fd, PAN_OPEN_READ)) return 0;
  QueueScriptCommands("BREAK ON", nullptr, TRUE, source);
  // A script's relative paths name files beside it: its lines run in its
  // folder, and the folder of before comes back after them.
  auto [folder, back] = NyxScriptFolders(path);
  if (!folder.IsEmpty()) QueueScriptWords({"CHDIR", folder}, nullptr, TRUE, source);
  std::string line;
  int number = 0;
  while (ReadLine(fd, &line)) {
    const char* text = line.c_str();
    // Editors may start a UTF-8 file with a byte-order mark; it is no part
    // of the first command.
    if (number == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) text += 3;
    // A line longer than a command can be reaches the interpreter whole, so
    // that it is refused as one command instead of running in pieces.
    QueueScriptCommands(text, nullptr, TRUE, source, ++number);
  }
  auto restores = [this] { static_cast<CNyxScriptCmd*>(m_scriptQueue.GetTail())->m_bRestores = true; };
  if (!back.IsEmpty()) QueueScriptWords({"CHDIR", back}, nullptr, TRUE, source), restores();
  QueueScriptCommands(m_nBreak ? "BREAK ON" : "BREAK OFF", nullptr, TRUE, source);
  restores();
  PanCloseFile(fd);
  return 1;
}
