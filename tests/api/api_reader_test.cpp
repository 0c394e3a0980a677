// The C++ reader: the golden containers, crafted damaged ones, lookup, and the entry readers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

using namespace test_support;
namespace {

// Checks container reading end to end: a container file goes through Container::Open, its
// directory is compared with known entries, and an EntryReader then delivers the bytes. Golden
// files pin down the layout, and byte edits to one of them show which code a broken container is
// refused with. Small containers built in a scratch folder test lookup by name and by number.
// Larger ones compare readers with the bytes held in memory while they read, seek, are moved,
// outlive their container or lose part of the file. The fixtures write the container in SetUp, so
// a test body can open it at once.
struct GoldenEntry {
  // Counts from 1, so the entry sits at number - 1 in Entries().
  std::uint16_t number;
  const char* name;
  std::uint32_t size;
  // Where the entry's 50-byte header starts, not its data. SUB01.TXT has its header at 200 and its
  // data at 250; its 47 bytes end at 297, where the header of SUB02.TXT follows. That entry is
  // empty, so the next header comes 50 bytes later, at 347.
  std::uint32_t offset;
};

// Sizes and offsets as the layout places the three source files (47, 0, 14 bytes).
constexpr GoldenEntry kGolden[] = {
    {1, "SUB01.TXT", 47, 200},
    {2, "SUB02.TXT", 0, 297},
    {3, "BILD.BIN", 14, 347},
};

struct FormCase {
  // Serves both as the folder below GoldenDir() and as the suffix of the test's name, so it may
  // hold only letters and digits.
  const char* folder;
  Form form;
  std::uint8_t key;
};

class LibraryApiGolden : public ::testing::TestWithParam<FormCase> {};

// Both forms are held to the same kGolden table: the offsets reported for a KEY container are
// those of the plain one inside it, not positions shifted by the key header.
TEST_P(LibraryApiGolden, ListsTheDirectoryAndReadsEveryEntry) {
  const FormCase& c = GetParam();
  auto opened = Container::Open(GoldenDir() / c.folder / "GOLD.DAT");
  ASSERT_TRUE(opened) << opened.status().Message();
  const Container& container = *opened;
  EXPECT_EQ(container.Form(), c.form);
  EXPECT_EQ(container.Key(), c.key);
  EXPECT_EQ(container.Name(), "GOLD.DAT");
  // Must stop the test on a mismatch, because the loop below indexes Entries() by the golden
  // numbers.
  ASSERT_EQ(container.Entries().size(), std::size(kGolden));
  for (const GoldenEntry& g : kGolden) {
    const Entry& e = container.Entries()[g.number - 1u];
    EXPECT_EQ(e.number, g.number);
    EXPECT_EQ(e.name, g.name);
    EXPECT_EQ(e.size, g.size);
    EXPECT_EQ(e.offset, g.offset);
    auto reader = container.OpenEntry(g.name);
    ASSERT_TRUE(reader) << reader.status().Message();
    // Ten bytes more than the entry holds, so that a reader running on into the next header
    // returns too much and the comparison fails. For the empty SUB02.TXT the buffer has 10 bytes
    // and the read must return 0.
    Bytes got(g.size + 10, '\0');
    got.resize(reader->Read(got.data(), got.size()));
    EXPECT_EQ(got, ReadBytes(GoldenDir() / "sources" / g.name)) << g.name;
    EXPECT_TRUE(reader->End());
    EXPECT_TRUE(reader->LastError().ok());
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, LibraryApiGolden,
                         ::testing::Values(FormCase{"plain", Form::Plain, 0},
                                           FormCase{"key", Form::Key, 165}),
                         [](const auto& info) { return std::string(info.param.folder); });

class LibraryApiLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two names that differ only in case, the lower-case one first.
    WriteBytes(path_, PlainContainer("LOOK.DAT", {{"readme.txt", "klein"},
                                                  {"README.TXT", "GROSS"},
                                                  {"ABCDEFGH.TXT", "zwoelf"},
                                                  {"Z.B", "kurz"}}));
  }
  // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns one.
  Container Open() {
    auto c = Container::Open(path_);
    EXPECT_TRUE(c) << c.status().Message();
    return std::move(c).value();
  }
  // A failed open comes back as its message in angle brackets. The caller's comparison with the
  // expected content then fails and shows the reason, with no separate check needed.
  Bytes ReadAll(const Container& c, std::string_view name) {
    auto r = c.OpenEntry(name);
    if (!r) return "<" + r.status().Message() + ">";
    Bytes out(r->Size(), '\0');
    out.resize(r->Read(out.data(), out.size()));
    return out;
  }
  ScratchFolder folder_;
  // Initialised from folder_, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  std::filesystem::path path_ = folder_ / "LOOK.DAT";
};

