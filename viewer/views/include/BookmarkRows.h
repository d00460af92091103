// The engine's bookmarks as the views use them: read whole, their title and
// target read within their fixed fields, a title's page, and the rows of a
// tree panel's bookmarks tab.
#pragma once

#include <ctlbase/panrecords.h>

#include <string>
#include <vector>

class CDOLVControl;
class INyxTree;

// The bookmark records (count first, then the records); empty without an
// engine window, without bookmarks, or when they cannot be had.
std::vector<PAN_BOOKMARK> ReadBookmarks(CDOLVControl* control);
// The title as UTF-8 (at most 260 bytes) and the target text; a field that
// fills its width without a terminator ends at the field's end.
std::string BookmarkTitle(const PAN_BOOKMARK& mark);
std::string BookmarkTarget(const PAN_BOOKMARK& mark);
// The page the first bookmark of that title (compared without case) leads
// to when its target is "PAGE=n" (the key in any case); 0 when no title
// matches or the first match leads elsewhere.
int BookmarkPageByTitle(const std::vector<PAN_BOOKMARK>& marks, const std::string& title);
// Fills the tree's bookmarks tab, emptied first: a row per record at its
// level with the target as row data, the font of the title's character
// set when it is not the default one, picture 1 for a link to another
// document and 0 for a page of this one (not page "0"). Returns the row of
// the first link to page `page` (-1 when none, or for page 0).
int FillBookmarkRows(INyxTree* tree, const std::vector<PAN_BOOKMARK>& marks, int page);
// One row of the bookmarks tab: the title at the record's level, the
// target as row data, and the title's character set as the row's font
// (weight 400) when its code page is not defaultCodePage.
void AddBookmarkRow(INyxTree* tree, const PAN_BOOKMARK& mark, int row, unsigned defaultCodePage);
// The bookmarks tab of a 3D panel, emptied and filled with redraw off, a
// row per record as AddBookmarkRow makes it; the models tab shows after.
void FillModelBookmarkTab(INyxTree* tree, const std::vector<PAN_BOOKMARK>& marks);
