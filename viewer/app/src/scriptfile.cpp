// Script files: their lines join the queue, between BREAK commands.
#include <NyxApp.h>
#include <baseio.h>

int CNyxApp::RunScriptFile(LPCSTR path, NyxCmdSource source) {
  int fd = 0;
  if (!PanOpenFile(path, &fd, PAN_OPEN_READ)) return 0;
  QueueScriptCommands("BREAK ON", nullptr, TRUE, source);
  char line[1024];
  while (PanGets(line, sizeof line, fd)) QueueScriptCommands(line, nullptr, TRUE, source);
  QueueScriptCommands(m_nBreak ? "BREAK ON" : "BREAK OFF", nullptr, TRUE, source);
  PanCloseFile(fd);
  return 1;
}