TEST_F(LibraryApiLookup, ExactNameFirstThenIgnoringCase) {
  const Container c = Open();
  struct {
    const char* wanted;
    const char* content;
  } const cases[] = {
      {"readme.txt", "klein"},
      {"README.TXT", "GROSS"},
      {"ReadMe.Txt", "klein"},  // no exact match: the first one equal but for case
      {"abcdefgh.txt", "zwoelf"},
      {"ABCDEFGH.TXTXYZ", "zwoelf"},  // cut to 12 characters, as the old lookup cuts
      {"z.b", "kurz"},
  };
  // The contents differ from entry to entry, so the text read back tells which entry the lookup
  // chose.
  for (const auto& k : cases) EXPECT_EQ(ReadAll(c, k.wanted), k.content) << k.wanted;
}

// Numbers still reach an entry that its name cannot: the second A.TXT is hidden from Find but
// opens as number 3. Its size of 6 (\"zweite\") tells it from the first one, which has 5
// (\"erste\").
TEST(LibraryApiLookupDuplicates, TheEarlierOfTwoEntriesOfOneNameWins) {
  ScratchFolder folder;
  WriteBytes(
      folder / "D.DAT",
      PlainContainer("D.DAT", {{"A.TXT", "erste"}, {"B.TXT", "mitte"}, {"A.TXT", "zweite"}}));
  auto c = Container::Open(folder / "D.DAT");
  ASSERT_TRUE(c) << c.status().Message();
  ASSERT_NE(c->Find("A.TXT"), nullptr);
  EXPECT_EQ(c->Find("A.TXT")->number, 1u);
  EXPECT_EQ(c->Find("a.txt")->number, 1u);
  auto third = c->OpenEntryAt(3);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Size(), 6u);
}

TEST_F(LibraryApiLookup, MissingNameIsAnErrorNamingIt) {
  const Container c = Open();
  // One character short of README.TXT: a mere beginning of a stored name is no match.
  EXPECT_EQ(c.Find("README.TX"), nullptr);
  auto r = c.OpenEntry("sub09.txt");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.status().code(), Error::EntryNotFound);
  // The message repeats the name in the caller's lower case, not in a converted form.
  EXPECT_EQ(r.status().Message(), "Fehler Nr. 204 : Datei sub09.txt ist nicht im Container.");
}

TEST_F(LibraryApiLookup, OpensByNumberWithinTheDirectoryOnly) {
  const Container c = Open();
  auto second = c.OpenEntryAt(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Entry().name, "README.TXT");
  // The directory has four entries, so 0 lies just before the first number and 5 just after the
  // last. 70000 does not fit the 16 bits in which the format keeps an entry's number.
  for (std::size_t bad : {std::size_t{0}, std::size_t{5}, std::size_t{70000}}) {
    auto r = c.OpenEntryAt(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.status().code(), Error::InvalidArgument);
  }
}

