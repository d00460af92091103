// What markup mode asks of the document-management layer about a document
// and its markup files. The program installs one object for the run (made
// over its document-management integration); without one every document is
// a plain file and nothing is asked.
#pragma once

#include <NyxMarkupFile.h>

#include <vector>

class IMarkupDMS {
 public:
  virtual ~IMarkupDMS() = default;

  // The document's file record is a plain file: its library is never asked.
  virtual BOOL IsPlainDocument(const CObject* docRecord) = 0;
  // The library the document belongs to (a markup stored as a new document
  // goes to it).
  virtual CString GetLibraryName(const CObject* docRecord) = 0;
  // A document-information item of the document (item 11 with
  // "ENTER_MARKUP") or of a markup (item 27); text in, the answer out.
  virtual int GetDocInfoString(const CObject* docRecord, int item, CString& text) = 0;
  virtual int GetMarkupInfoString(const CNyxMarkupFile& file, int item, CString& text) = 0;
  // The library chooses the document's markups: 0 when it chose (new
  // records appended to files, the caller owns them), 2 when the program's
  // own file dialog is wanted, anything else when nothing was chosen.
  virtual int SelectMarkupFiles(const CObject* docRecord, std::vector<CNyxMarkupFile*>& files) = 0;
  // A local copy of the file: 0 when there is one (the record's local path
  // names it), non-zero otherwise.
  virtual int OpenMarkupFile(CNyxMarkupFile& file) = 0;
  // Hands the file back to its library.
  virtual void CloseMarkupFile(const CNyxMarkupFile& file) = 0;
  // Non-zero when the library allows the action ("MP_ACTION_EDITMARKUP",
  // "MP_ACTION_SAVENEWMARKUP", "MP_ACTION_SAVEEXISTINGMARKUP") on the file.
  virtual BOOL IsActionAllowed(const CObject* docRecord, const CNyxMarkupFile& file, LPCSTR action) = 0;
  // Checks the saved file in: 0 done, 2 keep a local copy instead, anything
  // else failed.
  virtual int CheckInMarkupFile(CNyxMarkupFile& file) = 0;

  // A link's data file. The library's browser: 0 when the user chose a
  // document (the record then names it: its library, its reference in the
  // path, not plain), anything else when the library has none to offer or
  // nothing was chosen. Its local copy is fetched with OpenMarkupFile.
  virtual int BrowseLinkFile(const CObject* docRecord, CNyxMarkupFile& file) = 0;
  // The title the library gives the file; empty for a plain file.
  virtual CString GetFileTitle(const CNyxMarkupFile& file) = 0;
  // The path the library shows for the file; empty for a plain file or
  // when the library does not answer.
  virtual CString GetFilePath(const CNyxMarkupFile& file) = 0;
};

// The program's object; never null (without one: plain files only). The
// caller keeps the object alive while it is set.
IMarkupDMS* MarkupGetDMS();
void MarkupSetDMS(IMarkupDMS* dms);
