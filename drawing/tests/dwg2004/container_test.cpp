// The section containers: sections assembled from their pages, the page
// and section maps, protected drawings and their passwords, error texts and
// sizes from the file that would take more memory than the file can fill.
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "container_writer.h"
#include "dwg13/container/r2004_file.h"
#include "dwg13/container/r2007_file.h"
#include "dwg13/container/section_file.h"

using namespace dwgacc::dwg13;
using namespace dwg2004test;
using Bytes = std::vector<uint8_t>;

namespace {

const uint8_t kSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                               0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};

// Section bytes with some repetition, starting with the header sentinel.
Bytes content(size_t n, uint8_t seed) {
  Bytes b(kSentinel, kSentinel + 16);
  // The seed and the position both enter every seventh byte, so mixed-up sections or misplaced
  // pages show up in a comparison. With seed 1, byte 21 is 1 + 21 / 13 = 2, while byte 22 is 22 %
  // 5 = 2.
  for (size_t i = 16; i < n; ++i) b.push_back(static_cast<uint8_t>((i % 7 == 0) ? seed + i / 13 : i % 5));
  b.resize(n);
  return b;
}

// The tests rely on this order: s[0] is kind 1, s[1] kind 3, s[2] kind 4, s[3] kind 7 and s[4]
// kind 13. The third value is the page size, so the 5000 object bytes make four pages of 1024 and
// a last one of 904.
std::vector<Section> sections() {
  return {{"AcDb:Header", content(600, 1)},
          {"AcDb:Classes", content(2000, 2), 700},
          {"AcDb:Handles", content(300, 3)},
          {"AcDb:AcDbObjects", content(5000, 4), 1024},
          {"AcDb:SummaryInfo", content(64, 5)}};
}

// The password and SHOWCRYPTERROR setting the host answers with.
std::string g_password;
int g_show_errors = 0;

// Stands in for the host's settings lookup. The comparison is case-sensitive and expects "options"
// in lower case, unlike profile_int below. A value longer than the buffer is cut, but the returned
// length is that of the whole value.
int profile_string(void*, const char* section, const char* key, const char* fallback, int size,
                   char* buffer, int) {
  const bool ours = std::strcmp(section, "options") == 0 && std::strcmp(key, "password") == 0;
  const std::string value = ours ? g_password : fallback;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", value.c_str());
  return static_cast<int>(value.size());
}

int profile_int(void*, const char* section, const char* key, int fallback, int) {
  return std::strcmp(section, "Options") == 0 && std::strcmp(key, "SHOWCRYPTERROR") == 0 ? g_show_errors
                                                                                           : fallback;
}

// A container over the bytes, opened.
struct Opened {
  // The source is a view of these bytes and the container reads through the source. Members are
  // destroyed in reverse order, so the container goes first and the bytes last; keep bytes, source
  // and container declared in this order.
  Bytes bytes;
  std::unique_ptr<MemorySource> source;
  std::unique_ptr<CDBaseFile> container;
  // Initialized before the constructor body runs, so its address is already good when the
  // container receives it.
  DwgHostServices services{profile_string, profile_int};
  int result = 0;

  Opened(Bytes b, bool r2007, bool is_protected) : bytes(std::move(b)) {
    source = std::make_unique<MemorySource>(ByteSpan{bytes.data(), static_cast<int64_t>(bytes.size())});
    if (r2007)
      container = std::make_unique<CDwg17File>(&services, nullptr, is_protected, *source, "x.dwg");
    else
      container = std::make_unique<CDwg16File>(&services, nullptr, is_protected, *source, "x.dwg");
    // A failed Open is recorded rather than asserted, because several tests expect 0 here and then
    // read the error text.
    result = container->Open();
  }
  // Gives an empty vector on failure, and also when the call succeeds without filling the span, as
  // it does for kind 13. Tests that need to tell the two apart call GetSectionFile themselves.
  Bytes section(int kind) {
    ByteSpan span{};
    if (!container->GetSectionFile(&span, kind)) return {};
    return Bytes(span.data, span.data + span.size);
  }
  std::string error() const { return container->last_error(); }
};

Bytes build(bool r2007, const std::vector<Section>& s, const Options& o = {}) {
  return r2007 ? build_r2007(s, o) : build_r2004(s, o);
}

class Containers : public ::testing::TestWithParam<bool> {
 protected:
  // The host settings are globals, so a password set by an earlier test would otherwise reach the
  // next one.
  void SetUp() override {
    g_password.clear();
    g_show_errors = 0;
  }
  bool r2007() const { return GetParam(); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Generations, Containers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "R2007" : "R2004"; });

