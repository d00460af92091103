/*
 * Checks the thumbnail database by calling it directly instead of sending messages to the control.
 * The tests on stored records create an empty file through NewDatabase, open it with an object of
 * their own, change it and read it back, in places after closing and opening it again so that the
 * answers come from the file. The damaged records are written with the structured storage
 * functions, and the sort rule is called on bare keys without a database.
 */
#include <bitmapapi.h>
#include <objidl.h>

#include "database.h"
#include "fixture.h"

using thumb::CThumbDatabase;
using thumb::CThumbnail;
using thumb::SortKey;

namespace {

// The handle of a moveable block is not an address, so the bytes are copied between a lock and an
// unlock.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The length comes from GlobalSize, so comparing the result with the input also proves that the
// stored block kept its exact size. A null handle gives "", so absent images are compared with
// nullptr instead.
std::string Bytes(HGLOBAL h) {
  if (!h) return "";
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

// Folder empties "db" on every call, so a new database replaces the one of an earlier test. The
// creating object ends here, which leaves the file free for the test's own open.
std::string NewDatabase(const std::string& name) {
  std::string file = ThumbTest::Folder("db") + "/" + name;
  CThumbDatabase db;
  EXPECT_TRUE(db.Create(file));
  return file;
}

// Sets three fields and leaves the others alone, so an item that is filled again keeps its other
// values.
void Fill(CThumbnail& item, const std::string& name, uint32_t size) {
  item.name = name;
  item.path = "/data/" + name;
  item.size = size;
}

SortKey Key(const char* name, uint32_t size = 0, uint32_t folder = 0, uint32_t storage = 0) {
  SortKey k;
  k.name = name;
  k.size = size;
  k.folder = folder;
  k.storage = storage;
  return k;
}

}  // namespace

TEST_F(ThumbTest, StoredItemsComeBackFieldForField) {
  std::string file = NewDatabase("roundtrip");
  CThumbDatabase db;
  ASSERT_TRUE(db.Open(file, false));
  CThumbnail in;
  in.typeKey = 0xFFFFFFFE;
  Fill(in, "plan \xC3\xA9.json", 123456);
  // Shifts bind tighter than |, so this is year, month and day in one number: 132644864 + 512 + 29
  // = 132645405.
  in.date = 2024 << 16 | 2 << 8 | 29;
  in.time = 23 << 16 | 59 << 8 | 58;
  in.folder = 0;
  in.fileInfo.nType = 2;
  std::strcpy(in.fileInfo.szDesc, "Nyx JSON document");
  in.fileInfo.Coords.max.x = 12.5;
  in.text = "third";
  in.codePage = "1252";
  in.icon = 519;
  in.images[0] = Block("thirty-two");
  // 70000 bytes do not fit a 16-bit length, which would come back as 4464.
  in.images[2] = Block(std::string(70000, 'x'));
  // Bits 0 and 2 stand for images[0] and images[2], the two that are filled.
  in.mask = 5;
  ASSERT_TRUE(db.Add(in));
  // Equal names are no obstacle: the same item added twice makes two records.
  ASSERT_TRUE(db.Add(in));
  EXPECT_EQ(db.GetCount(), 2);

  CThumbnail out;
  ASSERT_TRUE(db.Read(out, 1, true));
  EXPECT_EQ(out.typeKey, in.typeKey);
  EXPECT_EQ(out.name, in.name);
  EXPECT_EQ(out.path, in.path);
  EXPECT_EQ(out.size, in.size);
  EXPECT_EQ(out.date, in.date);
  EXPECT_EQ(out.time, in.time);
  // Compares the raw bytes, so the part of szDesc behind its terminator must survive as well.
  EXPECT_EQ(std::memcmp(&out.fileInfo, &in.fileInfo, sizeof in.fileInfo), 0);
  EXPECT_EQ(out.text, "third");
  EXPECT_EQ(out.codePage, "1252");
  EXPECT_EQ(out.icon, 519u);
  EXPECT_EQ(out.mask, 5);
  EXPECT_EQ(Bytes(out.images[0]), "thirty-two");
  EXPECT_EQ(out.images[1], nullptr);
  EXPECT_EQ(Bytes(out.images[2]), std::string(70000, 'x'));
  // The same object still holds the images of the previous read, and a read without images has to
  // drop them.
  ASSERT_TRUE(db.Read(out, 0, false));
  EXPECT_EQ(out.images[2], nullptr);

  // A shorter record over a longer one reads back as written.
  CThumbnail shorter;
  Fill(shorter, "a", 1);
  ASSERT_TRUE(db.Write(shorter, 0));
  db.Close();
  ASSERT_TRUE(db.Open(file, true));
  ASSERT_TRUE(db.Read(out, 0, false));
  EXPECT_EQ(out.name, "a");
  EXPECT_EQ(out.text, "");
  // Record 0 is now "a", so the match is record 1. The letters differ in case while the two bytes
  // of the accented one are the same.
  EXPECT_EQ(db.Find("PLAN \xC3\xA9.JSON"), 1);
  // A name that is not found gives the count, one past the last position, which Read then refuses.
  EXPECT_EQ(db.Find("none"), 2);
  EXPECT_FALSE(db.Read(out, 2, false));
}

TEST_F(ThumbTest, AReadOnlyDatabaseRefusesEveryChange) {
  std::string file = NewDatabase("readonly");
  CThumbDatabase db;
  ASSERT_TRUE(db.Open(file, false));
  CThumbnail item;
  Fill(item, "a.png", 1);
  ASSERT_TRUE(db.Add(item));
  db.Close();
  ASSERT_TRUE(db.Open(file, true));
  EXPECT_FALSE(db.Add(item));
  EXPECT_FALSE(db.Write(item, 0));
  EXPECT_FALSE(db.Remove(0));
  EXPECT_EQ(db.GetCount(), 1);
  // A second open of a database in use is refused.
  CThumbDatabase other;
  // Both opens ask for reading only, and the second is still turned away until the first is
  // closed.
  EXPECT_FALSE(other.Open(file, true));
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_TRUE(other.path.empty());
}

TEST_F(ThumbTest, DamagedRecordsFailToReadWithoutHarm) {
  std::string file = NewDatabase("broken");
  {
    IStorage* root = nullptr;
    std::u16string wide(file.begin(), file.end());
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr,
                             STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    // The second record ends in the little-endian length 0x7FFFFFFF with four bytes behind it, so
    // a reader that trusted the length would run far past the stream.
    std::string records[] = {std::string(10, '\0'),  // cut short
                             std::string(594, '\0') + "\xFF\xFF\xFF\x7F" + "name"};  // a name past the end
    for (int i = 0; i < 2; ++i) {
      IStorage* sub = nullptr;
      IStream* data = nullptr;
      // Records are storages named by their number, and one character is enough for 0 and 1.
      std::u16string name(1, char16_t('0' + i));
      ASSERT_EQ(root->CreateStorage(reinterpret_cast<const WCHAR*>(name.c_str()), mode, 0, 0, &sub), S_OK);
      ASSERT_EQ(sub->CreateStream(reinterpret_cast<const WCHAR*>(u"DB_DATA"), mode, 0, 0, &data), S_OK);
      data->Write(records[i].data(), ULONG(records[i].size()), nullptr);
      data->Release();
      sub->Release();
    }
    // The file was opened exclusively, so it must be released before the database can open it.
    root->Release();
  }
  CThumbDatabase db;
  ASSERT_TRUE(db.Open(file, false));
  EXPECT_EQ(db.GetCount(), 2);
  CThumbnail item;
  EXPECT_FALSE(db.Read(item, 0, true));
  EXPECT_FALSE(db.Read(item, 1, true));
  EXPECT_TRUE(item.name.empty());
  EXPECT_TRUE(db.Sort(1, true));  // unreadable items keep their places
  EXPECT_EQ(db.GetCount(), 2);
}

TEST_F(ThumbTest, SortOrderPutsFoldersAndTheParentFirstInBothDirections) {
  struct Case {
    SortKey a, b;
    int key;
    // True when a belongs before b. Descending turns the comparison of the keys round, but not the
    // rule that ".." and then the folders lead.
    bool descending, before;
  } cases[] = {
      {Key("z", 0, 1), Key("a"), 1, false, true},
      {Key("z", 0, 1), Key("a"), 1, true, true},
      {Key("a"), Key("z", 0, 1), 1, true, false},
      {Key("..", 0, 1), Key("a", 0, 1), 1, true, true},
      {Key("a", 0, 1), Key("..", 0, 1), 1, false, false},
      {Key("a.png"), Key("b.jpg"), 2, false, false},  // ".jpg" < ".png"
      {Key("a.png"), Key("b.png"), 2, false, true},
      {Key("b", 5), Key("a", 5), 4, false, false},     // equal sizes: by name
      {Key("b", 5), Key("a", 5), 4, true, true},
      {Key("a", 9), Key("b", 10), 4, true, false},
      {Key("same", 5, 0, 1), Key("same", 5, 0, 2), 4, false, true},  // then the storage
      {Key("same", 5, 0, 2), Key("same", 5, 0, 1), 4, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(thumb::THUMB_CompareItems(c.a, c.b, c.key, c.descending), c.before)
        << c.a.name << " / " << c.b.name << " key " << c.key << (c.descending ? " descending" : "");
  SortKey t1 = Key("a"), t2 = Key("b");
  // As a signed number this is -1 and sorts before 1; unsigned it would be 4294967295 and sort
  // last.
  t1.type = uint32_t(-1);
  t2.type = 1;
  EXPECT_TRUE(thumb::THUMB_CompareItems(t1, t2, 3, false)) << "type keys compare signed";
  // The names run against the times, so falling through to the name would give the opposite
  // answer.
  SortKey d1 = Key("b"), d2 = Key("a");
  d1.date = d2.date = 7;
  d1.time = 1;
  d2.time = 2;
  EXPECT_TRUE(thumb::THUMB_CompareItems(d1, d2, 5, false)) << "same day: by time";
}

TEST_F(ThumbTest, ReopeningKeepsTheSortOrder) {
  std::string file = NewDatabase("reopen");
  CThumbDatabase db;
  ASSERT_TRUE(db.Open(file, false));
  CThumbnail item;
  for (auto [name, size] : {std::pair{"c", 3u}, {"a", 1u}, {"b", 2u}}) {
    Fill(item, name, size);
    ASSERT_TRUE(db.Add(item));
  }
  ASSERT_TRUE(db.Sort(4, false));
  // The records were added with sizes 3, 1 and 2, so the record numbers 0, 2, 1 read as sizes 3,
  // 2, 1: false puts the largest first here, unlike the descending flag of THUMB_CompareItems.
  EXPECT_EQ(db.index, (std::vector<uint32_t>{0, 2, 1}));
  ASSERT_TRUE(db.Reopen(true));
  EXPECT_TRUE(db.readOnly);
  EXPECT_EQ(db.sortKey, 4);
  EXPECT_EQ(db.index, (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_TRUE(db.Reopen(true));
  db.Close();
  EXPECT_EQ(db.GetCount(), 0);
  EXPECT_FALSE(db.Open(Root() + "/db/nothing", true));
}