// Damaged containers: each case changes the golden plain container (SUB01.TXT at 200, its
// data at 250; SUB02.TXT at 297; BILD.BIN at 347, data at 397, end at 411).
struct DamageCase {
  // Becomes the suffix of the test's name, so it must be unique in the list and made of letters
  // and digits.
  const char* name;
  // Edits the plain bytes in place. The KEY form is made from the result, so positions always
  // count from the start of the plain container.
  std::function<void(Bytes&)> damage;
  Error expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name. Without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class LibraryApiDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LibraryApiDamaged, IsRefusedWithItsCodeInBothForms) {
  const DamageCase& c = GetParam();
  ScratchFolder folder;
  Bytes plain = ReadBytes(GoldenDir() / "plain" / "GOLD.DAT");
  c.damage(plain);
  // The same damage must give the same code whether the container is stored plain or wrapped in
  // the KEY form.
  for (bool keyForm : {false, true}) {
    const auto path = folder / (keyForm ? "key.dat" : "plain.dat");
    Bytes bytes = plain;
    // The KEY form of a file cut inside its first header is a file cut inside the key header.
    if (keyForm) bytes = plain.size() >= 50 ? KeyFormat(plain, 0x5A) : plain;
    WriteBytes(path, bytes);
    auto opened = Container::Open(path);
    ASSERT_FALSE(opened) << c.name << (keyForm ? " (KEY)" : " (plain)");
    EXPECT_EQ(opened.status().code(), c.expected) << c.name << (keyForm ? " (KEY)" : " (plain)");
    // The subject is the path as passed to Open, also where the fault lies in a single entry.
    EXPECT_EQ(opened.status().subject(), path.string());
    const std::string message = opened.status().Message();
    // A find result of 0 means that the message begins with this text, so the number shown to the
    // user matches the code.
    EXPECT_EQ(message.rfind("Fehler Nr. " + std::to_string(Code(c.expected)) + " : ", 0), 0u)
        << message;
    // The container as it was named.
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  }
}

// Positions used below: the main header has its signature at 0, version at 2, total size at 6 and
// count at 22. Directory entries of 50 bytes start at 50, 100 and 150, with the index at +0, name
// at +2, offset at +14 and last flag at +18. An entry's own header has its kind at +3, size at +6
// and name at +10. For example, size 15 in the header at 347 makes the data run from 397 to 412,
// one past the end at 411, while size 46 in the one at 200 leaves a gap before 297.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryApiDamaged,
    ::testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); }, Error::Truncated},
        DamageCase{"CutInsideTheMainHeader", [](Bytes& b) { b.resize(30); }, Error::Truncated},
        DamageCase{"CutInsideTheDirectory", [](Bytes& b) { b.resize(120); }, Error::Truncated},
        DamageCase{"CutByOneByte", [](Bytes& b) { b.pop_back(); }, Error::Truncated},
        DamageCase{"TrailingByte", [](Bytes& b) { b.push_back('x'); }, Error::DamagedDirectory},
        DamageCase{"CountTooLarge", [](Bytes& b) { PutU16(b, 22, 4); }, Error::DamagedDirectory},
        DamageCase{"CountFarTooLarge", [](Bytes& b) { PutU16(b, 22, 65535); },
                   Error::DamagedDirectory},
        DamageCase{"CountTooSmall", [](Bytes& b) { PutU16(b, 22, 2); }, Error::DamagedDirectory},
        DamageCase{"NoLastFlag", [](Bytes& b) { b[150 + 18] = 0; }, Error::DamagedDirectory},
        DamageCase{"LastFlagTooEarly", [](Bytes& b) { b[50 + 18] = 1; }, Error::DamagedDirectory},
        DamageCase{"WrongIndex", [](Bytes& b) { PutU16(b, 100, 7); }, Error::DamagedDirectory},
        DamageCase{"OffsetOutsideTheFile", [](Bytes& b) { PutU32(b, 100 + 14, 0xFFFFFF00u); },
                   Error::DamagedDirectory},
        DamageCase{"OffsetsOverlapping", [](Bytes& b) { PutU32(b, 100 + 14, 200); },
                   Error::DamagedDirectory},
        DamageCase{"OffsetIntoTheDirectory", [](Bytes& b) { PutU32(b, 50 + 14, 60); },
                   Error::DamagedDirectory},
        DamageCase{"NameWithBytesAfterItsEnd",
                   [](Bytes& b) {
                     // The name field has 12 bytes and SUB01.TXT fills 9, so index 11 lies behind
                     // the end of the name. Changing both copies keeps them equal; otherwise the
                     // case could be refused merely because entry and header differ.
                     b[50 + 2 + 11] = 'Q';  // in the entry and its header alike
                     b[200 + 10 + 11] = 'Q';
                   },
                   Error::DamagedDirectory},
        DamageCase{"EmptyName",
                   [](Bytes& b) {
                     // Entry 2 and its header at 297 are cleared together, so that the empty name
                     // itself is the fault and not a difference between the two.
                     std::fill_n(b.begin() + 100 + 2, 12, '\0');
                     std::fill_n(b.begin() + 297 + 10, 12, '\0');
                   },
                   Error::DamagedDirectory},
        DamageCase{"SubHeadOfAnotherName", [](Bytes& b) { b[297 + 10 + 4] = 'X'; },
                   Error::DamagedSubHead},
        DamageCase{"SubHeadKindWrong", [](Bytes& b) { b[347 + 3] = 'D'; }, Error::DamagedSubHead},
        DamageCase{"SubHeadSizeRunsOutside", [](Bytes& b) { PutU32(b, 347 + 6, 15); },
                   Error::DamagedSubHead},
        DamageCase{"SubHeadSizeTooSmall", [](Bytes& b) { PutU32(b, 200 + 6, 46); },
                   Error::DamagedDirectory},
        DamageCase{"MainSignatureWrong", [](Bytes& b) { b[0] = 'Z'; }, Error::NotDatFormat},
        DamageCase{"MainVersionWrong", [](Bytes& b) { b[2] = 2; }, Error::NotDatFormat},
        DamageCase{"TotalSizeTooLarge", [](Bytes& b) { PutU32(b, 6, 412); }, Error::Truncated},
        DamageCase{"TotalSizeTooSmall", [](Bytes& b) { PutU32(b, 6, 410); },
                   Error::DamagedDirectory}),
    [](const auto& info) { return std::string(info.param.name); });

