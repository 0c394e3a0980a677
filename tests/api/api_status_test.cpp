// The C++ API's statuses and results: what an unchecked Result does, the subject and errno a
// failure keeps, and names in UTF-8 both ways.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

TEST(LibraryApiStatus, ValueOfAnErrorThrowsWithTheError) {
  ScratchFolder folder;
  const fs::path missing = folder / "fehlt.dat";
  Result<Container> opened = Container::Open(missing);
  ASSERT_FALSE(opened.ok());
  const Result<Container>& view = opened;
  auto expectThrow = [&](auto&& use) {
    try {
      use();
      ADD_FAILURE() << "no exception";
    } catch (const BadResultAccess& e) {
      EXPECT_EQ(e.status().code(), Error::FileNotFound);
      EXPECT_EQ(e.status().subject(), missing.string());
      EXPECT_EQ(std::string(e.what()), "zelmo::Result ohne Wert: Fehler Nr. 2 : Datei " +
                                           missing.string() + " nicht gefunden (" +
                                           std::strerror(ENOENT) + ").");
    }
  };
  expectThrow([&] { (void)opened.value(); });
  expectThrow([&] { (void)view.value(); });
  expectThrow([&] { (void)std::move(opened).value(); });
  expectThrow([&] { (void)opened->Entries(); });
  expectThrow([&] { (void)view->Entries(); });
  expectThrow([&] { (void)(*opened).Entries(); });
  // It is a logic_error like the standard library's own misuse errors.
  EXPECT_THROW((void)opened.value(), std::logic_error);
}

TEST(LibraryApiStatus, AResultIsNotMadeFromAnOkStatus) {
  try {
    // An ok status would give a result with neither value nor error, so the constructor throws and
    // the next line is not reached.
    Result<int> r{Status()};
    ADD_FAILURE() << "made, ok() " << r.ok();
  } catch (const BadResultAccess& e) {
    EXPECT_EQ(e.status().code(), Error::InvalidArgument);
  }
  const Result<int> failed{Status(Error::EntryNotFound, "X.TXT")};
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().subject(), "X.TXT");
  const Result<int> fine{7};
  EXPECT_TRUE(fine.ok());
  EXPECT_TRUE(fine.status().ok());
  EXPECT_EQ(fine.value(), 7);
}

TEST(LibraryApiStatus, FailuresNameTheirSubjectAndKeepErrno) {
  ScratchFolder folder;
  const Result<Container> dir = Container::Open(folder.Path());
  EXPECT_EQ(dir.status().code(), Error::AccessDenied);
  // The code is the general one for refused access; errno still tells that the path was a folder.
  EXPECT_EQ(dir.status().systemError(), EISDIR);
  EXPECT_EQ(dir.status().subject(), folder.Path().string());

  auto golden = Container::Open(GoldenDir() / "key" / "GOLD.DAT");
  ASSERT_TRUE(golden.ok());
  const Result<EntryReader> missing = golden->OpenEntry("NIX.TXT");
  EXPECT_EQ(missing.status().code(), Error::EntryNotFound);
  EXPECT_EQ(missing.status().Message(), "Fehler Nr. 204 : Datei NIX.TXT ist nicht im Container.");
  // The name was missing from the directory in the container and no system call failed, so there
  // is no errno.
  EXPECT_EQ(missing.status().systemError(), 0);

  const fs::path none = folder / "weg.txt";
  // The first source exists and the second does not. The failure has to name that source file, not
  // the container being written.
  const std::vector<PackItem> items = {{"SUB01.TXT", GoldenDir() / "sources" / "SUB01.TXT"},
                                       {"WEG.TXT", none}};
  const Status s = WriteContainer(folder / "NEU.DAT", items);
  EXPECT_EQ(s.code(), Error::FileNotFound);
  EXPECT_EQ(s.systemError(), ENOENT);
  EXPECT_EQ(s.subject(), none.string());
}

TEST(LibraryApiStatus, VersionIsTheOneBuiltAgainst) {
  EXPECT_EQ(Version(), static_cast<std::uint32_t>(ZELMO_VERSION_NUMBER));
  // Two decimal digits each for minor and patch: 1.2.3 would give 10203.
  EXPECT_EQ(ZELMO_VERSION_NUMBER,
            ZELMO_VERSION_MAJOR * 10000 + ZELMO_VERSION_MINOR * 100 + ZELMO_VERSION_PATCH);
}