TEST_P(Containers, SectionsComeBackAsWritten) {
  const std::vector<Section> s = sections();
  Opened o(build(r2007(), s), r2007(), false);
  ASSERT_EQ(o.result, 1);
  EXPECT_EQ(o.container->GetGeneration(), r2007() ? 2 : 1);
  const int kinds[] = {1, 3, 4, 7};
  // kinds[i] is the kind number of s[i]; the fifth section is checked separately through
  // section_buffer().
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(o.section(kinds[i]), s[i].bytes) << kinds[i];
  // A section is assembled once: a second request gives the same bytes.
  ByteSpan first{}, second{};
  ASSERT_EQ(o.container->GetSectionFile(&first, 7), 1);
  ASSERT_EQ(o.container->GetSectionFile(&second, 7), 1);
  // Compares the pointers, not the contents: assembling the section again into a new buffer would
  // fail here.
  EXPECT_EQ(first.data, second.data);
  // A kind that is not handed out leaves the caller's span alone.
  ByteSpan untouched{reinterpret_cast<const uint8_t*>("x"), 1};
  EXPECT_EQ(o.container->GetSectionFile(&untouched, 13), 1);
  EXPECT_EQ(untouched.size, 1);
  // The bytes of kind 13 are left in the container's own buffer even though the span was not
  // filled.
  EXPECT_EQ(o.container->section_buffer(), s[4].bytes);
  // An absent kind fails with the container's error text.
  EXPECT_EQ(o.container->GetSectionFile(&untouched, 9), 0);
  EXPECT_EQ(o.error(), "Unsupported File Format!");
}

TEST_P(Containers, ProtectedDrawings) {
  const std::vector<Section> s = sections();
  Protection p;
  p.password = "Secret7";
  // The R2004 writer encrypts the summary when security_byte & 6 is not zero; here 3 & 6 is 2.
  p.security_byte = 3;  // the summary is encrypted as well
  Options options;
  options.protection = &p;
  const Bytes file = build(r2007(), s, options);

  // The writer's key is made from the upper-cased password, so the three spellings must open the
  // same file.
  for (const char* typed : {"secret7", "SECRET7", "Secret7"}) {
    g_password = typed;
    Opened o(file, r2007(), true);
    ASSERT_EQ(o.result, 1) << typed;
    // Seven characters at two bytes each.
    EXPECT_EQ(o.container->password().size(), 14u);
    EXPECT_EQ(o.section(1), s[0].bytes) << typed;
    EXPECT_EQ(o.section(7), s[3].bytes) << typed;
    // The R2007 writer leaves the summary unencrypted whatever the security byte says, so this
    // part holds for R2004 alone.
    if (!r2007()) {
      EXPECT_TRUE(o.container->summary_encrypted());
      o.section(13);
      EXPECT_EQ(o.container->section_buffer(), s[4].bytes);
    }
  }
  // A wrong password, also when an earlier call left an error code behind.
  g_password = "secret8";
  // SetError turns this code into "CSP failed!", so a leftover value taken for the result of the
  // password check would change the text expected below.
  SetLastError(0x80090016);
  Opened wrong(file, r2007(), true);
  EXPECT_EQ(wrong.result, 0);
  EXPECT_EQ(wrong.error(), "Incorrect password! ");
  g_password.clear();
  Opened none(file, r2007(), true);
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.error(), "Password is not found! ");
}

TEST_P(Containers, WithoutACheckBlockTheHeaderCatchesAWrongPassword) {
  const std::vector<Section> s = sections();
  Protection p;
  p.password = "right";
  // The security section then ends without its encrypted check text. Open has nothing to compare
  // the password with and succeeds, and the mistake surfaces when the header is read.
  p.verification_block = false;
  Options options;
  options.protection = &p;
  g_password = "wrong";
  Opened o(build(r2007(), s, options), r2007(), true);
  ASSERT_EQ(o.result, 1);
  EXPECT_TRUE(o.section(1).empty());
  EXPECT_EQ(o.error(), "Incorrect password! ");
}

TEST(Dwg2007Container, PlainHeaderPagesAreNotDecrypted) {
  const std::vector<Section> s = sections();
  Protection p;
  p.password = "right";
  // With this option the writer encrypts none of the section pages and clears their encryption
  // flags, but the check text is still encrypted, so the password must be right for Open to
  // succeed.
  p.plain_header = true;
  Options options;
  options.protection = &p;
  g_password = "right";
  Opened o(build_r2007(s, options), true, true);
  ASSERT_EQ(o.result, 1);
  EXPECT_EQ(o.section(1), s[0].bytes);
  EXPECT_TRUE(static_cast<CDwg17File*>(o.container.get())->plain_header());
  EXPECT_EQ(o.section(7), s[3].bytes);
}

TEST(Dwg2007Container, PreReleaseLayoutAndPagesStoredAsTheyAre) {
  const std::vector<Section> s = sections();
  Options layout1;
  layout1.layout1 = true;
  Opened pre(build_r2007(s, layout1), true, false);
  ASSERT_EQ(pre.result, 1);
  EXPECT_EQ(static_cast<CDwg17File*>(pre.container.get())->layout(), 1);
  EXPECT_EQ(pre.section(3), s[1].bytes);
  Options raw;
  raw.raw_pages = true;
  Opened plain(build_r2007(s, raw), true, false);
  ASSERT_EQ(plain.result, 1);
  EXPECT_EQ(plain.section(7), s[3].bytes);
  // Pages apart from each other leave zeros between them.
  std::vector<Section> spaced = {{"AcDb:Header", content(1000, 7), 400}};
  Options gap;
  gap.page_gap = 50;
  Opened gapped(build_r2007(spaced, gap), true, false);
  ASSERT_EQ(gapped.result, 1);
  const Bytes& b = spaced[0].bytes;
  Bytes expected(b.begin(), b.begin() + 400);
  // Pages of 400, 400 and 200 bytes are placed at 0, 450 and 900, which makes the section 1100
  // bytes long instead of 1000.
  expected.insert(expected.end(), 50, 0);
  expected.insert(expected.end(), b.begin() + 400, b.begin() + 800);
  expected.insert(expected.end(), 50, 0);
  expected.insert(expected.end(), b.begin() + 800, b.end());
  EXPECT_EQ(gapped.section(1), expected);
}

