// Marking shared files in a setup log, read back with an independent
// compound-file reader.
#include <gtest/gtest.h>

#include <ole/com.h>
#include <setuplog.h>

#include <cstdio>
#include <filesystem>

#include "pdmsetup.h"
#include "shell.h"

namespace fs = std::filesystem;

namespace {

// A log with the features <Data>\Core\Bin (with a file log holding one
// other file) and <Data>\Docs (without one).
void MakeLog(const std::string& file) {
  const std::u16string wide(file.begin(), file.end());
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
  {
    setuplog::Feature top(root);
    setuplog::Feature data = top.AddChild("<Data>");
    setuplog::Feature bin = data.AddChild("Core").AddChild("Bin");
    data.AddChild("Docs");
    setuplog::OperationLog log = bin.Log("OPTYPE_FILE", true);
    ASSERT_TRUE(log.Store({std::string("/opt/pdm/bin/"), std::string("tool"), false, false, false, false}));
  }
  root->Release();
}

}  // namespace

TEST(SetupLog, ASharedFileKeepsOneFolderRowMarkedShared) {
  const std::string file = fs::absolute("setup_log.cfb").string();
  MakeLog(file);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(LogAddSharedFile(file.c_str(), "Core\\Bin", "/opt/pdm/bin/libpdm.so"), -1);
  const std::string rows = Shell(
      "/usr/bin/python3 -c \"import olefile,json,sys\n"
      "o=olefile.OleFileIO(sys.argv[1]); j=json.loads(o.openstream(['<Data>','Core','Bin','OPTYPE_FILE']).read())\n"
      "c=j['columns']\n"
      "for r in j['records']: print(r[c.index('PATH')]+'|'+r[c.index('FILE NAME')]+'|'+str(r[c.index('SHARED')]))\n"
      "\" '" + file + "'");
  EXPECT_EQ(rows,
            "/opt/pdm/bin/|tool|False\n"
            "/opt/pdm/bin/||True\n"
            "/opt/pdm/bin/|libpdm.so|True");
  // A folder row that exists already only gains its mark; paths compare
  // ignoring case.
  EXPECT_EQ(LogAddSharedFile(file.c_str(), "Core\\Bin", "/OPT/pdm/bin/tool"), -1);
  EXPECT_EQ(Shell("/usr/bin/python3 -c \"import olefile,json,sys\n"
                  "o=olefile.OleFileIO(sys.argv[1]); j=json.loads(o.openstream(['<Data>','Core','Bin','OPTYPE_FILE']).read())\n"
                  "print(len(j['records']), j['records'][0][2])\" '" + file + "'"),
            "3 True");
}

TEST(SetupLog, MissingFeaturesLogsAndFilesAnswerFalse) {
  const std::string file = fs::absolute("setup_log2.cfb").string();
  MakeLog(file);
  EXPECT_EQ(LogAddSharedFile(file.c_str(), "Core\\Nope", "/opt/x/a.so"), 0);
  EXPECT_EQ(LogAddSharedFile(file.c_str(), "core\\bin", "/opt/x/a.so"), 0);  // names compare with case
  EXPECT_EQ(LogAddSharedFile(file.c_str(), "Docs", "/opt/x/a.so"), 0);       // no file log
  EXPECT_EQ(LogAddSharedFile("/nonexistent/log.cfb", "Core\\Bin", "/opt/x/a.so"), 0);
}
