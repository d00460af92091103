// Editing R13/R14 drawings: deletes of the kinds the editor deletes (inserts
// without attributes, proxies and their neighbours) and the groups of a
// deleted entity; groups changed and renamed; operations that fail half-way leave the edit as it was;
// edits whose process was killed, at every step of a save, are recovered by
// the next editable open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dwg13/writer/editor.h"
#include "dwgacc.h"
#include "edit_fixture.h"

using namespace dwgacc::dwg13;
using namespace dwg13test;
using dwgacc::Handle64;

namespace {

uint64_t handle_of(const CE_Entity& e) { return (uint64_t{e.handle[1]} << 32) | e.handle[0]; }

// Every record of the stream of an open drawing.
std::vector<CE_Entity> records(int drawing) {
  std::vector<CE_Entity> out;
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(drawing, &position) != 1) return out;
  CE_Entity e;
  while (out.size() < 100000 && CE_GetNextEntity(drawing, &e)) out.push_back(e);
  return out;
}

// Record types the editor deletes (the others go with their owners).
bool deletable(int type) {
  return type != CE_ENT_NONE && type != CE_ENT_BLOCK && type != CE_ENT_ENDBLK && type != CE_ENT_ATTRIB &&
         type != CE_ENT_SEQEND && type != CE_ENT_VERTEX && type != 46;
}

CE_Entity new_line(double x) {
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.linetype = -1;
  line.extrusion = {0, 0, 1};
  line.u.line.from = {x, 0, 0};
  line.u.line.to = {x, 10, 0};
  return line;
}

}  // namespace

TEST_F(Dwg13Save, InsertsProxiesAndTheirNeighboursAreDeleted) {
  for (const char* name : {"dwg/example_r13.dwg", "dwg/r14/Leader.dwg"}) {
    const std::string path = copy_of(name, fs::path(name).stem().string());
    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0) << name;
    const std::vector<CE_Entity> before = records(d);
    // The entity in front of each proxy first, then every INSERT (without
    // attributes too) and every proxy.
    std::vector<CE_Entity> doomed;
    for (size_t i = 1; i < before.size(); ++i)
      if (before[i].type == CE_ENT_PROXY && deletable(before[i - 1].type) && before[i - 1].type != CE_ENT_PROXY &&
          before[i - 1].type != CE_ENT_INSERT)
        doomed.push_back(before[i - 1]);
    int plain_inserts = 0, proxies = 0;
    for (const CE_Entity& e : before) {
      if (e.type != CE_ENT_INSERT && e.type != CE_ENT_PROXY) continue;
      doomed.push_back(e);
      plain_inserts += e.type == CE_ENT_INSERT && !e.u.insert.attribs_follow;
      proxies += e.type == CE_ENT_PROXY;
    }
    ASSERT_GT(proxies, 0) << name;
    if (std::string(name) == "dwg/example_r13.dwg") EXPECT_GT(plain_inserts, 0);
    std::set<uint64_t> gone;
    for (const CE_Entity& e : doomed) {
      EXPECT_EQ(CE_DelEntityByHandle(d, e.handle[0], e.handle[1]), 1) << name << " type " << e.type;
      gone.insert(handle_of(e));
    }
    // What the deleted inserts owned goes with them.
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i].type != CE_ENT_INSERT || !before[i].u.insert.attribs_follow) continue;
      for (size_t j = i + 1; j < before.size(); ++j) {
        if (before[j].type != CE_ENT_ATTRIB && before[j].type != CE_ENT_SEQEND) break;
        gone.insert(handle_of(before[j]));
        if (before[j].type == CE_ENT_SEQEND) break;
      }
    }
    ASSERT_EQ(CE_Close(d), 1) << name;
    EXPECT_EQ(check_values(read_bytes(path)), "") << name;

    const int again = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(again, 0) << name;
    std::set<uint64_t> after;
    for (const CE_Entity& e : records(again)) after.insert(handle_of(e));
    CE_Close(again);
    for (const CE_Entity& e : before)
      EXPECT_EQ(after.count(handle_of(e)), gone.count(handle_of(e)) ? 0u : 1u) << name << " " << handle_of(e);
    EXPECT_EQ(after.size(), before.size() - gone.size()) << name;

    std::string independent, original;
    independent_read_both(path, name, independent, original);
    if (independent.empty()) continue;
    // It names proxies by their classes; the other kinds drop by what went.
    const std::map<int, const char*> kinds = {
        {CE_ENT_LINE, "LINE"},       {CE_ENT_ARC, "ARC"},          {CE_ENT_CIRCLE, "CIRCLE"},
        {CE_ENT_TEXT, "TEXT"},       {CE_ENT_MTEXT, "MTEXT"},      {CE_ENT_MLINE, "MLINE"},
        {CE_ENT_TOLERANCE, "TOLERANCE"}, {CE_ENT_LEADER, "LEADER"}, {CE_ENT_LWPOLYLINE, "LWPOLYLINE"},
        {CE_ENT_INSERT, "INSERT"},   {CE_ENT_ATTRIB, "ATTRIB"}};
    for (const auto& [type, kind] : kinds) {
      int removed = 0;
      for (const CE_Entity& e : before) removed += e.type == type && gone.count(handle_of(e));
      EXPECT_EQ(independent_count(independent, kind), independent_count(original, kind) - removed) << name << " " << kind;
    }
  }
}

