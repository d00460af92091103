// Categories, short texts and tree-row texts of markup entities.
#include <MarkupEntityCategory.h>

#include <MarkupControl.h>
#include <MarkupEntityInfo.h>
#include <strings.h>
#include <uilang.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "MarkupEntityRead.h"

using namespace markup_detail;

namespace {

// The plug-in's file name without folder and extension.
std::string PlugInStem(const MRK_CtlEntity& e) {
  // A built-in kind, or a plug-in record without a file name, gives an empty stem, which matches
  // none of the names it is compared with.
  if (e.nKind < MRK_KIND_PLUGIN_FIRST || !e.plugin.pszFile) return std::string();
  // Dropping the extension lets "rir_dist.dll" and "rir_dist.so" both be found as "rir_dist".
  return std::filesystem::path(e.plugin.pszFile).stem().string();
}

// The private kind of a 3D leader (0 text, 1 note, 2 coordinates); -1 without data.
int LeaderKind(const MRK_CtlEntity& e) {
  // The kind is a 16-bit value at byte 56, so 58 bytes must be there; with 57 the answer is -1.
  if (!e.plugin.pData || e.plugin.nSize < 58) return -1;
  int16_t kind = 0;
  std::memcpy(&kind, static_cast<const char*>(e.plugin.pData) + 56, sizeof kind);
  return kind;
}

// Makes a one-line text of at most 30 bytes; a "\r\n" pair turns into two spaces, since the bytes
// are replaced one by one.
CString Shorten(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  if (text.size() > 30) text.resize(30);
  return CString(text.c_str());
}

}  // namespace

// Goes from built-in kinds to the library's own and then to plug-ins by name. Unrecognised kinds
// below the plug-in range end as 29, unrecognised plug-ins as 28.
int GetEntityCategory(const MRK_CtlEntity& e) {
  switch (e.nKind) {
    case 2: return 1;
    case 11: return 2;
    case 4: return 3;
    case 7: return e.nFillType == 0 ? 4 : e.nFillType == 1 ? 5 : e.nFillType == 2 ? 12 : 29;
    case 5: return 6;
    case 6: return 7;
    case 8: return 8;
    case 3: return 10;
    case 9: return 13;
    case 10: return e.nLinkKind == MRK_LINK_ATTACHMENT ? 17 : 16;
  }
  // The markup library's own leaders, symbols, groups and stamps.
  if (e.nKind == MRK_KIND_LEADER) return 11;
  if (e.nKind == MRK_KIND_SYMBOL) return 14;
  if (e.nKind == MRK_KIND_GROUP) return 21;
  if (e.nKind == MRK_KIND_STAMP) return 23;
  // Must come before the name lookup: such a kind has an empty stem there and would come out as
  // 28.
  if (e.nKind < MRK_KIND_PLUGIN_FIRST) return 29;
  static const struct {
    const char* stem;
    int category;
  } plugins[] = {{"cloudent", 9},     {"rir_cloud", 9},     {"rir_lder", 11},     {"rir_sym", 14},  {"rir_ole", 15},
                 {"rir_dist", 18},    {"rir_cdis", 19},     {"rir_area", 20}, {"rir_grop", 21},
                 {"rir_signoff", 22}, {"rir_dm", 23},       {"rir_rowk", 24}, {"rir_tuzb", 25},
                 {"rir_pefs", 26}};
  std::string stem = PlugInStem(e);
  // One plug-in serves several leader kinds, so the kind in its private data decides; data too
  // short to hold it gives 29.
  if (strcasecmp(stem.c_str(), "rir_qoswen") == 0) {
    switch (LeaderKind(e)) {
      case 0: return 10;
      case 1: return 13;
      case 2: return 27;
      default: return 29;
    }
  }
  for (const auto& p : plugins)
    if (strcasecmp(stem.c_str(), p.stem) == 0) return p.category;
  return 28;
}

// Kinds that match no branch, and records without the text asked for, give an empty string.
CString GetEntityListText(const MRK_CtlEntity& e) {
  std::string text;
  if (e.nKind == MRK_KIND_NOTE) {
    if (e.note.pszRtf && e.note.nRtfLength > 0) {
      // One zeroed byte more than the RTF is long, so there is room for a closing zero.
      std::vector<char> plain((size_t)e.note.nRtfLength + 1, 0);
      MrkParseRTF(e.note.pszRtf, e.note.nRtfLength, plain.data(), (int)plain.size());
      text = plain.data();
    }
  } else if (e.nKind == MRK_KIND_TEXT) {
    if (e.pszText) text = e.pszText;
  } else if (e.nKind == MRK_KIND_HYPERLINK) {
    if (e.link.pszText) text = e.link.pszText;
  } else if (strcasecmp(PlugInStem(e).c_str(), "rir_qoswen") == 0) {
    int kind = LeaderKind(e);
    // The coordinate text starts at byte 64 and may lack a closing zero: with 80 bytes of data at
    // most 16 are read. Shorter data falls back to the label.
    if (kind == 2 && e.plugin.nSize > 64)
      text.assign(static_cast<const char*>(e.plugin.pData) + 64,
                  strnlen(static_cast<const char*>(e.plugin.pData) + 64, (size_t)e.plugin.nSize - 64));
    else if (kind >= 0 && e.pszLabel)
      text = e.pszLabel;
  }
  return Shorten(text);
}

// Fails, with info untouched, when there is no control or the entity cannot be read; a layer that
// cannot be found just leaves its name empty.
BOOL GetEntityInfo(CMarkupControl* markup, int32_t id, MrkEntityInfo& info) {
  if (!markup) return FALSE;
  int markupIndex = 0, layer = 0;
  {
    // The scope hands the record back before another markup is made active; what is needed later
    // is copied out.
    EntityRead e(markup, id);
    if (!e.ok) return FALSE;
    info.nCategory = GetEntityCategory(e.rec);
    info.strAuthor = e.rec.szAuthor;
    info.strTime = e.rec.tModified > 0 ? FormatEntityTime(e.rec.tModified)
                                       : CTranslationUtils::sTranslate("IDS_UNKNOWN", "Unknown");
    // Pages count from 0 and are shown from 1: page 0 gives "1", while -5 gives -4 and is shown as
    // "0".
    const int64_t page = int64_t(e.rec.nPage) + 1;  // a file may hold any page number
    info.strPage = std::to_string(page < 0 ? 0 : page).c_str();
    info.strText = GetEntityListText(e.rec);
    info.nCharSet = (unsigned char)e.rec.font.lf.lfCharSet;
    markupIndex = e.rec.nMarkup;
    layer = e.rec.nLayer;
  }
  info.strLayer.Empty();
  // Layers are asked of the active markup, so the entity's own is made active; the keeper puts the
  // former one back on return.
  ActiveMarkupKeeper keep(markup);
  if (markupIndex != keep.Active()) markup->SetActiveMarkup(markupIndex);
  int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
  if (count > 0 && layer >= 0 && layer < count) {
    std::vector<MRK_CtlLayer> layers((size_t)count);
    int read = (int)markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(layers.data()));
    // The second call may deliver fewer layers than the first one counted.
    if (layer < read) info.strLayer = layers[(size_t)layer].szName;
  }
  return TRUE;
}