// The signature in front stays intact and one letter of the kind changes, so the file can be taken
// neither for the KEY form nor for a plain container.
TEST(LibraryApiOpen, KindNeitherKeyNorDatIsNotAContainer) {
  ScratchFolder folder;
  Bytes key = ReadBytes(GoldenDir() / "key" / "GOLD.DAT");
  key[5] = 'X';  // "KEX"
  WriteBytes(folder / "K.DAT", key);
  auto opened = Container::Open(folder / "K.DAT");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.status().code(), Error::NotDatFormat);
}

// Besides the code, the whole message is compared, including the system's reason. That reason
// comes from strerror, so the expected text follows the wording of the machine the test runs on.
TEST(LibraryApiOpen, FileErrorsCarryTheFileName) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "ordner.dat");
  // A FIFO without a writer must neither block the open nor pass for a container.
  ASSERT_EQ(::mkfifo((folder / "rohr.dat").c_str(), 0600), 0);
  struct {
    std::filesystem::path path;
    Error code;
    std::string message;
  } const cases[] = {
      {folder / "nope.dat", Error::FileNotFound,
       "Fehler Nr. 2 : Datei " + (folder / "nope.dat").string() + " nicht gefunden (" +
           std::strerror(ENOENT) + ")."},
      // A missing folder is a missing path, as the programs say.
      {folder / "fehlt" / "x.dat", Error::PathNotFound,
       "Fehler Nr. 3 : Pfad " + (folder / "fehlt").string() + "/ nicht gefunden (" +
           std::strerror(ENOENT) + ")."},
      {folder / "ordner.dat", Error::AccessDenied,
       "Fehler Nr. 5 : Dateizugriff verweigert: " + (folder / "ordner.dat").string() +
           " ist ein Ordner (" + std::strerror(EISDIR) + ")."},
      {folder / "rohr.dat", Error::AccessDenied,
       "Fehler Nr. 5 : Dateizugriff verweigert: " + (folder / "rohr.dat").string() +
           " ist eine Pipe (" + std::strerror(ESPIPE) + ")."},
  };
  for (const auto& c : cases) {
    auto opened = Container::Open(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.status().code(), c.code) << c.path;
    EXPECT_EQ(opened.status().Message(), c.message);
  }
}