TEST_F(Dwg13Save, FailedOperationsLeaveTheEditAsItWas) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  const Snapshot before = snapshot(path);
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const uint64_t seed = handseed(d);
  std::vector<CE_Entity> lines;
  for (const CE_Entity& e : records(d))
    if (e.type == CE_ENT_LINE && !e.paper_space) lines.push_back(e);
  ASSERT_GE(lines.size(), 4u);
  // A block with an attribute definition, kept: inserts of it carry an ATTRIB.
  CE_TableEntry block = {};
  std::strcpy(block.u.block.name, "TAGGED");
  block.u.block.flags = 2;
  const int index = CE_NewTableEntry(d, CE_TABLE_BLOCK, block);
  ASSERT_GE(index, 0);
  CE_Entity attdef = {};
  attdef.type = CE_ENT_ATTDEF;
  attdef.linetype = -1;
  attdef.extrusion = {0, 0, 1};
  std::strcpy(attdef.u.attdef.tag, "TAG");
  std::strcpy(attdef.u.attdef.value.text, "value");
  attdef.u.attdef.height = 1;
  ASSERT_EQ(CE_NewEntity(d, attdef, index, nullptr), 1);
  const uint64_t kept_seed = seed + 4;
  CE_Entity insert = {};
  insert.type = CE_ENT_INSERT;
  insert.linetype = -1;
  insert.extrusion = {0, 0, 1};
  insert.u.insert.block = index;
  insert.u.insert.scale_x = insert.u.insert.scale_y = insert.u.insert.scale_z = 1;
  insert.u.insert.attribs_follow = 1;
  CE_TableEntry second = block;
  std::strcpy(second.u.block.name, "SECOND");
  second.u.block.flags = 0;

  // Each operation with its n-th write failing: it answers 0 and leaves
  // nothing behind (no link, version, handle or block it began).
  struct Case {
    const char* what;
    std::function<int()> run;
    int writes;
  };
  const CE_Entity middle = lines[1], last = lines.back();
  const std::vector<Case> cases = {
      {"delete a line between two", [&] { return CE_DelEntityByHandle(d, middle.handle[0], middle.handle[1]); }, 2},
      {"delete the last line", [&] { return CE_DelEntityByHandle(d, last.handle[0], last.handle[1]); }, 2},
      {"insert with an attribute", [&] { return CE_NewEntity(d, insert, -1, nullptr); }, 4},
      {"new block", [&] { return CE_NewTableEntry(d, CE_TABLE_BLOCK, second) >= 0 ? 1 : 0; }, 4},
  };
  for (const Case& c : cases) {
    for (int failing = 1; failing <= c.writes; ++failing) {
      int writes = 0;
      dwg13_store_hook = [&](Handle64) { return ++writes != failing; };
      EXPECT_EQ(c.run(), 0) << c.what << ", write " << failing;
      dwg13_store_hook = nullptr;
      EXPECT_GE(writes, failing) << c.what;
    }
  }
  // The handles the failed operations would have taken are free.
  uint32_t h[2] = {};
  ASSERT_EQ(CE_NewEntity(d, new_line(500), -1, h), 1);
  EXPECT_EQ((uint64_t{h[1]} << 32) | h[0], kept_seed);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  // Every line is still in the stream, the new one behind them; of the
  // blocks begun only the first is there.
  const Snapshot after = snapshot(path);
  ASSERT_EQ(after.entities.size(), before.entities.size() + 1);
  std::map<uint64_t, Seen> by_handle;
  for (const Seen& s : after.entities) by_handle[s.handle] = s;
  for (const Seen& s : before.entities) {
    ASSERT_EQ(by_handle.count(s.handle), 1u) << s.handle;
    EXPECT_TRUE(by_handle[s.handle] == s) << s.handle;
  }
  EXPECT_EQ(by_handle.count(kept_seed), 1u);
  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  EXPECT_EQ(CE_GetNumTableEntries(again, CE_TABLE_BLOCK), index + 1);
  EXPECT_EQ(handseed(again), kept_seed + 1);
  CE_Close(again);

  std::string independent, original;
  independent_read_both(path, "dwg/r14/v.dwg", independent, original);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "LINE"), independent_count(original, "LINE") + 1);
  EXPECT_EQ(independent_count(independent, "INSERT"), independent_count(original, "INSERT"));
}

