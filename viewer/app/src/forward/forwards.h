// Command lines that other runs of the program hand to the running instance:
// gathered whole over one DDE conversation, run as one block in the folder
// of the run that sent them, their outcome and report lines handed back.
// Internal to the application.
#pragma once

#include <NyxApp.h>

#include <list>
#include <set>
#include <string>
#include <vector>

// The items of a forwarding conversation. The forwarding run pokes Begin
// (its working folder), then sends the commands (executes are script text;
// a poke of Words is one command's words, each ending in a zero byte, read
// as they are), then pokes End. It then requests State, with the offset of
// the output it has, until the state is "done": the instance runs the
// command line only once that first request came, so a run that gave up
// before it never has its commands run.
namespace nyxforward {
constexpr const char* kBegin = "NyxForwardBegin";
constexpr const char* kWords = "NyxForwardWords";
constexpr const char* kEnd = "NyxForwardEnd";
constexpr const char* kState = "NyxForwardState";

// The words of a Words poke, and back.
std::string JoinWords(const std::vector<CString>& words);
std::vector<CString> SplitWords(const char* data, size_t size);

// A State answer: "<state> <status> <total>\n" and the output from the
// asked offset; each output line begins with "L " (a report line) or "E "
// (an error).
struct StateAnswer {
  CString state;  // "gathering", "waiting", "running", "done" or "unknown"
  int status = 0;
  size_t total = 0;
  std::string output;
};
bool ParseState(const std::string& answer, StateAnswer* out);
}  // namespace nyxforward

class CNyxForwards {
 public:
  // ---- the DDE side, from the instance's callback
  bool Begin(HCONV conversation, const CString& folder);
  bool IsGathering(HCONV conversation) const;
  // One command text (split at ";" as the queue splits) or one command's words.
  void AddText(HCONV conversation, const CString& text);
  void AddWords(HCONV conversation, std::vector<CString> words);
  bool End(HCONV conversation);
  std::string State(HCONV conversation, size_t from);
  void Disconnected(HCONV conversation);

  // ---- the queue side
  // A forwarded command line is not done yet, or its outcome not fetched.
  bool Pending() const { return !m_batches.empty(); }
  // Moves the next command line whose run waits for it into the queue and
  // enters its folder; false when none is ready.
  bool StartNext(CNyxApp& app);
  int Running() const { return m_running; }
  // A failure of a command of the running command line (the rule of the
  // exit status: a file that did not open stays the cause).
  void NoteFailure(int status);
  // The running command line ends: its last command ran, or a QUIT of it
  // ended it (its other commands are taken out of the queue).
  void EndRunning(CNyxApp& app, bool quit);
  // The documents open when the running command line started are other
  // runs': its commands do not act on them, unless it opens one itself.
  bool IsOthers(const CDocument* doc) const { return m_running && doc && m_others.count(doc) > 0; }
  void Adopt(const CDocument* doc) { m_others.erase(doc); }

 private:
  struct Command {
    CString text;
    std::vector<CString> words;
  };
  enum class Phase { Gathering, Waiting, Ready, Running, Done };
  struct Batch {
    int id = 0;
    HCONV conversation = nullptr;
    CString folder;
    std::vector<Command> commands;
    Phase phase = Phase::Gathering;
    int status = 0;
    std::string output;
  };
  Batch* Find(HCONV conversation);
  const Batch* Find(HCONV conversation) const;
  Batch* FindId(int id);

  std::list<Batch> m_batches;
  int m_nextId = 1;
  int m_running = 0;
  std::string m_savedFolder;
  std::set<const CDocument*> m_others;
};
