// Byte layout of the text layer record that rtfconv reads and writes.
//
// The record lives in one movable global memory block. All integers are
// little-endian; a "position" is a 1-based character position inside a
// block's text; lengths are in twips unless said otherwise.
//
//   header (TextLayerHeader), then the text blocks one after the other:
//     u32 L, L + 1 bytes of zero-terminated text, u32 size of the rest,
//     TextBlockCounts, R runs, F fonts, P paragraphs, Q paragraph formats,
//     O objects (PictureObject head + data)
//   then the fixed objects (52-byte head + payload, length at offset 28).
//
// Characters with a meaning of their own: 10 ends a paragraph or table row,
// 1 stands for the next object of the block, 9 tab, 11 line break, 12 page
// break, 160 non-breaking space. Table markers "%TS%", "%RS%" + numbers,
// "%CE%", "%RE%", "%TE%" may be placed in the text by the host.
#pragma once

#include <cstddef>
#include <cstdint>

#define TX_FORMAT_VERSION 430
#define TX_MAX_BLOCK_TEXT 30000
#define TX_TAB_STOPS 64
#define TX_TAB_END 32766  // a stop beyond this position ends the list

#pragma pack(push, 1)

typedef struct TextLayerHeader {
  uint16_t version;      // TX_FORMAT_VERSION
  uint16_t blockCount;
  uint32_t firstBlock;   // offset of the first block (14)
  uint16_t fixedCount;
  uint32_t firstFixed;   // offset of the first fixed object
} TextLayerHeader;

// Follows the block text and the u32 size field.
typedef struct TextBlockCounts {
  uint16_t runs;
  uint16_t fonts;
  uint16_t paragraphs;
  uint16_t formats;
  uint16_t objects;
  uint8_t reserved[8];
} TextBlockCounts;

typedef struct TextRun {
  uint16_t font;        // 1-based index into the block's fonts
  uint16_t first;       // position of the first character
  uint16_t count;       // number of characters
  uint16_t reserved0;
  int32_t baseline;     // shift in twips, positive raises the text
  uint32_t color;       // 0x00BBGGRR, TX_COLOR_AUTO automatic
  uint16_t link;        // link number, 0 none
  uint16_t reserved1;
  uint32_t background;  // 0x00BBGGRR, TX_COLOR_AUTO none
  uint32_t reserved2;
} TextRun;

#define TX_COLOR_AUTO 0x40000000u
#define TX_COLOR_NONE2 0x50000000u

// Same layout as the Windows logical font record (LOGFONTA).
typedef struct TextFont {
  int32_t height;  // negative, twentieths of a point
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;  // 400 regular, 700 bold
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;  // family in the high nibble
  char faceName[32];
} TextFont;

typedef struct ParagraphSpan {
  uint16_t format;  // 1-based index into the block's paragraph formats
  uint16_t first;   // position of the first character
  uint16_t last;    // position of its character 10; L + 1 for the last one
} ParagraphSpan;

#define TX_TAB_LEFT 1
#define TX_TAB_RIGHT 2
#define TX_TAB_CENTER 3
#define TX_TAB_DECIMAL 4

typedef struct TabStop {
  uint8_t type;
  uint8_t reserved;
  uint16_t position;
} TabStop;

#define TX_ALIGN_MASK 0xC000
#define TX_ALIGN_RIGHT 0x4000
#define TX_ALIGN_CENTER 0x8000
#define TX_ALIGN_JUSTIFY 0xC000
#define TX_SPACING_EXACT 0x8000
#define TX_BORDER_LEFT 0x1
#define TX_BORDER_RIGHT 0x2
#define TX_BORDER_TOP 0x4
#define TX_BORDER_BOTTOM 0x8
#define TX_BORDER_SINGLE 0x20
#define TX_BORDER_DOUBLE 0x40

typedef struct ParagraphFormat {
  uint16_t alignment;  // bits 14-15
  uint16_t reserved0;
  int32_t leftIndent;
  int32_t rightIndent;
  int32_t firstIndent;
  int32_t spaceBefore;
  int32_t spaceAfter;
  uint16_t lineSpacing;  // TX_SPACING_EXACT | twips, or percent of the font height
  uint16_t reserved1;
  uint16_t borders;
  uint16_t borderWidth[4];
  uint16_t borderSpace[4];
  uint8_t reserved2[18];
  uint32_t borderColor;
  uint8_t reserved3[24];
  TabStop tabs[TX_TAB_STOPS];
  uint8_t reserved4[64];
} ParagraphFormat;

// Head of an object in a block; `dataSize` bytes follow it.
typedef struct PictureObject {
  uint8_t reserved0[6];
  uint16_t scaleX;  // percent
  uint16_t scaleY;
  uint8_t reserved1[2];
  uint32_t goalWidth;  // twips
  uint32_t goalHeight;
  uint16_t uniformScale;  // 100 for linked pictures, 0 for embedded ones
  uint8_t reserved2[2];
  uint32_t dataSize;
} PictureObject;

// First 32 bytes of an object's data.
typedef struct PictureHead {
  uint8_t reserved0[2];
  uint8_t tag;  // 'x'
  uint8_t reserved1;
  uint32_t dataSize;  // repeats PictureObject::dataSize
  uint8_t reserved2[12];
  uint16_t nameLength;  // length of a linked file name, 0 when embedded
  uint8_t reserved3[2];
  char typeName[8];  // "wmf" or "bmp" for embedded pictures
} PictureHead;

#define TX_METAFILE_MAGIC 0x9AC6CDD7u

// Follows the picture head and two zero bytes in an embedded metafile.
typedef struct MetafileFrame {
  uint32_t magic;
  uint32_t reserved0;
  int32_t left;
  int32_t top;
  int32_t right;   // width in the picture's own units
  int32_t bottom;  // height
  uint16_t unitsPerInch;
  uint8_t reserved1[10];
} MetafileFrame;

#define TX_FIXED_HEAD 52
#define TX_FIXED_LENGTH_AT 28

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(TextLayerHeader) == 14 && offsetof(TextLayerHeader, firstFixed) == 10);
static_assert(sizeof(TextBlockCounts) == 18);
static_assert(sizeof(TextRun) == 28 && offsetof(TextRun, baseline) == 8 &&
              offsetof(TextRun, link) == 16 && offsetof(TextRun, background) == 20);
static_assert(sizeof(TextFont) == 60 && offsetof(TextFont, weight) == 16 &&
              offsetof(TextFont, charSet) == 23 && offsetof(TextFont, faceName) == 28);
static_assert(sizeof(ParagraphSpan) == 6);
static_assert(sizeof(ParagraphFormat) == 412 && offsetof(ParagraphFormat, lineSpacing) == 24 &&
              offsetof(ParagraphFormat, borders) == 28 && offsetof(ParagraphFormat, borderSpace) == 38 &&
              offsetof(ParagraphFormat, borderColor) == 64 && offsetof(ParagraphFormat, tabs) == 92);
static_assert(sizeof(PictureObject) == 28 && offsetof(PictureObject, goalWidth) == 12 &&
              offsetof(PictureObject, uniformScale) == 20 && offsetof(PictureObject, dataSize) == 24);
static_assert(sizeof(PictureHead) == 32 && offsetof(PictureHead, nameLength) == 20 &&
              offsetof(PictureHead, typeName) == 24);
static_assert(sizeof(MetafileFrame) == 36 && offsetof(MetafileFrame, right) == 16 &&
              offsetof(MetafileFrame, unitsPerInch) == 24);
#endif