TEST_F(Dwg13Save, DeletedEntitiesLeaveTheirGroups) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int groups = CE_GetNumTableEntries(d, CE_TABLE_GROUP);
  std::vector<uint32_t> members;
  for (int i = 0; i < 3; ++i) {
    uint32_t h[2] = {};
    ASSERT_EQ(CE_NewEntity(d, new_line(i), -1, h), 1);
    members.insert(members.end(), {h[0], h[1]});
  }
  CE_TableEntry group = {};
  std::strcpy(group.u.group.name, "THREE");
  group.u.group.count = 3;
  group.u.group.handles = members.data();
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, group), groups);
  CE_TableEntry one = group;
  std::strcpy(one.u.group.name, "MIDDLE");
  one.u.group.count = 1;
  one.u.group.handles = &members[2];
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, one), groups + 1);
  // The groups as saved (the drawing's own now), then the middle line
  // deleted: both groups leave it, at once and in the saved drawing.
  ASSERT_EQ(CE_Update(d), 1);
  ASSERT_EQ(CE_DelEntityByHandle(d, members[2], members[3]), 1);
  auto expect_members = [&](int drawing, const char* when) {
    CE_TableEntry got = {};
    ASSERT_EQ(CE_GetTableEntryByIndex(drawing, CE_TABLE_GROUP, groups, &got), 1) << when;
    ASSERT_EQ(got.u.group.count, 2) << when;
    EXPECT_EQ(got.u.group.handles[0], members[0]) << when;
    EXPECT_EQ(got.u.group.handles[2], members[4]) << when;
    ASSERT_EQ(CE_GetTableEntryByIndex(drawing, CE_TABLE_GROUP, groups + 1, &got), 1) << when;
    EXPECT_EQ(got.u.group.count, 0) << when;
  };
  expect_members(d, "while editing");
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  expect_members(d, "saved");
  CE_Close(d);
}