TEST(Dwg2004Container, PageMapGapsAndTheSectionMapNearestTheEnd) {
  const std::vector<Section> s = sections();
  Options options;
  options.page_map_gap = true;
  // The decoy carries the same signature as the real section map but describes no sections.
  // Choosing it would leave kind 4 unfound.
  options.decoy_section_map = true;
  Opened o(build_r2004(s, options), false, false);
  ASSERT_EQ(o.result, 1);
  EXPECT_EQ(o.section(4), s[2].bytes);
  Options empty;
  empty.empty_section_map = true;
  Opened bare(build_r2004(s, empty), false, false);
  ASSERT_EQ(bare.result, 1);
  EXPECT_TRUE(bare.section(1).empty());
  EXPECT_EQ(bare.error(), "Unsupported File Format!");
}

TEST_P(Containers, SizesFromTheFileAreBoundedBeforeMemoryIsTaken) {
  const std::vector<Section> s = sections();
  // The first size is just below the limit of a signed 32-bit number; the second reads as -16 when
  // taken as signed.
  for (uint32_t size : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
    Options section;
    section.declared_size = size;
    Opened a(build(r2007(), s, section), r2007(), false);
    ASSERT_EQ(a.result, 1);
    EXPECT_TRUE(a.section(1).empty()) << size;
    Options page;
    page.declared_page_size = size;
    Opened b(build(r2007(), s, page), r2007(), false);
    ASSERT_EQ(b.result, 1);
    EXPECT_TRUE(b.section(1).empty()) << size;
    // The false page size belongs to the first page of the first section, so the other sections
    // must still load.
    EXPECT_EQ(b.section(7), s[3].bytes);
  }
}

TEST(Dwg2007Container, PageMapSizesBeyondTheFileAreRefused) {
  // A repeat factor and compressed size whose product passes any file (and
  // 64 bits) refuse the file at once.
  const std::pair<uint32_t, uint32_t> damages[] = {
      {0xFFFFFFFFu, 0xFFFFFFF8u}, {0xFFFFFFFFu, 0}, {3, 0xFFFFFFF8u}, {0x10000, 0x10000}};
  // A compressed size of 0 tells the writer to keep the real one, so the second pair tests the
  // factor alone. The last pair multiplies to 2^32, which would be 0 if cut to 32 bits.
  for (const auto& [factor, compressed] : damages) {
    Options o;
    o.page_map_factor = factor;
    o.page_map_compressed = compressed;
    Opened a(build_r2007(sections(), o), true, false);
    EXPECT_EQ(a.result, 0) << factor << " " << compressed;
  }
}

TEST(SectionContainers, ErrorTextsAndVersions) {
  Bytes empty(0x500, 0);
  MemorySource source({empty.data(), static_cast<int64_t>(empty.size())});
  DwgHostServices services{profile_string, profile_int};
  CDwg16File c(&services, nullptr, 0, source, "");
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {{1, "Password is not found! "},     {2, "Incorrect password! "},
               {3, "Unsupported File Format!"},    {NTE_BAD_PROV_TYPE, "CSP doesn't exist!"},
               {NTE_BAD_SIGNATURE, "CSP doesn't exist!"}, {0x80090016, "CSP failed!"},
               {87, "Unknown error occured!"}};
  for (int show : {0, 1}) {
    g_show_errors = show;
    for (const Case& k : cases) {
      c.SetError(k.code);
      std::string expected = k.text;
      // Codes 1 to 3 are the container's own and get no number. With the setting on, 87 becomes
      // "Unknown error occured!  (0x57L).".
      if (show && k.code > 3) {
        char digits[10] = {};
        std::snprintf(digits, sizeof(digits), "%X", k.code);
        expected += std::string("  (0x") + digits + "L).";
      }
      EXPECT_EQ(c.last_error(), expected) << k.code << " " << show;
    }
  }
  // This test does not use the fixture, so it puts the shared setting back itself.
  g_show_errors = 0;
  // Only R2004 and R2007 version codes make containers; no container of an
  // empty file opens.
  for (int code : {11, 12, 13, 14, 15, 16, 17, 24}) {
    // Starts as a non-null value that is not dereferenced, to prove that a failed creation sets
    // the pointer to null.
    CDBaseFile* out = reinterpret_cast<CDBaseFile*>(1);
    EXPECT_EQ(dwg16_create_section_container(&out, nullptr, nullptr, 0, code, source, ""), 0) << code;
    EXPECT_EQ(out, nullptr);
  }
}
