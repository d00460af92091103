// Command definitions of the toolbars: definition records, ordered lists of
// them, the shared toolbar image table, the toolbar menu buttons and the
// command catalogue with its eleven categories.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

// Where a definition's image comes from.
class CNyxBmpSrc : public CObject {
  DECLARE_DYNAMIC(CNyxBmpSrc)
 public:
  enum { kNone = 0, kBitmap = 1 };
  CNyxBmpSrc() = default;
  // Image n of a bitmap resource, width pixels wide.
  CNyxBmpSrc(int bitmap, int image, int width) : m_nKind(kBitmap), m_nBitmap(bitmap), m_nWidth(width), m_nImage(image) {}
  CNyxBmpSrc(const CNyxBmpSrc& o) : CObject() { *this = o; }
  CNyxBmpSrc& operator=(const CNyxBmpSrc& o);

  int m_nKind = kNone;
  int m_nBitmap = 0;     // bitmap resource id
  CString m_strText;     // always empty
  CString m_strFile;     // image file; plug-in markup entities only
  int m_nWidth = -1;     // image width in pixels, -1 when unset
  int m_nImage = 0;      // image number within the bitmap
  int m_nReserved1 = 0;
  int m_nReserved2 = 0;
};

// The control part of a definition (toolbar buttons and combo boxes).
class CNyxCtl : public CObject {
  DECLARE_DYNAMIC(CNyxCtl)
 public:
  CNyxCtl() = default;
  CNyxCtl(int width, int height, LPCSTR className, LPCSTR defaultText, DWORD style)
      : m_nWidth(width), m_nHeight(height), m_strClass(className), m_strDefault(defaultText), m_dwStyle(style) {}
  CNyxCtl(const CNyxCtl& o) : CObject() { *this = o; }
  CNyxCtl& operator=(const CNyxCtl& o);

  int m_nWidth = 0;
  int m_nHeight = 0;
  CString m_strClass;    // "CObjBitmapButton" for buttons; empty without control part
  CString m_strDefault;  // default text
  DWORD m_dwStyle = 0;
  CString m_strExtra;
};

// Two description texts: the caption key of a combo, the key of a PDF command.
class CNyxDocSrc : public CObject {
  DECLARE_DYNAMIC(CNyxDocSrc)
 public:
  CNyxDocSrc() = default;
  CNyxDocSrc(LPCSTR text1, LPCSTR text2) : m_strText1(text1), m_strText2(text2) {}
  CNyxDocSrc(const CNyxDocSrc& o) : CObject() { *this = o; }
  CNyxDocSrc& operator=(const CNyxDocSrc& o);

  CString m_strText1;
  CString m_strText2;
};

// One command, separator or category entry.
class CNyxCmdDef : public CObject {
  DECLARE_DYNAMIC(CNyxCmdDef)
 public:
  enum { kCommand = 0, kCategory = 1 };
  // A separator.
  CNyxCmdDef();
  CNyxCmdDef(const CNyxCmdDef& o);
  // A category entry (command id -1) with its translated name.
  explicit CNyxCmdDef(LPCSTR categoryName);
  // A command with an image and no control part.
  CNyxCmdDef(int id, const CNyxBmpSrc& image);
  CNyxCmdDef(int id, const CNyxBmpSrc& image, const CNyxCtl& control);
  // Combo boxes, without and with an image.
  CNyxCmdDef(int id, const CNyxCtl& control, const CNyxDocSrc& description);
  CNyxCmdDef(int id, const CNyxBmpSrc& image, const CNyxCtl& control, const CNyxDocSrc& description);
  CNyxCmdDef& operator=(const CNyxCmdDef& o);

  BOOL IsCategory() const { return m_nKind == kCategory; }
  BOOL IsSeparator() const { return m_nKind == kCommand && m_nID == 0; }
  BOOL IsCommand() const { return m_nKind == kCommand && m_nID != 0; }
  BOOL IsCombo() const;
  // The index of the definition's image in the shared toolbar image list;
  // -1 when it has no bitmap image.
  int GetImageIndex() const;

  int m_nKind = kCommand;
  CString m_strCategory;  // category entries only
  int m_nOption = 0;
  int m_nID = 0;          // 0 separator, -1 category entry
  CNyxBmpSrc m_image;
  CNyxCtl m_ctl;
  CNyxDocSrc m_desc;
};

// An ordered list of owned definition copies.
class CNyxCmdDefList {
 public:
  CNyxCmdDefList() = default;
  CNyxCmdDefList(const CNyxCmdDefList&) = delete;
  CNyxCmdDefList& operator=(const CNyxCmdDefList&) = delete;

