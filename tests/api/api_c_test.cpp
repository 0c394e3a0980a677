// The C interface, driven from C (c_client.c) and directly for its edges.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "c_client.h"
#include "support/api/api_test_support.h"
#include "zelmo/zelmo.h"

namespace zelmo {

using namespace test_support;
namespace {

// A status object that frees itself.
struct CStatus {
  // The deleter is a plain function pointer, so the library that made the status also frees it;
  // unique_ptr does not call it when zelmo_status_new gave null.
  std::unique_ptr<zelmo_status, void (*)(zelmo_status*)> owned{zelmo_status_new(),
                                                               zelmo_status_free};
  zelmo_status* get() const { return owned.get(); }
  std::string Message() const {
    // Longer messages are cut to 255 bytes, so a comparison of the full text suits only short
    // subjects such as an entry name.
    char line[256];
    zelmo_message(get(), line, sizeof line);
    return line;
  }
};

// The parameter is the name of a folder under GoldenDir. Each TEST_P runs once for every folder
// with the same expected values, which holds the reader to the same answers for both forms of the
// container.
class LibraryApiC : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Golden() const { return (GoldenDir() / GetParam() / "GOLD.DAT").string(); }
};

TEST_P(LibraryApiC, ListsAndReadsByteWiseFromC) {
  char listing[512];
  char bytes[256];
  char message[128];
  std::size_t length = 0;
  // Found although typed in lower case.
  ASSERT_EQ(c_client_read(Golden().c_str(), "sub01.txt", listing, sizeof listing, bytes,
                          sizeof bytes, &length, message, sizeof message),
            ZELMO_OK);
  // The last number of a line moves on by the entry's size plus 50: 200 + 47 + 50 = 297, then 297
  // + 0 + 50 = 347. It is the same for the key form, although that file is 50 bytes longer in
  // front.
  EXPECT_STREQ(listing, "1 SUB01.TXT 47 200\n2 SUB02.TXT 0 297\n3 BILD.BIN 14 347\n");
  // The length is passed because content is raw bytes: a zero in it would end a C string early.
  EXPECT_EQ(std::string(bytes, length), ReadBytes(GoldenDir() / "sources" / "SUB01.TXT"));
  EXPECT_STREQ(message, "Fehler Nr. 0 : Es liegt kein Fehler vor, alles OK.");
}

TEST_P(LibraryApiC, ReadsBlocksAfterASeekFromC) {
  const Bytes want = ReadBytes(GoldenDir() / "sources" / "SUB01.TXT");
  // SUB01.TXT has 47 bytes, so start 47 is the end itself and expects an empty rest. The block
  // sizes cover single bytes, a block that does not divide the length, one a byte short of the
  // whole, and one larger than the file.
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

// A further value needs a folder of that name whose GOLD.DAT holds the same three entries, since
// the listing is compared literally.
INSTANTIATE_TEST_SUITE_P(Forms, LibraryApiC, ::testing::Values("plain", "key"));

// Each failure names what it concerns: the container, or the entry that was asked for.
TEST(LibraryApiCEdges, MessagesNameTheSubject) {
  char listing[512];
  char bytes[16];
  char message[128];
  std::size_t length = 0;
  ScratchFolder folder;
  const std::string missing = (folder / "fehlt.dat").string();
  EXPECT_EQ(c_client_read(missing.c_str(), "X", listing, sizeof listing, bytes, sizeof bytes,
                          &length, message, sizeof message),
            ZELMO_FILE_NOT_FOUND);
  // The system's part of the text comes from strerror, so the expectation follows the platform's
  // wording instead of fixing it here.
  const std::string notFound =
      "Fehler Nr. 2 : Datei " + missing + " nicht gefunden (" + std::strerror(ENOENT) + ").";
  // The path of the scratch folder can make the message longer than the buffer; the expectation is
  // therefore cut to the same 127 bytes, with one left for the closing zero.
  EXPECT_EQ(std::string(message), notFound.substr(0, sizeof message - 1));
  const std::string golden = (GoldenDir() / "key" / "GOLD.DAT").string();
  EXPECT_EQ(c_client_read(golden.c_str(), "NIX.TXT", listing, sizeof listing, bytes, sizeof bytes,
                          &length, message, sizeof message),
            ZELMO_ENTRY_NOT_FOUND);
  EXPECT_STREQ(message, "Fehler Nr. 204 : Datei NIX.TXT ist nicht im Container.");
  // Without a status there is nothing to tell; a bare code has its line of its own.
  EXPECT_EQ(zelmo_message(nullptr, message, sizeof message), 0u);
  // The buffer still held the message before, so this shows that the call writes an empty string
  // and does not merely answer 0.
  EXPECT_STREQ(message, "");
  // The answer is a length in bytes without the closing zero, which is why strlen fits although
  // the umlaut takes two bytes in UTF-8.
  EXPECT_EQ(zelmo_code_message(ZELMO_DAMAGED_DIRECTORY, message, sizeof message),
            std::strlen("Fehler Nr. 202 : Datei hat ein beschädigtes Verzeichnis."));
  EXPECT_STREQ(message, "Fehler Nr. 202 : Datei hat ein beschädigtes Verzeichnis.");
  // 7 is not among the public codes, and such a number still gets a line of text.
  EXPECT_EQ(zelmo_code_message(7, message, sizeof message),
            std::strlen("Fehler Nr. 7 : Unbekannter Fehler."));

  CStatus status;
  zelmo_container* c = nullptr;
  ASSERT_EQ(zelmo_open(missing.c_str(), &c, status.get()), ZELMO_FILE_NOT_FOUND);
  EXPECT_EQ(zelmo_status_code(status.get()), ZELMO_FILE_NOT_FOUND);
  EXPECT_EQ(zelmo_status_errno(status.get()), ENOENT);
  EXPECT_STREQ(zelmo_status_subject(status.get()), missing.c_str());
  // Cut to fit, zero-terminated, the whole length answered.
  char small[11];
  // Eleven bytes hold ten characters and the closing zero, which is exactly "Fehler Nr.". An
  // answer larger than the buffer is how a caller notices the cut.
  const std::size_t full = zelmo_message(status.get(), small, sizeof small);
  EXPECT_EQ(full, notFound.size());
  EXPECT_STREQ(small, "Fehler Nr.");
  // A null buffer of size 0 only asks for the length, so a caller can measure first and then
  // allocate that many bytes plus one.
  EXPECT_EQ(zelmo_message(status.get(), nullptr, 0), full);
  // A later success overwrites the failure.
  ASSERT_EQ(zelmo_open(golden.c_str(), &c, status.get()), ZELMO_OK);
  // The same status was used for the failed open, so a success has to reset the errno and the
  // subject as well as the code.
  EXPECT_EQ(zelmo_status_errno(status.get()), 0);
  EXPECT_STREQ(zelmo_status_subject(status.get()), "");
  std::size_t number = 0;
  EXPECT_EQ(zelmo_find(c, "SUB09.TXT", ZELMO_NAMES_CP437, &number, status.get()),
            ZELMO_ENTRY_NOT_FOUND);
  EXPECT_EQ(status.Message(), "Fehler Nr. 204 : Datei SUB09.TXT ist nicht im Container.");
  zelmo_close(c);
}

// The errno of the refusing system call stays with the status: a folder opened as a container
// is what reading it answers.
TEST(LibraryApiCEdges, KeepsTheSystemsErrno) {
  ScratchFolder folder;
  CStatus status;
  zelmo_container* c = nullptr;
  EXPECT_EQ(zelmo_open(folder.Path().c_str(), &c, status.get()), ZELMO_ACCESS_DENIED);
  // The handle stays null after a failed open; as zelmo_close accepts null, a caller may close
  // without looking at the result.
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(zelmo_status_errno(status.get()), EISDIR);
  EXPECT_EQ(zelmo_status_subject(status.get()), folder.Path().string());
}

// First each function gets a null handle, then an open container gets numbers just outside its
// range. Calls whose last argument is null also show that the status is optional.
TEST(LibraryApiCEdges, NullHandlesAreInvalidArguments) {
  zelmo_container* c = nullptr;
  zelmo_reader* r = nullptr;
  std::size_t n = 0;
  CStatus status;
  EXPECT_EQ(zelmo_open(nullptr, &c, status.get()), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_status_code(status.get()), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_open_entry(nullptr, "A", ZELMO_NAMES_CP437, &r, nullptr), ZELMO_INVALID_ARGUMENT);
  // The counter doubles as the destination here, so that the null reader is the only thing wrong
  // with the call.
  EXPECT_EQ(zelmo_reader_read(nullptr, &n, 1, &n, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_reader_seek(nullptr, 0, nullptr), ZELMO_INVALID_ARGUMENT);
  // There is no room for an error code in this answer: a byte is 0 to 255, and -1 stands outside
  // that range.
  EXPECT_EQ(zelmo_reader_getc(nullptr), -1);
  EXPECT_EQ(zelmo_entry_count(nullptr), 0u);
  EXPECT_EQ(zelmo_write(nullptr, nullptr, 0, ZELMO_FORM_KEY, 0, ZELMO_NAMES_CP437, nullptr),
            ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_status_code(nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_STREQ(zelmo_status_subject(nullptr), "");
  // These three answer nothing that could be compared; what is checked is that null passes through
  // them without a crash.
  zelmo_close(nullptr);
  zelmo_reader_close(nullptr);
  zelmo_status_free(nullptr);

  ASSERT_EQ(zelmo_open((GoldenDir() / "plain" / "GOLD.DAT").c_str(), &c, nullptr), ZELMO_OK);
  EXPECT_EQ(zelmo_form(c), ZELMO_FORM_PLAIN);
  zelmo_entry_info info;
  zelmo_entry_info_init(&info);
  // Entries are counted from 1 and this container has three, so 0 and 4 are the nearest numbers on
  // either side that must be refused.
  EXPECT_EQ(zelmo_entry(c, 0, &info, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_entry(c, 4, &info, nullptr), ZELMO_INVALID_ARGUMENT);
  // 2 is neither ZELMO_NAMES_CP437 nor ZELMO_NAMES_UTF8. The name itself exists, so only the
  // spelling argument can cause the refusal.
  EXPECT_EQ(zelmo_find(c, "BILD.BIN", 2, &n, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_open_entry_at(c, 4, &r, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(zelmo_open_entry_at(c, 3, &r, nullptr), ZELMO_OK);
  // BILD.BIN has 14 bytes. Position 14 is its end and may be sought, while 15 lies beyond it.
  EXPECT_EQ(zelmo_reader_seek(r, 15, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_reader_seek(r, 14, nullptr), ZELMO_OK);
  // The name field merely serves as a buffer with room for the 5 bytes. Reading at the end is a
  // success with 0 bytes, not an error.
  EXPECT_EQ(zelmo_reader_read(r, info.name, 5, &n, nullptr), ZELMO_OK);
  EXPECT_EQ(n, 0u);
  zelmo_reader_close(r);
  zelmo_close(c);
}

// zelmo_entry fills the fields the caller's struct_size covers: the fields of this version
// for one built against it, and not a byte past them for one built against a later, larger
// zelmo_entry_info; a size without even the first version's fields, as an unset one, is
// refused and leaves the struct alone.
TEST(LibraryApiCEdges, EntryInfoOfTheCallersSize) {
  zelmo_container* c = nullptr;
  ASSERT_EQ(zelmo_open((GoldenDir() / "plain" / "GOLD.DAT").c_str(), &c, nullptr), ZELMO_OK);
  // Plays the caller with the larger struct: the added bytes lie directly behind the fields this
  // version knows, where writing too far would show.
  struct Later {
    zelmo_entry_info info;
    unsigned char added[16];
  } later;
  // The pattern makes untouched bytes recognisable. It must come before struct_size is set, as it
  // covers that field too.
  std::memset(&later, 0xA5, sizeof later);
  later.info.struct_size = sizeof later;
  ASSERT_EQ(zelmo_entry(c, 3, &later.info, nullptr), ZELMO_OK);
  // The call leaves the caller's size alone and does not replace it with the library's own.
  EXPECT_EQ(later.info.struct_size, sizeof later);
  EXPECT_EQ(later.info.number, 3);
  EXPECT_STREQ(later.info.name, "BILD.BIN");
  EXPECT_STREQ(later.info.name_utf8, "BILD.BIN");
  EXPECT_EQ(later.info.size, 14u);
  for (unsigned char b : later.added) EXPECT_EQ(b, 0xA5);

  zelmo_entry_info info;
  zelmo_entry_info_init(&info);
  EXPECT_EQ(info.struct_size, sizeof info);
  ASSERT_EQ(zelmo_entry(c, 1, &info, nullptr), ZELMO_OK);
  EXPECT_STREQ(info.name, "SUB01.TXT");
  // 0 stands for a caller who forgot to set the size; the other value ends right in front of
  // name_utf8 and so lacks just the last field.
  for (const std::size_t size : {std::size_t{0}, offsetof(zelmo_entry_info, name_utf8)}) {
    std::memset(&info, 0x5A, sizeof info);
    info.struct_size = size;
    EXPECT_EQ(zelmo_entry(c, 1, &info, nullptr), ZELMO_INVALID_ARGUMENT) << size;
    // number is two bytes wide, so the fill byte 0x5A reads as 0x5A5A; any other value would mean
    // that a refused call had written to the struct.
    EXPECT_EQ(info.number, 0x5A5A) << size;
  }
  zelmo_close(c);
}

// googletest builds a new fixture object for each test, so every one starts with its own scratch
// folder and without a target file. The members are initialised in the order they are declared,
// and later ones use earlier ones: target needs folder, golden needs paths.
class LibraryApiCWriter : public ::testing::Test {
 protected:
  std::string Source(const char* name) const { return (GoldenDir() / "sources" / name).string(); }
  ScratchFolder folder;
  // The main header stores a container name and zelmo_write has no argument for one, so the file
  // name has to match that of the golden container for the bytes to be equal.
  const std::string target = (folder / "GOLD.DAT").string();
  const std::string paths[3] = {Source("SUB01.TXT"), Source("SUB02.TXT"), Source("BILD.BIN")};
  // The items hold bare pointers into the strings of paths, which therefore have to stay alive and
  // unchanged as long as the items are used.
  const zelmo_pack_item golden[3] = {{"SUB01.TXT", paths[0].c_str()},
                                     {"SUB02.TXT", paths[1].c_str()},
                                     {"BILD.BIN", paths[2].c_str()}};
};

TEST_F(LibraryApiCWriter, WritesTheGoldenContainer) {
  ASSERT_EQ(zelmo_write(target.c_str(), golden, 3, ZELMO_FORM_KEY, 165, ZELMO_NAMES_CP437, nullptr),
            ZELMO_OK);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
  // Form 7 and, below, names 5 are values the header does not define. The comparison after them
  // shows that a refused call leaves the existing target untouched.
  EXPECT_EQ(zelmo_write(target.c_str(), golden, 3, 7, 0, ZELMO_NAMES_CP437, nullptr),
            ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_write(target.c_str(), golden, 3, ZELMO_FORM_KEY, 0, 5, nullptr),
            ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
}

// A refused item is named, not the target; the target stays as it was.
TEST_F(LibraryApiCWriter, RefusalsNameTheItem) {
  const std::string none = (folder / "fehlt.txt").string();
  // The subject depends on what is wrong: a bad stored name is named itself, a source that cannot
  // be read is named by its path. err is 0 where the name alone is refused, since no system call
  // failed. "ZU-LANGER" has nine characters where DOS allows eight, and code page 437 has no euro
  // sign.
  struct {
    zelmo_pack_item bad;
    int names;
    int code;
    std::string subject;
    int err;
  } const cases[] = {
      {{"ZU-LANGER.TXT", paths[1].c_str()},
       ZELMO_NAMES_CP437,
       ZELMO_INVALID_NAME,
       "ZU-LANGER.TXT",
       0},
      {{"PREIS€.TXT", paths[1].c_str()}, ZELMO_NAMES_UTF8, ZELMO_INVALID_NAME, "PREIS€.TXT", 0},
      {{"FEHLT.TXT", none.c_str()}, ZELMO_NAMES_CP437, ZELMO_FILE_NOT_FOUND, none, ENOENT},
      {{"ORDNER.TXT", folder.Path().c_str()},
       ZELMO_NAMES_CP437,
       ZELMO_ACCESS_DENIED,
       folder.Path().string(),
       EISDIR},
  };
  for (const auto& c : cases) {
    // The bad item stands between two good ones, so the refusal must pick out the right one and
    // not simply the first or last.
    const zelmo_pack_item items[] = {golden[0], c.bad, golden[2]};
    CStatus status;
    EXPECT_EQ(zelmo_write(target.c_str(), items, 3, ZELMO_FORM_PLAIN, 0, c.names, status.get()),
              c.code)
        << c.subject;
    EXPECT_EQ(zelmo_status_subject(status.get()), c.subject);
    EXPECT_EQ(zelmo_status_errno(status.get()), c.err) << c.subject;
    // No target existed before, and a refusal must not leave one behind, not even with the good
    // first item in it.
    EXPECT_FALSE(std::filesystem::exists(target)) << c.subject;
  }
  CStatus status;
  // Now a valid container is in place, so that the refusal below can be shown to keep an existing
  // target byte for byte.
  ASSERT_EQ(
      zelmo_write(target.c_str(), golden, 3, ZELMO_FORM_PLAIN, 0, ZELMO_NAMES_CP437, status.get()),
      ZELMO_OK);
  const zelmo_pack_item items[] = {golden[0], {"ZU-LANGER.TXT", paths[1].c_str()}};
  ASSERT_EQ(
      zelmo_write(target.c_str(), items, 2, ZELMO_FORM_PLAIN, 0, ZELMO_NAMES_CP437, status.get()),
      ZELMO_INVALID_NAME);
  EXPECT_EQ(status.Message(),
            "Fehler Nr. 205 : Name ZU-LANGER.TXT ist kein gültiger DOS-Dateiname.");
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "plain" / "GOLD.DAT"));
}

// A target that is a folder: the new file is written beside it, and replacing the folder is
// what the system refuses, with its own errno.
TEST_F(LibraryApiCWriter, TargetFolderKeepsEisdir) {
  const std::filesystem::path dir = folder / "ZIEL.DAT";
  std::filesystem::create_directory(dir);
  CStatus status;
  EXPECT_EQ(
      zelmo_write(dir.c_str(), golden, 3, ZELMO_FORM_PLAIN, 0, ZELMO_NAMES_CP437, status.get()),
      ZELMO_ACCESS_DENIED);
  EXPECT_EQ(zelmo_status_errno(status.get()), EISDIR);
  EXPECT_EQ(zelmo_status_subject(status.get()), dir.string());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  // The one entry left is ZIEL.DAT itself; a second would be the new file, forgotten beside it
  // after the failed replacement.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// Written from UTF-8, stored as code page 437, listed and found in UTF-8.
TEST_F(LibraryApiCWriter, Utf8NamesBothWays) {
  const zelmo_pack_item items[] = {{"GRÜßE.TXT", paths[0].c_str()}};
  ASSERT_EQ(zelmo_write(target.c_str(), items, 1, ZELMO_FORM_PLAIN, 0, ZELMO_NAMES_UTF8, nullptr),
            ZELMO_OK);
  const Bytes bytes = ReadBytes(target);
  // In code page 437 the two letters are the bytes 9A and E1. The literal is split because E is a
  // hex digit, and without the break it would be read as part of the escape before it.
  EXPECT_NE(bytes.find("GR\x9A\xE1"
                       "E.TXT"),
            Bytes::npos);
  EXPECT_EQ(bytes.find("GRÜßE"), Bytes::npos);

  zelmo_container* c = nullptr;
  ASSERT_EQ(zelmo_open(target.c_str(), &c, nullptr), ZELMO_OK);
  zelmo_entry_info info;
  zelmo_entry_info_init(&info);
  ASSERT_EQ(zelmo_entry(c, 1, &info, nullptr), ZELMO_OK);
  EXPECT_STREQ(info.name,
               "GR\x9A\xE1"
               "E.TXT");
  EXPECT_STREQ(info.name_utf8, "GRÜßE.TXT");
  std::size_t number = 0;
  // Only the ASCII letters are in lower case here; the umlaut is spelled as stored, so nothing is
  // said about folding it.
  EXPECT_EQ(zelmo_find(c, "grÜße.txt", ZELMO_NAMES_UTF8, &number, nullptr), ZELMO_OK);
  EXPECT_EQ(number, 1u);
  // The same UTF-8 bytes read as code page 437 are other characters, two for each special letter:
  // a name that is merely absent, not an invalid one.
  EXPECT_EQ(zelmo_find(c, "GRÜßE.TXT", ZELMO_NAMES_CP437, &number, nullptr), ZELMO_ENTRY_NOT_FOUND);
  zelmo_reader* r = nullptr;
  CStatus status;
  // A character that code page 437 lacks cannot occur in a stored name, so the answer is an
  // invalid name and not an entry that was not found.
  EXPECT_EQ(zelmo_open_entry(c, "GR€.TXT", ZELMO_NAMES_UTF8, &r, status.get()), ZELMO_INVALID_NAME);
  EXPECT_STREQ(zelmo_status_subject(status.get()), "GR€.TXT");
  ASSERT_EQ(zelmo_open_entry(c, "GRÜßE.TXT", ZELMO_NAMES_UTF8, &r, nullptr), ZELMO_OK);
  EXPECT_EQ(zelmo_reader_size(r), 47u);
  zelmo_reader_close(r);
  zelmo_close(c);
}

// 37 bytes are enough for any 8.3 name: 8 + 1 + 3 = 12 characters of up to three UTF-8 bytes each,
// plus the closing zero. zelmo_name answers the full length, so a value below the buffer's size
// proves that nothing was cut.
std::string Name(const zelmo_container* c, int names) {
  char name[37];
  const std::size_t n = zelmo_name(c, names, name, sizeof name);
  EXPECT_LT(n, sizeof name);
  return name;
}

// The name the main header stores, in both spellings; written from UTF-8 under a name of the
// caller's choosing, not the target's.
TEST_F(LibraryApiCWriter, ContainerNameOfTheHeader) {
  zelmo_container* c = nullptr;
  ASSERT_EQ(zelmo_open((GoldenDir() / "key" / "GOLD.DAT").c_str(), &c, nullptr), ZELMO_OK);
  EXPECT_EQ(Name(c, ZELMO_NAMES_CP437), "GOLD.DAT");
  // An unknown spelling, like the null container further down, yields an empty string with length
  // 0.
  EXPECT_EQ(Name(c, 9), "");
  // Filled beforehand, so that "GOL" can only come from the call: three characters and the zero
  // fit, while the answer stays 8, the length of "GOLD.DAT".
  char cut[4] = "xyz";
  EXPECT_EQ(zelmo_name(c, ZELMO_NAMES_UTF8, cut, sizeof cut), 8u);
  EXPECT_STREQ(cut, "GOL");
  EXPECT_EQ(zelmo_name(c, ZELMO_NAMES_UTF8, nullptr, 0), 8u);
  zelmo_close(c);
  EXPECT_EQ(Name(nullptr, ZELMO_NAMES_UTF8), "");

  zelmo_write_options options;
  zelmo_write_options_init(&options);
  options.form = ZELMO_FORM_PLAIN;
  options.names = ZELMO_NAMES_UTF8;
  options.container_name = "GRÜßE.DAT";
  ASSERT_EQ(zelmo_write_with(target.c_str(), golden, 3, &options, nullptr), ZELMO_OK);
  ASSERT_EQ(zelmo_open(target.c_str(), &c, nullptr), ZELMO_OK);
  EXPECT_EQ(Name(c, ZELMO_NAMES_CP437),
            "GR\x9A\xE1"
            "E.DAT");
  EXPECT_EQ(Name(c, ZELMO_NAMES_UTF8), "GRÜßE.DAT");
  zelmo_close(c);

  // Apart from the name, the bytes of the golden container.
  options.names = ZELMO_NAMES_CP437;
  options.container_name = "GOLD.DAT";
  // The file has another name on purpose: equality with the golden container then shows that the
  // header takes container_name and not the name of the target.
  const std::string other = (folder / "ANDERS.DAT").string();
  ASSERT_EQ(zelmo_write_with(other.c_str(), golden, 3, &options, nullptr), ZELMO_OK);
  EXPECT_EQ(ReadBytes(other), ReadBytes(GoldenDir() / "plain" / "GOLD.DAT"));

  CStatus status;
  options.container_name = "VIEL-ZU-LANG.DAT";
  EXPECT_EQ(zelmo_write_with(other.c_str(), golden, 3, &options, status.get()), ZELMO_INVALID_NAME);
  EXPECT_STREQ(zelmo_status_subject(status.get()), "VIEL-ZU-LANG.DAT");
  // The refused name was given for a file that already exists, and that file must still hold the
  // bytes of the write before.
  EXPECT_EQ(ReadBytes(other), ReadBytes(GoldenDir() / "plain" / "GOLD.DAT"));
}

// The key byte chosen is the one the container carries and is XORed with; the reader finds
// the same bytes under either key.
TEST_F(LibraryApiCWriter, KeyOfTheCallersChoice) {
  zelmo_write_options options;
  zelmo_write_options_init(&options);
  // The defaults set by the init function are the key form and the library's own key, and writing
  // with them reproduces the golden key container.
  EXPECT_EQ(options.form, ZELMO_FORM_KEY);
  EXPECT_EQ(options.key, zelmo_default_key());
  ASSERT_EQ(zelmo_write_with(target.c_str(), golden, 3, &options, nullptr), ZELMO_OK);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
  options.key = 0x3C;
  ASSERT_EQ(zelmo_write_with(target.c_str(), golden, 3, &options, nullptr), ZELMO_OK);
  const Bytes written = ReadBytes(target);
  const Bytes plain = ReadBytes(GoldenDir() / "plain" / "GOLD.DAT");
  // The key form puts 50 bytes in front; behind them each byte is the plain one XORed with the
  // key, so a plain 0x41 is stored as 0x7D under key 0x3C.
  ASSERT_EQ(written.size(), plain.size() + 50);
  // Both sides are made unsigned because char may be signed, and a byte from 0x80 up would
  // otherwise be compared as a negative number.
  for (std::size_t i = 0; i < plain.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(written[50 + i]),
              static_cast<unsigned char>(plain[i]) ^ 0x3C)
        << i;
  char listing[256];
  char bytes[64];
  std::size_t length = 0;
  // The client is given no key, so the reader has to take it from the container. The message is
  // declined with a null buffer.
  ASSERT_EQ(c_client_read(target.c_str(), "SUB01.TXT", listing, sizeof listing, bytes, sizeof bytes,
                          &length, nullptr, 0),
            ZELMO_OK);
  EXPECT_EQ(Bytes(bytes, length), ReadBytes(paths[0]));
}

struct ProgressLog {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  std::size_t stopAt = 0;  // the call that answers "stop", counted from 1; 0: none
  // Static, so that it fits a C function pointer; the log it writes to comes back through the
  // context pointer and must outlive the write.
  static int Record(void* context, std::uint64_t written, std::uint64_t total) {
    auto* log = static_cast<ProgressLog*>(context);
    log->calls.emplace_back(written, total);
    // The call is logged before the comparison, so the count is at least 1 here and a stopAt of 0
    // can match no call.
    return log->calls.size() == log->stopAt ? 1 : 0;
  }
};

// Told in growing steps up to the whole, which is the container without its key header.
TEST_F(LibraryApiCWriter, ProgressReachesTheWhole) {
  // 3 << 20 is 3 MiB, enough for more than one report, which the comparison of neighbouring calls
  // below needs.
  const Bytes big = RandomBytes(3 << 20, 25);
  const std::string bigPath = (folder / "GROSS.BIN").string();
  WriteBytes(bigPath, big);
  const zelmo_pack_item items[] = {golden[0], {"GROSS.BIN", bigPath.c_str()}};
  for (int form : {ZELMO_FORM_PLAIN, ZELMO_FORM_KEY}) {
    ProgressLog log;
    zelmo_write_options options;
    zelmo_write_options_init(&options);
    options.form = form;
    options.progress = &ProgressLog::Record;
    options.progress_context = &log;
    ASSERT_EQ(zelmo_write_with(target.c_str(), items, 2, &options, nullptr), ZELMO_OK);
    // The total leaves out the 50 bytes in front of the key form, so both forms are measured
    // against the same amount of data.
    const std::uint64_t whole =
        std::filesystem::file_size(target) - (form == ZELMO_FORM_KEY ? 50 : 0);
    ASSERT_GE(log.calls.size(), 2u) << form;
    for (std::size_t i = 0; i < log.calls.size(); ++i) {
      EXPECT_EQ(log.calls[i].second, whole);
      if (i > 0) {
        // Strictly greater: a report that repeats the amount before it would fail too.
        EXPECT_GT(log.calls[i].first, log.calls[i - 1].first);
      }
    }
    EXPECT_EQ(log.calls.back().first, whole) << form;
  }
}

// A progress function that answers nonzero stops the write: the old container stays, byte
// for byte, and nothing is left beside it.
TEST_F(LibraryApiCWriter, ANonzeroAnswerOfTheProgressFunctionStopsTheWrite) {
  const std::string bigPath = (folder / "GROSS.BIN").string();
  // The size decides how many reports there are. With these 3 MiB the fourth is the last, which
  // the check for stopAt 4 relies on; after a change of size the list of stops has to be adapted.
  WriteBytes(bigPath, RandomBytes(3 << 20, 26));
  const zelmo_pack_item items[] = {{"GROSS.BIN", bigPath.c_str()}};
  // Not a real container, which does not matter: the old file only has to be recognisable
  // afterwards.
  WriteBytes(target, "der alte Container");
  for (std::size_t stopAt : {1, 2, 4}) {  // 4: the whole, told once it is on the disk
    ProgressLog log;
    log.stopAt = stopAt;
    zelmo_write_options options;
    zelmo_write_options_init(&options);
    options.progress = &ProgressLog::Record;
    options.progress_context = &log;
    zelmo_status* status = zelmo_status_new();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(zelmo_write_with(target.c_str(), items, 1, &options, status), ZELMO_CANCELLED);
    EXPECT_EQ(zelmo_status_subject(status), target);
    char line[512];
    zelmo_message(status, line, sizeof line);
    EXPECT_EQ(std::string(line).find("Fehler Nr. 211 : Schreiben von "), 0u) << line;
    zelmo_status_free(status);
    // Equality shows both that the stop was reached and that the function is not called again once
    // it has answered nonzero.
    EXPECT_EQ(log.calls.size(), stopAt);
    if (stopAt == 4) {
      // Even with all bytes written, a stop in the last report keeps the old file, so the target
      // may be replaced only after that report has been answered.
      EXPECT_EQ(log.calls.back().first, log.calls.back().second);
    }
    EXPECT_EQ(ReadBytes(target), "der alte Container");
    std::vector<std::string> others;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      if (e.path() != target && e.path() != bigPath) others.push_back(e.path().string());
    // front() on an empty vector would be undefined, but googletest evaluates the streamed part
    // only when the expectation fails, and then there is an element.
    EXPECT_TRUE(others.empty()) << others.front();
  }
}

// A caller built against fewer fields gets the defaults for the rest; one without even the
// form is refused.
TEST_F(LibraryApiCWriter, OptionsOfAnOlderCaller) {
  zelmo_write_options options;
  // Fills the fields the caller does not cover with garbage. Were key or the progress pointer read
  // all the same, the bytes would differ or the call would jump to a wild address.
  std::memset(&options, 0x5A, sizeof options);
  // Ends right behind form, the smallest size this test expects to be accepted; the later one
  // covers nothing but the size field itself.
  options.size = offsetof(zelmo_write_options, form) + sizeof options.form;
  options.form = ZELMO_FORM_KEY;
  ASSERT_EQ(zelmo_write_with(target.c_str(), golden, 3, &options, nullptr), ZELMO_OK);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
  options.size = sizeof options.size;
  EXPECT_EQ(zelmo_write_with(target.c_str(), golden, 3, &options, nullptr), ZELMO_INVALID_ARGUMENT);
  // Null options stand for the defaults as a whole and give the same golden key container.
  ASSERT_EQ(zelmo_write_with(target.c_str(), golden, 3, nullptr, nullptr), ZELMO_OK);
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / "key" / "GOLD.DAT"));
}

}  // namespace
}  // namespace zelmo