// A stored group and one added since opening, changed: names (in the group
// dictionary too), descriptions and members, while editing and as saved,
// by our reader and by the independent one; flags left as they are listed
// keep the stored unnamed and selectable values.
TEST_F(Dwg13Save, ChangedGroupsAreRenamedInTheirDictionaryAndReadBack) {
  // Each saved drawing with its original, the stored group's name before
  // and its new members, for the independent reader.
  struct Saved {
    std::string path, original, old_name;
    std::vector<uint32_t> members;
  };
  std::vector<Saved> saved_drawings;
  for (const char* name : {"dwg/r14/Leader.dwg", "dwg/example_r13.dwg"}) {
    SCOPED_TRACE(name);
    const std::string path = copy_of(name, fs::path(name).stem().string() + "_groups");
    int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    const int groups = CE_GetNumTableEntries(d, CE_TABLE_GROUP);
    ASSERT_GE(groups, 1);
    CE_TableEntry stored = {};
    ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_GROUP, 0, &stored), 1);
    ASSERT_GE(stored.u.group.count, 2);
    const std::string old_name = stored.u.group.name;
    uint32_t line[2] = {};
    ASSERT_EQ(CE_NewEntity(d, new_line(700), -1, line), 1);
    CE_TableEntry added = {};
    std::strcpy(added.u.group.name, "ADDED");
    added.u.group.count = 1;
    added.u.group.handles = line;
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, added), groups);

    // The stored group: renamed, described, its second member and the new
    // line; the added one: renamed, described, no members.
    const std::vector<uint32_t> members = {stored.u.group.handles[2], stored.u.group.handles[3], line[0], line[1]};
    CE_TableEntry changed = stored;
    std::strcpy(changed.u.group.name, "RENAMED");
    std::strcpy(changed.u.group.description, "two members");
    changed.u.group.count = 2;
    changed.u.group.handles = const_cast<uint32_t*>(members.data());
    ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_GROUP, 0, changed), 1);
    CE_TableEntry emptied = added;
    std::strcpy(emptied.u.group.name, "EMPTIED");
    std::strcpy(emptied.u.group.description, "none left");
    emptied.u.group.flags = 1;
    emptied.u.group.count = 0;
    ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_GROUP, groups, emptied), 1);
    // Another group's name, and a member that is no object, are refused.
    CE_TableEntry clash = emptied;
    std::strcpy(clash.u.group.name, "renamed");
    EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_GROUP, groups, clash), 0);
    uint32_t missing[2] = {0xFFFFFF, 0};
    CE_TableEntry bad = changed;
    bad.u.group.count = 1;
    bad.u.group.handles = missing;
    EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_GROUP, 0, bad), 0);

    auto expect_groups = [&](int drawing, const char* when) {
      EXPECT_EQ(CE_GetNumTableEntries(drawing, CE_TABLE_GROUP), groups + 1) << when;
      CE_TableEntry got = {};
      ASSERT_EQ(CE_GetTableEntryByIndex(drawing, CE_TABLE_GROUP, 0, &got), 1) << when;
      EXPECT_STREQ(got.u.group.name, "RENAMED") << when;
      EXPECT_STREQ(got.u.group.description, "two members") << when;
      EXPECT_EQ(got.u.group.flags, stored.u.group.flags) << when;
      ASSERT_EQ(got.u.group.count, 2) << when;
      EXPECT_EQ(std::vector<uint32_t>(got.u.group.handles, got.u.group.handles + 4), members) << when;
      ASSERT_EQ(CE_GetTableEntryByName(drawing, CE_TABLE_GROUP, "EMPTIED", &got), 1) << when;
      EXPECT_STREQ(got.u.group.description, "none left") << when;
      EXPECT_EQ(got.u.group.count, 0) << when;
      EXPECT_EQ(CE_GetTableEntryByName(drawing, CE_TABLE_GROUP, old_name.c_str(), &got), 0) << when;
      EXPECT_EQ(CE_GetTableEntryByName(drawing, CE_TABLE_GROUP, "ADDED", &got), 0) << when;
    };
    expect_groups(d, "while editing");
    ASSERT_EQ(CE_Close(d), 1);
    EXPECT_EQ(check_values(read_bytes(path)), "");
    d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0);
    expect_groups(d, "saved");
    CE_Close(d);

    saved_drawings.push_back({path, corpus() + "/" + name, old_name, members});
  }

  // One run of the independent reader for the saved drawings and their
  // originals, in turn.
  std::vector<std::string> paths;
  for (const Saved& s : saved_drawings) paths.insert(paths.end(), {fs::absolute(s.path).string(), s.original});
  const std::vector<std::string> answers = independent_read_all(paths);
  if (answers.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  ASSERT_EQ(answers.size(), paths.size());
  auto groups_of = [](const std::string& answer) {
    std::map<std::string, nlohmann::json> out;
    const nlohmann::json found = nlohmann::json::parse(answer.substr(answer.find('{')), nullptr, false);
    if (found.is_discarded() || found["error"] != 0) return out;
    for (const nlohmann::json& g : found["groups"]) out[g["name"].is_string() ? g["name"].get<std::string>() : ""] = g;
    return out;
  };
  for (size_t k = 0; k < saved_drawings.size(); ++k) {
    const Saved& s = saved_drawings[k];
    SCOPED_TRACE(s.path);
    EXPECT_EQ(complaint(answers[2 * k]), complaint(answers[2 * k + 1]));
    std::map<std::string, nlohmann::json> found = groups_of(answers[2 * k]), then = groups_of(answers[2 * k + 1]);
    EXPECT_EQ(found.size(), then.size() + 1);
    EXPECT_FALSE(found.count(s.old_name));
    ASSERT_TRUE(found.count("RENAMED"));
    ASSERT_TRUE(then.count(s.old_name));
    const nlohmann::json& renamed = found["RENAMED"];
    EXPECT_EQ(renamed["description"], "two members");
    EXPECT_EQ(renamed["members"], nlohmann::json::array({s.members[0], s.members[2]}));
    EXPECT_EQ(renamed["unnamed"], then[s.old_name]["unnamed"]);
    EXPECT_EQ(renamed["selectable"], then[s.old_name]["selectable"]);
    ASSERT_TRUE(found.count("EMPTIED"));
    EXPECT_EQ(found["EMPTIED"]["description"], "none left");
    EXPECT_EQ(found["EMPTIED"]["members"], nlohmann::json::array());
    EXPECT_EQ(found["EMPTIED"]["selectable"], 1);
  }
}

