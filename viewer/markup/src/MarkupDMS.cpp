// The document-management object of markup mode, and the plain-file one
// that answers while the program has installed none.
#include <MarkupDMS.h>

namespace {

// Without document management every document is a plain file: nothing is
// chosen by a library, every action is allowed, nothing can be checked in, no
// browser is offered and no file has a library's title or path.
class CPlainMarkupDMS : public IMarkupDMS {
 public:
  BOOL IsPlainDocument(const CObject*) override { return TRUE; }
  CString GetLibraryName(const CObject*) override { return CString(); }
  int GetDocInfoString(const CObject*, int, CString&) override { return 0; }
  int GetMarkupInfoString(const CNyxMarkupFile&, int, CString&) override { return 0; }
  int SelectMarkupFiles(const CObject*, std::vector<CNyxMarkupFile*>&) override { return 2; }
  int OpenMarkupFile(CNyxMarkupFile&) override { return 0; }
  void CloseMarkupFile(const CNyxMarkupFile&) override {}
  BOOL IsActionAllowed(const CObject*, const CNyxMarkupFile&, LPCSTR) override { return TRUE; }
  int CheckInMarkupFile(CNyxMarkupFile&) override { return 1; }
  int BrowseLinkFile(const CObject*, CNyxMarkupFile&) override { return 2; }
  CString GetFileTitle(const CNyxMarkupFile&) override { return CString(); }
  CString GetFilePath(const CNyxMarkupFile&) override { return CString(); }
};

CPlainMarkupDMS g_plain;
IMarkupDMS* g_dms = nullptr;

}  // namespace

IMarkupDMS* MarkupGetDMS() { return g_dms ? g_dms : &g_plain; }

void MarkupSetDMS(IMarkupDMS* dms) { g_dms = dms; }
