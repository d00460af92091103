// The PDF control link between the viewer and the PDF viewer's plug-in: the
// window class and title of the plug-in's inter-application window, its
// messages, the control window's own messages and notifications, and the
// records that travel in shared-memory blocks. Byte layouts are fixed:
// handles are 32-bit values, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#define ZEPH_IAC_CLASS "ZEPHIACWindow"
#define ZEPH_IAC_TITLE "ZEPH Plug-In IAC Window"
#define ZEPH_PDFCTL_CLASS "PDFCtlWindow"

#define ZEPHIAC_CREATECONTROL 1524
#define ZEPHIAC_SETQUITONRELEASE 1525
#define ZEPHIAC_RELEASE 1526

#define ZEPHPDF_GETVIEWWINDOW 1527
#define ZEPHPDF_SETPAGELAYOUT 1528
#define ZEPHPDF_GETROTATION 1529
#define ZEPHPDF_SETPANELMODE 1530
#define ZEPHPDF_HISTORY 1531
#define ZEPHPDF_GETPERMISSIONS 1532
#define ZEPHPDF_GETPANELMODE 1533

// Notifications of a PDF control window to its notification window.
#define ZEPHPDF_N_UPDATED 1026
#define ZEPHPDF_N_PAINTED 1029
#define ZEPHPDF_N_CLIENTSIZE 1032
#define ZEPHPDF_N_VIEWCHANGED 1033
#define ZEPHPDF_N_CLOSING 1039
#define ZEPHPDF_N_SINGLEPAGELAYOUT 2024
#define ZEPHPDF_N_OPENLINK 2025

// Error codes a PDF control window answers.
#define ZEPHPDF_ERR_NOWINDOW 7
#define ZEPHPDF_ERR_PAGE 8
#define ZEPHPDF_ERR_NORECORD 9
#define ZEPHPDF_ERR_UNSUPPORTED 12
#define ZEPHPDF_ERR_NOCOPY 13
#define ZEPHPDF_ERR_CREATE 24

#define ZEPHPDF_FULL_CAPS 0x800001FFu

#pragma pack(push, 1)

struct ZephCreateBlock {
  uint32_t parent;    // 0
  uint16_t id;        // 4
  uint16_t pad;       // 6
  int32_t rect[4];    // 8: left, top, right, bottom
  uint32_t notify;    // 24
  uint32_t control;   // 28 out
  uint32_t processId; // 32 out
};
static_assert(sizeof(ZephCreateBlock) == 36);

struct ZephPoint {
  double x, y, z;
};
struct ZephRect {
  ZephPoint min, max;
};
static_assert(sizeof(ZephRect) == 48);

struct ZephFileInfo {
  int32_t kind;        // 0: 2 with a document
  char path[320];      // 4
  int32_t size;        // 324
  int32_t time;        // 328
  char format[64];     // 332
  uint8_t gap1[4];     // 396
  ZephRect extents;    // 400
  int32_t depth;       // 448
  int32_t pages;       // 452
  uint8_t gap2[64];    // 456
  double res[3];       // 520
  uint8_t gap3[24];    // 544
};
static_assert(sizeof(ZephFileInfo) == 568 && offsetof(ZephFileInfo, extents) == 400 &&
              offsetof(ZephFileInfo, pages) == 452 && offsetof(ZephFileInfo, res) == 520);

struct ZephRenderRecord {
  uint32_t pathBlock;  // 0: block holding the EMF path
  uint32_t pad;        // 4
  ZephRect area;       // 8
  uint32_t flags;      // 56
  int32_t target[4];   // 60: left, top, right, bottom
  int32_t xRes, yRes;  // 76
  uint8_t gap[8];      // 84
  uint16_t budgetKb;   // 92
  uint8_t tail[10];    // 94
};
static_assert(sizeof(ZephRenderRecord) == 104 && offsetof(ZephRenderRecord, flags) == 56 &&
              offsetof(ZephRenderRecord, target) == 60 && offsetof(ZephRenderRecord, budgetKb) == 92);

struct ZephSearchRecord {
  int32_t reserved;    // 0
  int32_t forward;     // 4
  int32_t mode;        // 8
  int32_t matchCase;   // 12
  int32_t wholeWord;   // 16
  uint32_t textBlock;  // 20: block holding the search text
  int32_t page;        // 24
  int32_t row;         // 28
  int32_t offset;      // 32
  int16_t found;       // 36
  int16_t hits;        // 38
  int32_t hitPage;     // 40
  int32_t hitRow;      // 44
  int32_t hitOffset;   // 48: low 16 bits offset, high 16 bits length
  uint8_t rest[124];   // 52
};
static_assert(sizeof(ZephSearchRecord) == 176 && offsetof(ZephSearchRecord, found) == 36 &&
              offsetof(ZephSearchRecord, hitOffset) == 48);

#pragma pack(pop)
