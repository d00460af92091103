// Builds R2004 and R2007 drawing files from plain sections, for the tests
// of the section containers: page maps, section maps, compressed and
// interleaved pages and, for protected drawings, pages encrypted with the
// cryptography stand-in's own cipher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dwg2004test {

struct Section {
  std::string name;
  std::vector<uint8_t> bytes;
  // Bytes per page; a section larger than this spreads over several pages.
  size_t page_size = 0x7400;
};

struct Protection {
  std::string password;            // as typed; the writer upper-cases it
  bool verification_block = true;  // the security section carries the check block
  uint8_t security_byte = 1;       // file offset 24
  bool plain_header = false;       // R2007: the header page is left unencrypted
};

struct Options {
  const Protection* protection = nullptr;
  // R2004: a gap entry in the page map before the section map page, and an
  // earlier page that carries the section map's signature (an empty map).
  bool page_map_gap = false;
  bool decoy_section_map = false;
  // R2004: the section map holds no descriptions at all.
  bool empty_section_map = false;
  // The size the first section declares and the data size its first page
  // declares (0: the true ones).
  uint32_t declared_size = 0;
  uint32_t declared_page_size = 0;
  // R2007: the pre-release layout ("AC701a").
  bool layout1 = false;
  // R2007: store pages without compression.
  bool raw_pages = false;
  // R2007: bytes left out between the pages of the first section.
  size_t page_gap = 0;
  // R2007: the repeat factor and compressed size the file header gives the
  // page map (0: the true ones).
  uint32_t page_map_factor = 0;
  uint32_t page_map_compressed = 0;
};

// Literal-only R2004 compressed stream; the first run holds 32 bytes when
// the data has at least 36 (so that a header page shows its sentinel from
// byte 2 on).
std::vector<uint8_t> compress2004(const std::vector<uint8_t>& data);
// R2007 compressed stream with copies of repeated bytes; the first run
// holds 23 bytes when the data has more.
std::vector<uint8_t> compress2007(const std::vector<uint8_t>& data);
// R2007 interleaving: data in codewords of k data bytes (c codewords,
// parity bytes zero), stored byte by byte across them.
std::vector<uint8_t> interleave2007(const std::vector<uint8_t>& data, size_t codewords, size_t k);

std::vector<uint8_t> build_r2004(const std::vector<Section>& sections, const Options& options = {});
std::vector<uint8_t> build_r2007(const std::vector<Section>& sections, const Options& options = {});

// The security section of a protected drawing (provider type 13, RC4 with
// 40-bit keys), with the check block encrypted for the password when asked.
std::vector<uint8_t> security_section(const Protection& p);
// Encrypts the bytes in place as the stand-in decrypts them for the password.
void encrypt(const std::string& password, uint8_t* bytes, size_t n);

// The sections 1, 3, 4 and 7 of a drawing read through its container, for
// building copies of it.
std::vector<Section> drawing_sections(const std::string& path, int version_code);

}  // namespace dwg2004test