  // Appends a copy and returns its index; -1 (nothing added) for a command
  // whose id the list already holds. Separators and categories always go in.
  int Append(const CNyxCmdDef& def);
  // Inserts a copy before the element at index (clamped to the list): 1, or
  // 0 for a command already present.
  int InsertCopyAt(int index, const CNyxCmdDef& def);
  // Index of the first definition at or after start (negative counts as 0)
  // with the command id; -1 when none.
  int FindCommand(int id, int start = 0) const;
  void RemoveAll() { m_defs.clear(); }
  int GetSize() const { return (int)m_defs.size(); }
  // Null outside the list.
  const CNyxCmdDef* GetAt(int index) const;
  CNyxCmdDef* GetAt(int index);

 private:
  std::vector<std::unique_ptr<CNyxCmdDef>> m_defs;
};

// The shared toolbar image list is filled from this table in order: each
// entry is a bitmap resource and the number of 24x24 images it holds.
struct NyxToolbarImageEntry {
  UINT bitmap;
  int count;
};
// The entries and their number.
const NyxToolbarImageEntry* GetToolbarImageTable(int* count);
// Number of images of the whole table.
int GetToolbarImageTotal();
// Image n of a bitmap as an index of the shared list: the images of the
// entries before the bitmap's first entry plus n; 0 for a bitmap not in the table.
int GetToolbarImageIndex(int bitmap, int n);

// Toolbar buttons with a drop-down: the popup of the toolbar popup menu
// (menu resource 259) they open and the sub-command they run by default.
BOOL IsMenuButtonCommand(UINT id);
int GetMenuButtonPopup(UINT id);    // 0 when absent
UINT GetMenuButtonDefault(UINT id); // 0 when absent or none
// The menu-button commands in table order (20).
const UINT* GetMenuButtonCommands(int* count);

// The ids of the combo commands.
constexpr int kFirstComboCommand = 36501;
constexpr int kLastComboCommand = 36506;
inline BOOL IsComboCommand(int id) { return id >= kFirstComboCommand && id <= kLastComboCommand; }

// Registers the command keys as string resources of their command ids (once).
void NyxRegisterCommandKeys();
// The key of a command id ("ID_FILE_OPEN"); null when none.
LPCSTR NyxGetCommandKey(UINT id);
// The text of a command: the translation of its key (everything up to the
// first line feed removed), or "Command" and the id when the id has no key
// or the key has no translation.
CString NyxGetCommandText(UINT id);

// The catalogue: one definition for every command that can show on a
// toolbar, one shared separator and the category list (eleven category
// entries, each followed by its commands).
class CNyxCmdCatalogue {
 public:
  CNyxCmdCatalogue() = default;
  CNyxCmdCatalogue(const CNyxCmdCatalogue&) = delete;
  CNyxCmdCatalogue& operator=(const CNyxCmdCatalogue&) = delete;

  // Builds the definitions and then the category list; TRUE. Building
  // again starts over.
  BOOL Create();
  BOOL CreateDefinitions();
  BOOL CreateCategories();

  // The definition of a command id; null when it is not catalogued.
  const CNyxCmdDef* Find(int id) const;
  const CNyxCmdDef& GetSeparator() const { return m_separator; }
  const CNyxCmdDefList& GetDefinitions() const { return m_defs; }
  // The category list; the toolbar builder inserts plug-in commands into it.
  CNyxCmdDefList& GetCategories() { return m_categories; }
  const CNyxCmdDefList& GetCategories() const { return m_categories; }

  // Ordinary catalogue entries: a command's own 24-pixel bitmap, another
  // bitmap's first image, image n of a strip, image n of the PDF strip.
  static CNyxCmdDef MakeBitmapCommand(int id);
  static CNyxCmdDef MakeImageCommand(int id, int bitmap);
  static CNyxCmdDef MakeStripCommand(int id, int bitmap, int n);
  static CNyxCmdDef MakeTextCommand(int id, int n);

 private:
  void Add(const CNyxCmdDef& def) { m_defs.Append(def); }
  CNyxCmdDef m_separator;
  CNyxCmdDefList m_defs;
  CNyxCmdDefList m_categories;
};

// Bitmap resources of the toolbar and menu images.
namespace nyxres {
constexpr UINT kBitmapThumbnails = 112;
constexpr UINT kBitmapLineStyles = 113;
constexpr UINT kBitmapLineWidths = 114;
constexpr UINT kBitmapColors = 116;
constexpr UINT kBitmapTools = 128;
constexpr UINT kBitmapPdf = 152;
constexpr UINT kBitmapArrows = 181;
}  // namespace nyxres
