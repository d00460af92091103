// The forwarded command lines the running instance holds: gathering, the
// block each runs as, its folder, its status and its report lines.
#include "forwards.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>

namespace nyxforward {

// Each word is followed by its own zero byte, the last one too, so empty words survive: "a", ""
// and "b" give the five bytes a, 0, 0, b, 0, which SplitWords turns back into the same three.
std::string JoinWords(const std::vector<CString>& words) {
  std::string out;
  for (const CString& w : words) {
    out.append((LPCSTR)w, (size_t)w.GetLength());
    out += '\0';
  }
  return out;
}

// A word is taken only when its zero byte is met, so bytes after the last zero yield no word and
// empty input gives an empty list.
std::vector<CString> SplitWords(const char* data, size_t size) {
  std::vector<CString> words;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i]) continue;
    words.emplace_back(data + start, (int)(i - start));
    start = i + 1;
  }
  return words;
}

// Reads what State writes: "running 0 5\nL ok\n" gives state running, status 0, total 5 and the
// five bytes after the first line end. On false, out is left untouched.
bool ParseState(const std::string& answer, StateAnswer* out) {
  size_t eol = answer.find('\n');
  if (eol == std::string::npos) return false;
  char state[16] = {};
  int status = 0;
  unsigned long long total = 0;
  if (std::sscanf(answer.substr(0, eol).c_str(), "%15s %d %llu", state, &status, &total) != 3) return false;
  out->state = state;
  out->status = status;
  out->total = (size_t)total;
  out->output = answer.substr(eol + 1);
  return true;
}

}  // namespace nyxforward

namespace {

// What one answer hands back at most, and what a command line's report
// keeps at most: the rest is told as cut.
constexpr size_t kAnswerChunk = 48 * 1024;
constexpr size_t kOutputLimit = 4 * 1024 * 1024;

// The names are indexed by the order of Phase, so a phase added or moved there must be matched
// here. Waiting and Ready both read "waiting", which keeps the step between them from the asking
// run.
const char* PhaseName(int phase) {
  static const char* const names[] = {"gathering", "waiting", "waiting", "running", "done"};
  return phase >= 0 && phase < 5 ? names[phase] : "unknown";
}

}  // namespace

CNyxForwards::Batch* CNyxForwards::Find(HCONV conversation) {
  for (Batch& b : m_batches)
    if (b.conversation == conversation) return &b;
  return nullptr;
}

const CNyxForwards::Batch* CNyxForwards::Find(HCONV conversation) const {
  for (const Batch& b : m_batches)
    if (b.conversation == conversation) return &b;
  return nullptr;
}

// The running batch is looked up by id because its conversation may already have been cleared by
// Disconnected.
CNyxForwards::Batch* CNyxForwards::FindId(int id) {
  for (Batch& b : m_batches)
    if (b.id == id) return &b;
  return nullptr;
}

bool CNyxForwards::Begin(HCONV conversation, const CString& folder) {
  // A null conversation is refused because null marks a batch whose run has gone, and a
  // conversation can hold only one batch at a time.
  if (!conversation || Find(conversation)) return false;
  Batch b;
  b.id = m_nextId++;
  b.conversation = conversation;
  b.folder = folder;
  m_batches.push_back(std::move(b));
  return true;
}

bool CNyxForwards::IsGathering(HCONV conversation) const {
  const Batch* b = Find(conversation);
  return b && b->phase == Phase::Gathering;
}

void CNyxForwards::AddText(HCONV conversation, const CString& text) {
  Batch* b = Find(conversation);
  if (!b || b->phase != Phase::Gathering) return;
  for (const std::string& piece : NyxSplitCommands(text)) b->commands.push_back(Command{piece.c_str(), {}});
}

void CNyxForwards::AddWords(HCONV conversation, std::vector<CString> words) {
  Batch* b = Find(conversation);
  if (!b || b->phase != Phase::Gathering || words.empty()) return;
  // Braced initialisers are evaluated left to right, so the shown text is built before the words
  // are moved away.
  b->commands.push_back(Command{NyxShownWords(words), std::move(words)});
}

bool CNyxForwards::End(HCONV conversation) {
  Batch* b = Find(conversation);
  if (!b || b->phase != Phase::Gathering) return false;
  b->phase = Phase::Waiting;
  return true;
}

std::string CNyxForwards::State(HCONV conversation, size_t from) {
  Batch* b = Find(conversation);
  // The first question after the end tells that the run still waits.
  if (b && b->phase == Phase::Waiting) b->phase = Phase::Ready;
  std::string out;
  size_t total = b ? b->output.size() : 0;
  char head[64];
  std::snprintf(head, sizeof head, "%s %d %zu\n", b ? PhaseName((int)b->phase) : "unknown", b ? b->status : 0,
                total);
  out = head;
  // A long report takes several requests: with 100000 bytes held, an offset of 50000 returns 49152
  // bytes, and the next request, from 99152, returns the last 848. An offset at or past the total
  // returns the first line alone.
  if (b && from < total) out += b->output.substr(from, kAnswerChunk);
  return out;
}

