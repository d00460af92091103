// Command ids of the main view's tools, options, drawing-information,
// PDF-viewer, previous-zoom, magnifier and measurement commands, and their
// entries in the view's message map.
#pragma once

// Connects the tools, options, mail, drawing-information, PDF-viewer, magnifier and measurement
// commands to CNyxView. Groups with consecutive ids go to one handler that receives the id and
// tells the commands apart by it; the others have a handler each. Inserting or renumbering an id
// inside a group therefore changes what its handler receives. The ten user tools here run from
// 32072 to 32081, so the id 32075 is at offset 3, matching the 0-9 index of RunUserTool; the next
// number, 32082, already belongs to ID_VIEW_BIRDS_EYE.
#define ID_TOOLS_0 32072
#define ID_TOOLS_9 32081
// Ten slots for tool libraries, 40052 to 40061, with both command and update bound by range. An
// eleventh could only take 40062, since the PDF commands begin at 40063.
#define ID_TOOLDLL_FIRST 40052
#define ID_TOOLDLL_LAST 40061
#define ID_OPTIONS_TOOLS 32070
#define ID_OPTION_CFG_MAIL 32060
// Shares the update handler OnUpdateNever with ID_FILE_MAIL_ROUTE, so a change there affects both
// items, though each keeps its own command handler.
#define ID_OPTION_CFG_SCANNER 32061
#define ID_OPTION_CFG_THUMBNAILS 32062
#define ID_OPTIONS_THUMBNAILS 32068
#define ID_FILE_MAIL 32025
#define ID_FILE_MAIL_ROUTE 32026
// The three information commands reach OnDrawingInfo as one range, 32117 to 32119, and only the id
// says which was chosen.
#define ID_VIEW_DRAWING_INFO_ENTITY 32117
#define ID_VIEW_DRAWING_INFO_ATTS 32118
#define ID_VIEW_DRAWING_INFO_ENTS 32119
// Lower end of a run of 19 ids, 40063 to 40081, handled by a single command and a single update
// handler. The run crosses the VIEW, EDIT and FILE name prefixes, so membership follows the
// number, not the name.
#define ID_VIEW_PDF_DISPLAY_PAGEONLY 40063
#define ID_VIEW_PDF_DISPLAY_BOOKMARKS 40064
#define ID_VIEW_PDF_DISPLAY_THUMBNAILS 40065
#define ID_VIEW_PDF_PAN 40066
#define ID_VIEW_PDF_ZOOM_IN 40067
#define ID_VIEW_PDF_ZOOM_OUT 40068
#define ID_VIEW_PDF_ZOOM_FULL_RES 40069
#define ID_VIEW_PDF_ZOOM_FIT_BOTH 40070
#define ID_VIEW_PDF_ZOOM_FIT_HORZ 40071
#define ID_VIEW_PDF_PAGE_FIRST 40072
#define ID_VIEW_PDF_PAGE_PREVIOUS 40073
#define ID_VIEW_PDF_PAGE_NEXT 40074
#define ID_VIEW_PDF_PAGE_LAST 40075
#define ID_VIEW_PDF_PREVIOUS_VIEW 40076
#define ID_VIEW_PDF_NEXT_VIEW 40077
#define ID_EDIT_PDF_SELECT_TEXT 40078
#define ID_EDIT_PDF_SELECT_GRAPHICS 40079
#define ID_EDIT_PDF_SEARCH 40080
// Upper end of the PDF range. A PDF command numbered after this one is not caught until the range
// entries name it as their new end.
#define ID_FILE_PDF_PRINT 40081
#define ID_VIEW_ZOOM_PREVIOUS 40030
#define ID_VIEW_MAGNIFY 40001
#define ID_VIEW_MAGNIFYWND 40002
// Windows passes command ids in a 16-bit word, so this value must be read as unsigned: taken as a
// signed short, 63316 would become -2220.
#define ID_MEASUREMENTS_DLG 63316

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_TOOLS_MESSAGE_ENTRIES                                                                      \
  ON_COMMAND_RANGE(ID_TOOLS_0, ID_TOOLS_9, &CNyxView::OnToolsEntry)                                        \
  ON_COMMAND_RANGE(ID_TOOLDLL_FIRST, ID_TOOLDLL_LAST, &CNyxView::OnToolDllCommand)                         \
  ON_UPDATE_COMMAND_UI_RANGE(ID_TOOLDLL_FIRST, ID_TOOLDLL_LAST, &CNyxView::OnUpdateToolDllCommand)         \
  ON_COMMAND(ID_OPTIONS_TOOLS, &CNyxView::OnOptionsTools)                                                  \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_TOOLS, &CNyxView::OnUpdateAllowed)                                       \
  ON_COMMAND(ID_OPTION_CFG_MAIL, &CNyxView::OnOptionCfgMail)                                               \
  ON_UPDATE_COMMAND_UI(ID_OPTION_CFG_MAIL, &CNyxView::OnUpdateAllowed)                                     \
  ON_COMMAND(ID_OPTION_CFG_SCANNER, &CNyxView::OnOptionCfgScanner)                                         \
  ON_UPDATE_COMMAND_UI(ID_OPTION_CFG_SCANNER, &CNyxView::OnUpdateNever)                                    \
  ON_COMMAND(ID_OPTION_CFG_THUMBNAILS, &CNyxView::OnOptionCfgThumbnails)                                   \
  ON_UPDATE_COMMAND_UI(ID_OPTION_CFG_THUMBNAILS, &CNyxView::OnUpdateOptionCfgThumbnails)                   \
  ON_COMMAND(ID_OPTIONS_THUMBNAILS, &CNyxView::OnOptionsThumbnails)                                        \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_THUMBNAILS, &CNyxView::OnUpdateOptionsThumbnails)                        \
  ON_COMMAND_RANGE(ID_VIEW_DRAWING_INFO_ENTITY, ID_VIEW_DRAWING_INFO_ENTS, &CNyxView::OnDrawingInfo)       \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_DRAWING_INFO_ENTITY, ID_VIEW_DRAWING_INFO_ENTS,                       \
                             &CNyxView::OnUpdateDrawingInfo)                                               \
  ON_COMMAND_RANGE(ID_VIEW_PDF_DISPLAY_PAGEONLY, ID_FILE_PDF_PRINT, &CNyxView::OnPdfViewerCommand)         \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_PDF_DISPLAY_PAGEONLY, ID_FILE_PDF_PRINT,                              \
                             &CNyxView::OnUpdatePdfViewerCommand)                                          \
  ON_COMMAND(ID_FILE_MAIL, &CNyxView::OnFileMail)                                                          \
  ON_UPDATE_COMMAND_UI(ID_FILE_MAIL, &CNyxView::OnUpdateFileMail)                                          \
  ON_COMMAND(ID_FILE_MAIL_ROUTE, &CNyxView::OnFileMailRoute)                                               \
  ON_UPDATE_COMMAND_UI(ID_FILE_MAIL_ROUTE, &CNyxView::OnUpdateNever)                                       \
  ON_COMMAND(ID_VIEW_ZOOM_PREVIOUS, &CNyxView::OnZoomPrevious)                                             \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_PREVIOUS, &CNyxView::OnUpdateZoomPrevious)                             \
  ON_COMMAND(ID_VIEW_MAGNIFY, &CNyxView::OnViewMagnify)                                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW_MAGNIFY, &CNyxView::OnUpdateViewMagnify)                                    \
  ON_COMMAND(ID_VIEW_MAGNIFYWND, &CNyxView::OnViewMagnifyWnd)                                              \
  ON_UPDATE_COMMAND_UI(ID_VIEW_MAGNIFYWND, &CNyxView::OnUpdateViewMagnifyWnd)                              \
  ON_COMMAND(ID_MEASUREMENTS_DLG, &CNyxView::OnMeasurementsDlg)                                            \
  ON_UPDATE_COMMAND_UI(ID_MEASUREMENTS_DLG, &CNyxView::OnUpdateMeasurementsDlg)