// Readers: a container whose entries are larger than a reader's buffer, with sentinel bytes
// around the middle entry so that a read outside it shows.
class LibraryApiReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed seeds make the contents the same in each run. The sentinels are set before the
    // container is written, so contents_ remains exactly what the readers must deliver.
    contents_ = {RandomBytes(150000, 1), RandomBytes(200001, 2), RandomBytes(70000, 3)};
    std::fill_n(contents_[0].end() - 16, 16, '\xEE');
    std::fill_n(contents_[2].begin(), 16, '\xEE');
    WriteBytes(path_, KeyFormat(PlainContainer("R.DAT", {{"A.BIN", contents_[0]},
                                                         {"B.BIN", contents_[1]},
                                                         {"C.BIN", contents_[2]}}),
                                0xA5));
    auto c = Container::Open(path_);
    ASSERT_TRUE(c) << c.status().Message();
    container_.emplace(std::move(c).value());
  }
  ScratchFolder folder_;
  std::filesystem::path path_ = folder_ / "R.DAT";
  std::vector<Bytes> contents_;
  // Optional so that SetUp can fill it after the file exists, and so that a test can destroy the
  // container early while readers are still open.
  std::optional<Container> container_;
};

TEST_F(LibraryApiReaders, ReadsStopAtTheEntrysEnd) {
  auto r = container_->OpenEntry("B.BIN");
  ASSERT_TRUE(r);
  const Bytes& want = contents_[1];
  // Filled with a known byte, so that anything written beyond the count returned can be seen.
  Bytes got(want.size() + 1000, '\x11');
  // Position 199991 of 200001: the read asks for 201001 bytes and must deliver the last 10.
  ASSERT_TRUE(r->Seek(want.size() - 10).ok());
  EXPECT_EQ(r->Read(got.data(), got.size()), 10u);
  EXPECT_EQ(got.substr(0, 10), want.substr(want.size() - 10));
  EXPECT_EQ(got[10], '\x11');  // nothing written behind what was read
  EXPECT_TRUE(r->End());
  // Reading at the end gives 0 bytes or -1 and is no error; LastError stays ok and the position
  // does not move.
  EXPECT_EQ(r->Read(got.data(), 5), 0u);
  EXPECT_EQ(r->Get(), -1);
  EXPECT_TRUE(r->LastError().ok());
  EXPECT_EQ(r->Tell(), want.size());
}

TEST_F(LibraryApiReaders, ByteWiseReadingDeliversExactlyTheEntry) {
  auto r = container_->OpenEntry("C.BIN");
  ASSERT_TRUE(r);
  Bytes got;
  // Get answers a byte as 0 to 255 and the end as -1. The result must stay an int until it has
  // been tested, or a byte of 0xFF would look like the end.
  for (int c; (c = r->Get()) >= 0;) got.push_back(static_cast<char>(c));
  EXPECT_EQ(got, contents_[2]);
}

TEST_F(LibraryApiReaders, SeekOutsideTheEntryIsRefusedAndKeepsThePosition) {
  auto r = container_->OpenEntry("A.BIN");
  ASSERT_TRUE(r);
  char b[100];
  ASSERT_EQ(r->Read(b, sizeof b), sizeof b);
  // One past the size is refused, while the size itself is a valid position, as the later seek
  // shows. The byte read after the refusal must be number 100, so the failed seek may not disturb
  // the buffer either.
  const Status s = r->Seek(contents_[0].size() + 1);
  EXPECT_EQ(s.code(), Error::InvalidArgument);
  EXPECT_EQ(r->Tell(), 100u);
  EXPECT_EQ(r->Get(), static_cast<std::uint8_t>(contents_[0][100]));
  EXPECT_TRUE(r->Seek(contents_[0].size()).ok());
  EXPECT_TRUE(r->End());
  EXPECT_EQ(r->Get(), -1);
}