void CNyxForwards::Disconnected(HCONV conversation) {
  Batch* b = Find(conversation);
  if (!b) return;
  if (b->phase == Phase::Running) {
    // Its commands are in the queue: they run to their end, and nobody
    // fetches the outcome.
    b->conversation = nullptr;
    return;
  }
  // Only a batch that was complete but not yet started is reported as dropped; one still gathering
  // or already done goes silently.
  if (b->phase != Phase::Done && b->phase != Phase::Gathering)
    CNyxApp::Report("forward: the run that handed over command line %d went before it ran; it is dropped", b->id);
  m_batches.remove_if([&](const Batch& x) { return &x == b; });
}

// Runs one batch at a time, the earliest begun among those that are Ready. True means a batch was
// taken, even if it ended at once because its folder could not be entered or it had no commands.
bool CNyxForwards::StartNext(CNyxApp& app) {
  if (m_running) return false;
  Batch* next = nullptr;
  for (Batch& b : m_batches)
    if (b.phase == Phase::Ready) {
      next = &b;
      break;
    }
  if (!next) return false;
  next->phase = Phase::Running;
  m_running = next->id;
  m_others.clear();
  for (POSITION t = app.GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* kind = app.GetNextDocTemplate(t);
    for (POSITION d = kind->GetFirstDocPosition(); d;) m_others.insert(kind->GetNextDoc(d));
  }
  // The present folder must be read before the change below; if it cannot be read, the name stays
  // empty and EndRunning does not try to go back.
  char here[PATH_MAX] = {};
  m_savedFolder = ::getcwd(here, sizeof here) ? here : "";
  CNyxApp::Report("forward: running command line %d (%d command%s) in %s", next->id, (int)next->commands.size(),
                  next->commands.size() == 1 ? "" : "s", (LPCSTR)next->folder);
  int id = next->id;
  // The capture holds the id, not a pointer, so a batch that has gone is simply not found. The
  // limit is tested before a line is added, so the output can pass it by that line and the closing
  // note, which is therefore written once.
  CNyxApp::SetReportCapture([this, id](bool error, const char* line) {
    Batch* b = FindId(id);
    if (!b || b->output.size() >= kOutputLimit) return;
    b->output += error ? "E " : "L ";
    b->output += line;
    b->output += '\n';
    if (b->output.size() >= kOutputLimit) b->output += "E the report of this command line is cut here\n";
  });
  if (!next->folder.IsEmpty() && ::chdir(next->folder) != 0) {
    CNyxApp::ReportError("the folder %s of the run that handed over its command line cannot be entered: %s",
                         (LPCSTR)next->folder, std::strerror(errno));
    // This works only because m_running is already set; EndRunning then clears it, so the status
    // has to be noted first.
    NoteFailure(CNyxApp::kExitForwardFailed);
    EndRunning(app, false);
    return true;
  }
  if (next->commands.empty()) {
    EndRunning(app, false);
    return true;
  }
  for (size_t i = 0; i < next->commands.size(); ++i) {
    auto* cmd = new (std::nothrow) CNyxApp::CNyxScriptCmd;
    if (!cmd) break;
    cmd->m_strText = next->commands[i].text;
    cmd->m_words = next->commands[i].words;
    cmd->m_source = NyxCmdSource::Dde;
    cmd->m_nForward = id;
    // Only the last command carries the end mark, so the batch counts as running until that one is
    // through.
    cmd->m_bEndsForward = i + 1 == next->commands.size();
    app.QueueForwardCommand(cmd);
  }
  next->commands.clear();
  return true;
}

void CNyxForwards::NoteFailure(int status) {
  Batch* b = m_running ? FindId(m_running) : nullptr;
  if (!b) return;
  // A bad argument status is not replaced by the general command failure; otherwise the latest
  // failure wins.
  if (b->status == CNyxApp::kExitBadArgument && status == CNyxApp::kExitCommandFailed) return;
  b->status = status;
}

void CNyxForwards::EndRunning(CNyxApp& app, bool quit) {
  Batch* b = m_running ? FindId(m_running) : nullptr;
  int id = m_running;
  // The running state and the capture are cleared first, so the reports below do not go into the
  // batch's output.
  m_running = 0;
  m_others.clear();
  CNyxApp::SetReportCapture(nullptr);
  if (quit) app.DropForwardCommands(id);
  if (!m_savedFolder.empty() && ::chdir(m_savedFolder.c_str()) != 0)
    CNyxApp::ReportError("cannot go back to the folder %s: %s", m_savedFolder.c_str(), std::strerror(errno));
  m_savedFolder.clear();
  if (!b) return;
  CNyxApp::Report("forward: command line %d has run (status %d)", id, b->status);
  // A batch whose conversation still stands is kept as Done so that State can hand out its output;
  // Disconnected removes it, and Pending stays true until then.
  b->phase = Phase::Done;
  // Nobody waits for what a run that went would have fetched.
  if (!b->conversation) m_batches.remove_if([&](const Batch& x) { return &x == b; });
}