TEST_F(Dwg13Save, EditsWhoseProcessWasKilledAreRecoveredByTheNextEditableOpen) {
  // Where the process is killed: after its changes (0: before any save) or
  // at a step of the save; and what the next editable open then finds.
  struct Case {
    int step;
    int recovery;
    bool header_only = false;  // the change: LTSCALE (held in memory until the save), else a new LINE
  };
  const Case cases[] = {
      {0, CE_RECOVERY_ROLLED_BACK},
      {0, CE_RECOVERY_ROLLED_BACK, true},
      {R13_SAVE_WRITTEN, CE_RECOVERY_ROLLED_BACK},
      {R13_SAVE_FLUSHED, CE_RECOVERY_ROLLED_BACK},
      {R13_SAVE_NOTED, CE_RECOVERY_FINISHED},
      {R13_SAVE_RENAMED, CE_RECOVERY_FINISHED},
      {R13_SAVE_REPLACED, CE_RECOVERY_FINISHED},
      {-1, CE_RECOVERY_CLEARED},  // killed right after the open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header_only ? "LTSCALE changed" : "a LINE added");
    const std::string path = copy_of("dwg/r14/v.dwg", "v_" + std::to_string(&c - cases));
    const std::vector<uint8_t> original = read_bytes(path);
    const size_t lines = snapshot(path).entities.size();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
      if (d <= 0) ::_exit(2);
      if (c.step < 0) ::raise(SIGKILL);
      const double scale = 4.0;
      if (c.header_only ? CE_SetHeaderVar(d, "LTSCALE", &scale) != 1 : CE_NewEntity(d, new_line(77), -1, nullptr) != 1)
        ::_exit(3);
      if (c.step == 0) ::raise(SIGKILL);
      dwg13_save_step_hook = [&](int step) {
        if (step == c.step) ::raise(SIGKILL);
        return true;
      };
      CE_Update(d);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.step << " status " << status;
    EXPECT_TRUE(side_files_exist(path)) << c.step;

    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0) << c.step;
    EXPECT_EQ(CE_GetRecovery(d), c.recovery) << c.step;
    const size_t now = stream(d).size();
    ASSERT_EQ(CE_Close(d), 1);
    EXPECT_FALSE(side_files_exist(path)) << c.step;
    if (c.recovery == CE_RECOVERY_FINISHED) {
      EXPECT_EQ(now, lines + 1) << c.step;
      EXPECT_EQ(check_values(read_bytes(path)), "") << c.step;
    } else {
      EXPECT_EQ(read_bytes(path), original) << c.step;
    }
  }

  // An edit that still runs, in another process, keeps the drawing: its
  // files are not touched and the open is refused until it ends.
  const std::string path = copy_of("dwg/r14/v.dwg", "v_live");
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    char go = d > 0 && CE_NewEntity(d, new_line(5), -1, nullptr) == 1 ? 'y' : 'n';
    if (::write(to_parent[1], &go, 1) != 1 || ::read(to_child[0], &go, 1) != 1) ::_exit(2);
    ::_exit(CE_Close(d) == 1 ? 0 : 3);
  }
  char ready = 0;
  ASSERT_EQ(::read(to_parent[0], &ready, 1), 1);
  EXPECT_EQ(ready, 'y');
  EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_TRUE(side_files_exist(path));
  ASSERT_EQ(::write(to_child[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) ::close(fd);
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  EXPECT_EQ(CE_GetRecovery(d), CE_RECOVERY_NONE);
  EXPECT_EQ(stream(d).size(), snapshot(corpus() + "/dwg/r14/v.dwg").entities.size() + 1);
  CE_Close(d);
}

// Texts of MTEXT entities go into the drawing with their formatting codes as
// they are given (which is how the reader gives them out): paragraph breaks,
// non-breaking spaces, backslashes, font changes, stacked fractions of each
// kind and braces, alone and together. Both readers read them back as
// given, and a read, changed and written text keeps every code.
TEST_F(Dwg13Save, MTextFormatCodesAreWrittenAsGivenAndKeptWhenTheTextChanges) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  const std::vector<std::string> texts = {
      "one\\Ptwo", "no\\~break", "back\\\\slash", "{\\fArial|b1;x}", "\\S1/2;", "\\S1^2;", "\\S1#2;",
      "{a{b}c} \\{not a group\\}",
      "{\\fArial|b1;Title}\\P\\S1/2; and \\S3^4; or \\S5#6;\\~\\\\{\\C1;red}"};
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  std::vector<uint32_t> handles;
  for (size_t i = 0; i < texts.size(); ++i) {
    CE_Entity m = {};
    m.type = CE_ENT_MTEXT;
    m.linetype = -1;
    m.extrusion = {0, 0, 1};
    m.u.mtext.insertion = {10.0 * static_cast<double>(i), 5, 0};
    m.u.mtext.height = 2;
    m.u.mtext.reference_width = 40;
    m.u.mtext.attachment = 1;
    m.u.mtext.direction = 1;
    std::string text = texts[i];
    m.u.mtext.text = text.data();
    uint32_t h[2] = {};
    ASSERT_EQ(CE_NewEntity(d, m, -1, h), 1) << texts[i];
    handles.push_back(h[0]);
  }
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  // What each reader reads, by the entities' handles.
  auto ours = [&]() {
    std::vector<std::string> out;
    const int r = CE_Open(path.c_str(), CE_OPEN_READ);
    for (uint32_t h : handles) {
      CE_Entity e = {};
      out.push_back(r > 0 && CE_GetEntityByHandle(r, h, 0, &e) == 1 && e.type == CE_ENT_MTEXT && e.u.mtext.text
                        ? e.u.mtext.text
                        : "(not read)");
    }
    CE_Close(r);
    return out;
  };
  auto theirs = [&]() {
    std::vector<std::string> out;
    const std::string answer = independent_read(fs::absolute(path).string());
    if (answer.empty()) return out;
    const nlohmann::json found = nlohmann::json::parse(answer.substr(answer.find('{')), nullptr, false);
    for (uint32_t h : handles) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%X", h);
      const bool read = !found.is_discarded() && found["mtexts"].contains(hex) && found["mtexts"][hex].is_string();
      out.push_back(read ? found["mtexts"][hex].get<std::string>() : "(not read)");
    }
    return out;
  };
  EXPECT_EQ(ours(), texts);
  const std::vector<std::string> independent = theirs();
  if (!independent.empty()) EXPECT_EQ(independent, texts);

  // Read, one word appended, written back.
  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  std::vector<std::string> changed;
  for (uint32_t h : handles) {
    CE_Entity e = {};
    ASSERT_EQ(CE_GetEntityByHandle(d, h, 0, &e), 1);
    changed.push_back(std::string(e.u.mtext.text) + " X");
    e.u.mtext.text = changed.back().data();
    ASSERT_EQ(CE_SetEntity(d, e), 1) << changed.back();
  }
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  EXPECT_EQ(ours(), changed);
  if (!independent.empty()) EXPECT_EQ(theirs(), changed);
}