// Twelve readers, four on each entry, share one container and take turns at random. Each has a
// model position beside it, and any influence of one reader on another shows as a wrong byte,
// count or position.
TEST_F(LibraryApiReaders, ManyReadersInterleaveIndependently) {
  struct Open {
    EntryReader reader;
    // Points into contents_, which must therefore not be changed or resized while the readers run.
    const Bytes* want;
    // The position the reader should have. It never passes the entry's size: reads add only what
    // was left, and seeks go no further than the end.
    std::uint64_t pos = 0;
  };
  std::vector<Open> readers;
  const char* names[] = {"A.BIN", "B.BIN", "C.BIN"};
  for (int copy = 0; copy < 4; ++copy)
    for (int i = 0; i < 3; ++i) {
      auto r = container_->OpenEntry(names[i]);
      ASSERT_TRUE(r);
      readers.push_back(Open{std::move(r).value(), &contents_[static_cast<std::size_t>(i)]});
    }
  // A fixed seed, so that a failure at a given step can be repeated.
  std::mt19937 random(7);
  // Larger than the longest read asked for below, 199999 bytes.
  Bytes buffer(300000, '\0');
  for (int step = 0; step < 3000; ++step) {
    Open& o = readers[random() % readers.size()];
    const std::uint64_t size = o.want->size();
    switch (random() % 4) {
      case 0: {  // a byte
        const int c = o.reader.Get();
        if (o.pos < size) {
          ASSERT_EQ(c, static_cast<std::uint8_t>((*o.want)[o.pos])) << step;
          ++o.pos;
        } else {
          ASSERT_EQ(c, -1);
        }
        break;
      }
      case 1: {  // a block of any size, sometimes past the end
        // Every tenth step may ask for up to 199999 bytes, the others for up to 4999, so that both
        // long reads and runs of short ones occur. Zero is possible too and must return 0.
        const std::size_t n = random() % (step % 10 == 0 ? 200000 : 5000);
        const std::size_t got = o.reader.Read(buffer.data(), n);
        // The subtraction cannot wrap, since pos is at most size. With 30 bytes left and n at
        // 5000, the reader must return 30.
        const std::size_t expect =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, size - o.pos));
        ASSERT_EQ(got, expect) << step;
        ASSERT_EQ(0, std::memcmp(buffer.data(), o.want->data() + o.pos, got)) << step;
        o.pos += got;
        break;
      }
      case 2: {  // a seek anywhere inside, near the current place or at the end
        // About a third of the seeks go to the end, a third anywhere from 0 to size, and a third 0
        // to 99 bytes forward, cut at the end. The short ones often land in data the reader may
        // already hold.
        const std::uint64_t to =
            random() % 3 == 0
                ? size
                : (random() % 2 ? random() % (size + 1)
                                : std::min<std::uint64_t>(size, o.pos + random() % 100));
        ASSERT_TRUE(o.reader.Seek(to).ok());
        o.pos = to;
        break;
      }
      default:
        // Changes nothing, so it checks that Tell and End agree with the model after whatever
        // steps came before.
        ASSERT_EQ(o.reader.Tell(), o.pos);
        ASSERT_EQ(o.reader.End(), o.pos == size);
    }
  }
}

TEST_F(LibraryApiReaders, AReaderOutlivesItsContainer) {
  auto r = container_->OpenEntry("B.BIN");
  ASSERT_TRUE(r);
  // Destroys the container before the first read, so the reader must keep for itself what it needs
  // to reach the file and undo the key.
  container_.reset();
  Bytes got(contents_[1].size(), '\0');
  EXPECT_EQ(r->Read(got.data(), got.size()), got.size());
  EXPECT_EQ(got, contents_[1]);
}

