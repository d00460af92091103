// Script files: their lines join the queue, between BREAK commands.
#include <NyxApp.h>
#include <baseio.h>

int CNyxApp::RunScriptFile(LPCSTR path, NyxCmdSource source) {
  int fd = 0;
  if (!PanOpenFile(path, &fd, PAN_OPEN_READ)) return 0;
  QueueScriptCommands("BREAK ON", nullptr, TRUE, source);
  char line[1024];
  bool first = true;
  while (PanGets(line, sizeof line, fd)) {
    const char* text = line;
    // Editors may start a UTF-8 file with a byte-order mark; it is no part
    // of the first command.
    if (first && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
      text += 3;
    first = false;
    QueueScriptCommands(text, nullptr, TRUE, source);
  }
  QueueScriptCommands(m_nBreak ? "BREAK ON" : "BREAK OFF", nullptr, TRUE, source);
  PanCloseFile(fd);
  return 1;
}
