// The print settings a document keeps in its file: its own header and
// footer texts, page margins and the area to print. The engine fills an
// object made by the caller (PAN_CTLM_GETFILEPRINTSETTINGS).
#pragma once

#include <string>

#include "viewcore/pangeom.h"
#include <cstdint>

// Left, centre and right text of a header or footer.
struct tag_HeaderFooter {
  std::u16string left;
  std::u16string centre;
  std::u16string right;
};

class CPanPrintSettings {
 public:
  // Page margins in centimetres.
  struct Margins {
    float top = 2.5f, left = 1.9f, bottom = 2.5f, right = 1.9f, header = 1.3f, footer = 1.3f;
  };

  CPanPrintSettings() = default;
  CPanPrintSettings(uint32_t flags, int comments, int cellErrors, int scale, int fitWide, int fitTall, int quality,
                    int firstPage, int paperSize, tag_HeaderFooter header, tag_HeaderFooter footer, Margins margins,
                    CPanRange range)
      : m_flags(flags),
        m_comments(comments),
        m_cellErrors(cellErrors),
        m_scale(scale),
        m_fitWide(fitWide),
        m_fitTall(fitTall),
        m_quality(quality),
        m_firstPage(firstPage),
        m_paperSize(paperSize),
        m_header(std::move(header)),
        m_footer(std::move(footer)),
        m_margins(margins),
        m_range(range) {}

  // The text of a slot: 0-2 header left, centre, right; 3-5 footer; any
  // other slot has none.
  const std::u16string& Text(int slot) const {
    static const std::u16string none;
    const tag_HeaderFooter& hf = slot < 3 ? m_header : m_footer;
    switch (slot) {
      case 0: case 3: return hf.left;
      case 1: case 4: return hf.centre;
      case 2: case 5: return hf.right;
    }
    return none;
  }

  uint32_t m_flags = 0;
  int m_comments = 0;
  int m_cellErrors = 0;
  int m_scale = 100;
  int m_fitWide = 1;
  int m_fitTall = 1;
  int m_quality = 600;
  int m_firstPage = 0;
  int m_paperSize = 0;
  tag_HeaderFooter m_header;
  tag_HeaderFooter m_footer;
  Margins m_margins;
  CPanRange m_range;  // the print area in document units; empty for the whole document
};