// What a moved-from reader or container answers: an empty entry, an empty directory. The
// reader had a buffer when it was moved, whose pointers must not stay behind.
TEST_F(LibraryApiReaders, MovedFromReadersAndContainersAreEmptyAndHarmless) {
  auto first = container_->OpenEntry("B.BIN");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->Get(), static_cast<std::uint8_t>(contents_[1][0]));  // fills the buffer
  { EntryReader gone(std::move(*first)); }  // frees the buffer the source pointed into
  auto second = container_->OpenEntry("C.BIN");
  auto third = container_->OpenEntry("B.BIN");
  ASSERT_TRUE(second && third);
  ASSERT_EQ(second->Get(), static_cast<std::uint8_t>(contents_[2][0]));
  ASSERT_EQ(third->Get(), static_cast<std::uint8_t>(contents_[1][0]));
  // Takes over C.BIN with its filled buffer, so that the next assignment has something to replace.
  EntryReader assigned = std::move(*second);
  assigned = std::move(*third);  // over a reader with a buffer of its own
  for (EntryReader* empty : {&*first, &*second, &*third}) {
    EXPECT_EQ(empty->Get(), -1);
    char b[8];
    EXPECT_EQ(empty->Read(b, sizeof b), 0u);
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(empty->Tell(), 0u);
    EXPECT_TRUE(empty->End());
    EXPECT_TRUE(empty->LastError().ok());
    // An empty entry has one valid position, 0, so a seek to 1 is refused and a seek to 0
    // succeeds.
    EXPECT_EQ(empty->Seek(1).code(), Error::InvalidArgument);
    EXPECT_TRUE(empty->Seek(0).ok());
    EXPECT_EQ(empty->Get(), -1);
  }
  // The reader moved in goes on where its first Get left it.
  Bytes rest(contents_[1].size() - 1, '\0');
  // One byte of B.BIN was consumed before the move, so 200000 of its 200001 bytes remain,
  // beginning at index 1.
  EXPECT_EQ(assigned.Read(rest.data(), rest.size()), rest.size());
  EXPECT_EQ(rest, contents_[1].substr(1));

  // Moves the container out but leaves the optional engaged, so *container_ may still be used and
  // refers to the moved-from object.
  Container container = std::move(*container_);
  EXPECT_EQ(container.Entries().size(), 3u);
  const Container& empty = *container_;
  EXPECT_TRUE(empty.Entries().empty());
  EXPECT_EQ(empty.Path(), std::filesystem::path());
  EXPECT_EQ(empty.Name(), "");
  EXPECT_EQ(empty.Find("B.BIN"), nullptr);
  // By name the entry is simply not found; by number it is an invalid argument, because an empty
  // directory has no valid number.
  EXPECT_EQ(empty.OpenEntry("B.BIN").status().code(), Error::EntryNotFound);
  EXPECT_EQ(empty.OpenEntryAt(1).status().code(), Error::InvalidArgument);
  *container_ = std::move(container);
  // A moved-from container can be assigned to again and then works as before.
  EXPECT_EQ(container_->Entries().size(), 3u);
  EXPECT_TRUE(container.Entries().empty());
}

// Open has already accepted the file at its full length, so the loss can only be noticed while
// reading. C.BIN is the last entry, so the 1000 bytes cut off are missing from its data.
TEST_F(LibraryApiReaders, AFileCutWhileOpenFailsTheReadInsteadOfInventingBytes) {
  auto r = container_->OpenEntry("C.BIN");
  ASSERT_TRUE(r);
  ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(std::filesystem::file_size(path_) - 1000)),
            0);
  Bytes got(contents_[2].size(), '\0');
  // How many bytes arrive before the failure is left open; it must be fewer than asked for, and
  // those delivered must be right. A short count alone does not tell an error from the end, which
  // is why LastError is checked as well.
  const std::size_t n = r->Read(got.data(), got.size());
  EXPECT_LT(n, got.size());
  EXPECT_EQ(got.substr(0, n), contents_[2].substr(0, n));
  EXPECT_EQ(r->LastError().code(), Error::Truncated);
  EXPECT_EQ(r->LastError().subject(), path_.string());
}

}  // namespace
}  // namespace zelmo