TEST_F(Dwg13Save, TextsWrittenBackReadAsTheyWereGiven) {
  const std::string path = copy_of("dwg/example_r13.dwg", "example_r13");
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  // A TEXT with letters of the drawing's code page (1252) beyond ASCII.
  CE_Entity text = {};
  for (const CE_Entity& e : records(d))
    if (e.type == CE_ENT_TEXT) text = e;
  ASSERT_EQ(text.type, CE_ENT_TEXT);
  std::strcpy(text.u.text.text, "Gr\xC3\xB6\xC3\x9F" "e 108\xC2\xB0");
  ASSERT_EQ(CE_SetEntity(d, text), 1);
  // Paragraph breaks, a character of the drawing's code page and a break in
  // a block; each MTEXT written back with only its height changed. A line
  // break of a text given becomes a paragraph break.
  std::map<uint32_t, std::string> texts;
  std::vector<CE_Entity> mtexts;
  auto take = [&](const CE_Entity& e) {
    if (e.type != CE_ENT_MTEXT || !e.u.mtext.text) return;
    texts[e.handle[0]] = e.u.mtext.text;
    mtexts.push_back(e);
  };
  for (const CE_Entity& e : records(d)) take(e);
  CE_Entity e;
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_BLOCK); ++i)
    if (CE_FindBlockByIndex(d, i))
      while (CE_GetNextEntity(d, &e) && e.type != CE_ENT_ENDBLK) take(e);
  for (const char* expected : {"Teksto granda nur por testi.\\PAlia linio.\\PAlia pli.", "108\xC2\xB0", "xx\\Pxx"}) {
    bool found = false;
    for (const auto& [h, text] : texts) found = found || text == expected;
    EXPECT_TRUE(found) << expected;
  }
  ASSERT_GE(mtexts.size(), 3u);
  const uint32_t replaced = mtexts.back().handle[0];
  char plain[] = "one\ntwo";
  for (CE_Entity m : mtexts) {
    // The record's text pointed into the drawing's memory until the next
    // read: it was copied when read.
    std::string text = texts[m.handle[0]];
    m.u.mtext.text = text.data();
    m.u.mtext.height *= 2;
    if (m.handle[0] == replaced) m.u.mtext.text = plain;
    EXPECT_EQ(CE_SetEntity(d, m), 1) << std::hex << m.handle[0];
  }
  texts[replaced] = "one\\Ptwo";
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  for (const CE_Entity& m : mtexts) {
    CE_Entity got;
    ASSERT_EQ(CE_GetEntityByHandle(d, m.handle[0], m.handle[1], &got), 1);
    EXPECT_STREQ(got.u.mtext.text, texts[m.handle[0]].c_str()) << std::hex << m.handle[0];
    EXPECT_EQ(got.u.mtext.height, m.u.mtext.height * 2);
  }
  CE_Entity got;
  ASSERT_EQ(CE_GetEntityByHandle(d, text.handle[0], text.handle[1], &got), 1);
  EXPECT_STREQ(got.u.text.text, text.u.text.text);
  CE_Close(d);
  std::string independent, original;
  independent_read_both(path, "dwg/example_r13.dwg", independent, original);
  if (!independent.empty()) EXPECT_EQ(independent_count(independent, "MTEXT"), independent_count(original, "MTEXT"));
}
