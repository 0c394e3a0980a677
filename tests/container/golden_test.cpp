// The golden containers of tests/data through the library's own paths: the reader opens the
// KEY form, KeyEncryptFile turns the plain form into it, and the record types parse and write
// back every record of it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <tuple>

#include "container/container_format.h"
#include "container/dat_file.h"
#include "container/key_file.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kGoldenKey = 165;

fs::path Golden(std::string_view relative) { return fs::path(ZELMO_TEST_DATA_DIR) / relative; }

// The packed files in container order, with the sources they were made from.
struct PackedFile {
  const char* name;
  std::uint32_t size;
};
constexpr PackedFile kPacked[] = {{"SUB01.TXT", 47}, {"SUB02.TXT", 0}, {"BILD.BIN", 14}};

// Read through the core operations, which answer a code, or through the application's, which
// report a failure and end the program (and whose DatEof and DatBlockRead are inline).
enum class Layer { kCore, kApplication };

class LibraryGoldenReader : public ::testing::TestWithParam<std::tuple<std::size_t, Layer>> {
 protected:
  void SetUp() override {
    folder.Enter();
    test_support::WriteBytes(folder / "GOLD.DAT", test_support::ReadBytes(Golden("key/GOLD.DAT")));
  }
  // Opens GOLD.DAT and selects name; false when the core layer refused.
  bool Open(const char* name, Layer layer) {
    DatAssign(d, "GOLD.DAT");
    if (layer == Layer::kApplication) {
      DatReset(d);
      DatAssignSub(d, name);
      DatResetSub(d, 1);
      return true;
    }
    if (core::DatReset(d) != 0) return false;
    DatAssignSub(d, name);
    return core::DatResetSub(d, 1) == 0;
  }
  // Byte by byte until DatEof, never more than limit bytes.
  test_support::Bytes ReadAll(Layer layer, std::size_t limit) {
    test_support::Bytes got;
    for (;;) {
      bool atEnd = false;
      if (layer == Layer::kApplication) {
        atEnd = DatEof(d);
      } else {
        EXPECT_EQ(core::DatEof(d, &atEnd), 0);
      }
      if (atEnd || got.size() > limit) return got;
      char b = 0;
      if (layer == Layer::kApplication) {
        DatBlockRead(d, &b, 1);
      } else if (core::DatBlockRead(d, &b, 1) != 0) {
        ADD_FAILURE() << "read failed after " << got.size() << " bytes";
        return got;
      }
      got += b;
    }
  }
  test_support::ScratchFolder folder;
  DatFile d;
};

TEST_P(LibraryGoldenReader, DeliversTheSourceBytes) {
  const auto [index, layer] = GetParam();
  const PackedFile& f = kPacked[index];
  const test_support::Bytes source =
      test_support::ReadBytes(Golden(std::string("sources/") + f.name));
  ASSERT_EQ(source.size(), f.size) << "the golden sources changed";
  ASSERT_TRUE(Open(f.name, layer));
  EXPECT_EQ(d.File.Head.Key, kGoldenKey);
  EXPECT_EQ(d.Main.Count, 3);
  EXPECT_EQ(d.SubIndex, index + 1);
  EXPECT_EQ(DatFileSize(d), static_cast<std::int32_t>(f.size));
  EXPECT_EQ(ReadAll(layer, source.size()), source);
  EXPECT_EQ(core::DatClose(d), 0);
}

INSTANTIATE_TEST_SUITE_P(PackedFiles, LibraryGoldenReader,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kPacked)),
                                            ::testing::Values(Layer::kCore, Layer::kApplication)),
                         [](const auto& info) {
                           const std::string name = kPacked[std::get<0>(info.param)].name;
                           return name.substr(0, name.find('.')) +
                                  (std::get<1>(info.param) == Layer::kCore ? "Core"
                                                                           : "Application");
                         });

TEST(LibraryGolden, KeyEncryptFileOfThePlainFormGivesTheKeyForm) {
  test_support::ScratchFolder folder;
  folder.Enter();
  test_support::WriteBytes(folder / "PLAIN.DAT", test_support::ReadBytes(Golden("plain/GOLD.DAT")));
  const core::EncryptStatus s = core::KeyEncryptFile("PLAIN.DAT", "KEY.DAT", kGoldenKey);
  ASSERT_EQ(s.code, 0);
  EXPECT_TRUE(test_support::ReadBytes(folder / "KEY.DAT") ==
              test_support::ReadBytes(Golden("key/GOLD.DAT")));
}

template <class Record>
Record ParseAt(const test_support::Bytes& bytes, std::size_t at) {
  HeaderRecord raw{};
  std::memcpy(raw.data(), bytes.data() + at, raw.size());
  return Record::Parse(std::span<const std::uint8_t, kHeaderRecordSize>(raw));
}

std::string Raw(const test_support::Bytes& bytes, std::size_t at) {
  return bytes.substr(at, kHeaderRecordSize);
}

std::string Text(const HeaderRecord& record) { return std::string(record.begin(), record.end()); }

// Each record read from the golden holds the values the layout puts there, equals the record
// made from those values, and writes back as the same 50 bytes.
TEST(LibraryGolden, RecordsParseAndWriteBackUnchanged) {
  const test_support::Bytes plain = test_support::ReadBytes(Golden("plain/GOLD.DAT"));
  ASSERT_EQ(plain.size(), 411u);
  const MainHead main = ParseAt<MainHead>(plain, 0);
  EXPECT_EQ(main, MainHead::Make("GOLD.DAT", 411, 3));
  EXPECT_EQ(NameFieldText(main.Name), "GOLD.DAT");
  EXPECT_EQ(main.TotalSize, 411u);
  EXPECT_EQ(main.Count, 3);
  EXPECT_EQ(Text(main.Serialise()), Raw(plain, 0));

  std::uint32_t offset = 50 + 50 * 3;
  for (std::uint16_t i = 1; i <= 3; ++i) {
    const PackedFile& f = kPacked[i - 1];
    SCOPED_TRACE(f.name);
    const std::size_t at = 50 * i;
    const MainFoll entry = ParseAt<MainFoll>(plain, at);
    EXPECT_EQ(entry, MainFoll::Make(i, f.name, offset, i == 3));
    EXPECT_EQ(entry.Index, i);
    EXPECT_EQ(NameFieldText(entry.Name), f.name);
    EXPECT_EQ(entry.Offset, offset);
    EXPECT_EQ(entry.Last, i == 3 ? 1 : 0);
    EXPECT_EQ(Text(entry.Serialise()), Raw(plain, at));

    const SubHead sub = ParseAt<SubHead>(plain, offset);
    EXPECT_EQ(sub, SubHead::Make(f.name, f.size));
    EXPECT_EQ(sub.Size, f.size);
    EXPECT_EQ(NameFieldText(sub.Name), f.name);
    EXPECT_EQ(Text(sub.Serialise()), Raw(plain, offset));
    EXPECT_EQ(plain.substr(offset + 50, f.size),
              test_support::ReadBytes(Golden(std::string("sources/") + f.name)));
    offset += 50 + f.size;
  }
  EXPECT_EQ(offset, plain.size());

  const test_support::Bytes key = test_support::ReadBytes(Golden("key/GOLD.DAT"));
  const KeyHead head = ParseAt<KeyHead>(key, 0);
  EXPECT_EQ(head, KeyHead::Make(kGoldenKey));
  EXPECT_EQ(head.Key, kGoldenKey);
  EXPECT_EQ(Text(head.Serialise()), Raw(key, 0));
}

}  // namespace
}  // namespace zelmo::internal::container
