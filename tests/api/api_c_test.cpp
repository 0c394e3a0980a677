// The C interface, driven from C (c_client.c) and directly for its edges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "c_client.h"
#include "support/api/api_test_support.h"
#include "zelmo/zelmo.h"

namespace zelmo {

using namespace test_support;
namespace {

class LibraryApiC : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Golden() const { return (GoldenDir() / GetParam() / "GOLD.DAT").string(); }
};

TEST_P(LibraryApiC, ListsAndReadsByteWiseFromC) {
  char listing[512];
  char bytes[256];
  std::size_t length = 0;
  // Found although typed in lower case.
  ASSERT_EQ(c_client_read(Golden().c_str(), "sub01.txt", listing, sizeof listing, bytes,
                          sizeof bytes, &length),
            ZELMO_OK);
  EXPECT_STREQ(listing, "1 SUB01.TXT 47 200\n2 SUB02.TXT 0 297\n3 BILD.BIN 14 347\n");
  EXPECT_EQ(std::string(bytes, length), ReadBytes(GoldenDir() / "sources" / "SUB01.TXT"));
}

TEST_P(LibraryApiC, ReadsBlocksAfterASeekFromC) {
  const Bytes want = ReadBytes(GoldenDir() / "sources" / "SUB01.TXT");
  for (std::size_t start : {0u, 1u, 20u, 47u})
    for (std::size_t block : {1u, 5u, 46u, 100u}) {
      char bytes[256];
      std::size_t length = 0;
      ASSERT_EQ(c_client_blocks(Golden().c_str(), "SUB01.TXT", start, block, bytes, sizeof bytes,
                                &length),
                ZELMO_OK)
          << start << " " << block;
      EXPECT_EQ(std::string(bytes, length), want.substr(start));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LibraryApiC, ::testing::Values("plain", "key"));

TEST(LibraryApiCEdges, StatusCodesAndMessages) {
  char listing[512];
  char bytes[16];
  std::size_t length = 0;
  ScratchFolder folder;
  const std::string missing = (folder / "fehlt.dat").string();
  EXPECT_EQ(
      c_client_read(missing.c_str(), "X", listing, sizeof listing, bytes, sizeof bytes, &length),
      ZELMO_FILE_NOT_FOUND);
  const std::string golden = (GoldenDir() / "key" / "GOLD.DAT").string();
  EXPECT_EQ(c_client_read(golden.c_str(), "SUB09.TXT", listing, sizeof listing, bytes, sizeof bytes,
                          &length),
            ZELMO_ENTRY_NOT_FOUND);

  char line[128];
  const std::size_t full = zelmo_message(ZELMO_FILE_NOT_FOUND, missing.c_str(), line, sizeof line);
  EXPECT_STREQ(line, "Fehler Nr. 2 : Datei FEHLT.DAT nicht gefunden.");
  EXPECT_EQ(full, std::strlen(line));
  char small[11];
  const std::size_t keyFull = zelmo_message(ZELMO_NOT_KEY_FORMAT, "a.dat", small, sizeof small);
  EXPECT_EQ(keyFull, std::string("Fehler Nr. 150 : Datei A.DAT hat nicht das KEY-Format.").size());
  EXPECT_STREQ(small, "Fehler Nr.");
  zelmo_message(ZELMO_INVALID_ACCESS_CODE, nullptr, line, sizeof line);
  EXPECT_STREQ(line, "Fehler Nr. 12 : Ungültiger Zugriffscode.");
  zelmo_message(7, nullptr, line, sizeof line);
  EXPECT_STREQ(line, "Fehler Nr. 7 : Unbekannter Fehler.");
}

TEST(LibraryApiCEdges, NullHandlesAreInvalidArguments) {
  zelmo_container* c = nullptr;
  zelmo_reader* r = nullptr;
  std::size_t n = 0;
  EXPECT_EQ(zelmo_open(nullptr, &c), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_open_entry(nullptr, "A", &r), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_read(nullptr, &n, 1, &n), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_seek(nullptr, 0), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_getc(nullptr), -1);
  EXPECT_EQ(zelmo_entry_count(nullptr), 0u);
  EXPECT_EQ(zelmo_write(nullptr, nullptr, nullptr, 0, ZELMO_FORM_KEY, 0), ZELMO_INVALID_ARGUMENT);
  zelmo_close(nullptr);
  zelmo_reader_close(nullptr);

  ASSERT_EQ(zelmo_open((GoldenDir() / "plain" / "GOLD.DAT").c_str(), &c), ZELMO_OK);
  EXPECT_EQ(zelmo_form(c), ZELMO_FORM_PLAIN);
  zelmo_entry_info info;
  EXPECT_EQ(zelmo_entry(c, 0, &info), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_entry(c, 4, &info), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_open_entry_at(c, 4, &r), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(zelmo_open_entry_at(c, 3, &r), ZELMO_OK);
  EXPECT_EQ(zelmo_seek(r, 15), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_seek(r, 14), ZELMO_OK);
  EXPECT_EQ(zelmo_read(r, info.name, 5, &n), ZELMO_OK);
  EXPECT_EQ(n, 0u);
  zelmo_reader_close(r);
  zelmo_close(c);
}

TEST(LibraryApiCEdges, WritesTheGoldenContainer) {
  ScratchFolder folder;
  const std::string target = (folder / "GOLD.DAT").string();
  const std::string sources = (GoldenDir() / "sources").string();
  const std::string paths[] = {sources + "/SUB01.TXT", sources + "/SUB02.TXT",
                               sources + "/BILD.BIN"};
  const char* hosts[] = {paths[0].c_str(), paths[1].c_str(), paths[2].c_str()};
  const char* names[] = {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"};
  ASSERT_EQ(zelmo_write(target.c_str(), names, hosts, 3, ZELMO_FORM_KEY, 165), ZELMO_OK);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
  const char* bad[] = {"SUB01.TXT", "ZU-LANGER.TXT", "BILD.BIN"};
  EXPECT_EQ(zelmo_write(target.c_str(), bad, hosts, 3, ZELMO_FORM_PLAIN, 0), ZELMO_INVALID_NAME);
  EXPECT_EQ(zelmo_write(target.c_str(), names, hosts, 3, 7, 0), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
}

}  // namespace
}  // namespace zelmo