TEST(LibraryApiNames, ConvertsBothWaysAndRefusesWhatCodePage437Lacks) {
  struct {
    const char* utf8;
    const char* cp437;  // nullptr: refused
  } const cases[] = {
      {"GRÜßE.TXT",
       "GR\x9A\xE1"
       "E.TXT"},
      {"äöü.ÄÖÜ", "\x84\x94\x81.\x8E\x99\x9A"},
      {"PLAIN.TXT", "PLAIN.TXT"},
      {"PREIS€.TXT", nullptr},
      {"\xC3", nullptr},  // cut in the middle of a character
      {"A\xFF", nullptr},
      // Only the shortest form of a character is UTF-8: an overlong '/' must not become one.
      {"A\xC0\xAF.TXT", nullptr},
      {"A\xE0\x80\xAF.TXT", nullptr},
      {"A\xF0\x80\x80\xAF.TXT", nullptr},
      {"\xC1\x81", nullptr},              // an overlong 'A'
      {"\xED\xA0\x80.TXT", nullptr},      // a surrogate (U+D800)
      {"\xF4\x90\x80\x80.TXT", nullptr},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", nullptr},  // a five-byte form
      {"\xE2\x94\x80.TXT", "\xC4.TXT"},   // U+2500, the shortest form, stays accepted
  };
  for (const auto& c : cases) {
    std::string stored = "unchanged";
    const Status s = Utf8ToCp437(c.utf8, &stored);
    if (c.cp437 == nullptr) {
      EXPECT_EQ(s.code(), Error::InvalidName) << c.utf8;
      EXPECT_EQ(s.subject(), c.utf8);
      EXPECT_EQ(stored, "unchanged");
    } else {
      EXPECT_TRUE(s.ok()) << c.utf8;
      EXPECT_EQ(stored, c.cp437);
      EXPECT_EQ(Cp437ToUtf8(stored), c.utf8);
    }
  }
}

// Written from UTF-8, on disk in code page 437, listed and found in UTF-8.
TEST(LibraryApiNames, Utf8RoundTripThroughTheWriterAndTheReader) {
  ScratchFolder folder;
  const fs::path target = folder / "GRUSS.DAT";
  WriteOptions options;
  options.form = Form::Plain;  // names in UTF-8, by default
  const std::vector<PackItem> items = {{"GRÜßE.TXT", GoldenDir() / "sources" / "SUB01.TXT"}};
  ASSERT_TRUE(WriteContainer(target, items, options).ok());
  const Bytes bytes = ReadBytes(target);
  EXPECT_NE(bytes.find("GR\x9A\xE1"
                       "E.TXT"),
            Bytes::npos);
  EXPECT_EQ(bytes.find("GRÜßE"), Bytes::npos);

  auto container = Container::Open(target);
  ASSERT_TRUE(container.ok());
  ASSERT_EQ(container->Entries().size(), 1u);
  EXPECT_EQ(container->Entries()[0].name,
            "GR\x9A\xE1"
            "E.TXT");
  EXPECT_EQ(container->Entries()[0].NameUtf8(), "GRÜßE.TXT");
  EXPECT_EQ(container->Find("grÜße.txt"), &container->Entries()[0]);  // UTF-8 by default
  // The UTF-8 bytes are no stored name.
  EXPECT_EQ(container->Find("GRÜßE.TXT", NameEncoding::Cp437), nullptr);
  EXPECT_EQ(container->Find("GR€.TXT", NameEncoding::Utf8), nullptr);
  auto reader = container->OpenEntry("GRÜßE.TXT", NameEncoding::Utf8);
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader->Size(), 47u);
  const auto refused = container->OpenEntry("GR€.TXT", NameEncoding::Utf8);
  EXPECT_EQ(refused.status().code(), Error::InvalidName);
  EXPECT_EQ(refused.status().subject(), "GR€.TXT");

  // Spelled in code page 437 the name is taken as the bytes to store: each UTF-8 letter
  // becomes two code page 437 characters.
  options.names = NameEncoding::Cp437;
  ASSERT_TRUE(WriteContainer(folder / "ROH.DAT", items, options).ok());
  auto raw = Container::Open(folder / "ROH.DAT");
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(raw->Entries()[0].name, "GRÜßE.TXT");
  EXPECT_EQ(raw->Entries()[0].NameUtf8(), "GR├£├ƒE.TXT");
}

// Without a name of its own, the container is named after the target, spelled as the stored
// names are: in UTF-8 its name is converted like theirs, and refused where theirs would be.
TEST(LibraryApiNames, TheTargetsNameIsConvertedAsTheStoredNamesAre) {
  ScratchFolder folder;
  WriteOptions options;
  options.names = NameEncoding::Utf8;
  const std::vector<PackItem> items = {{"A.TXT", GoldenDir() / "sources" / "SUB01.TXT"}};
  ASSERT_TRUE(WriteContainer(folder / "grün.dat", items, options).ok());
  auto container = Container::Open(folder / "grün.dat");
  ASSERT_TRUE(container.ok());
  EXPECT_EQ(container->Name(), "gr\x81n.dat");
  EXPECT_EQ(ReadBytes(folder / "grün.dat").find("grün"), Bytes::npos);

  const Status refused = WriteContainer(folder / "gr€n.dat", items, options);
  EXPECT_EQ(refused.code(), Error::InvalidName);
  EXPECT_EQ(refused.subject(), "gr€n.dat");
  EXPECT_FALSE(std::filesystem::exists(folder / "gr€n.dat"));
}

}  // namespace
}  // namespace zelmo
