// The KEY format: writing it, reading it back transparently, and refusing what is not in it.
#include "container/key_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "container/error_report.h"
#include "container/startup.h"
#include "dos/console.h"
#include "support/container/container_test_support.h"

namespace zelmo::internal::container {

using namespace test_support;
namespace {

// Builds test content whose bytes betray a wrong position. i * 131 alone repeats after 256 bytes;
// i / 251 adds one more every 251 bytes and breaks that period. Byte 0 is 0 and byte 1 is 131,
// while byte 256 is 1, so data shifted by 256 does not compare equal.
std::string Pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 131 + i / 251) & 0xFF);
  return s;
}

class LibraryKeyFile : public ::testing::Test {
 protected:
  // The tests give bare names such as D.KEY to the library, and these resolve in the current
  // folder, so the scratch folder has to be entered before a test body runs.
  void SetUp() override { folder.Enter(); }
  test_support::ScratchFolder folder;
};

TEST(LibraryKeyXor, CombinesEveryByteWithTheKey) {
  // The lengths cover nothing, a single byte, both sides of 8, an odd 63 and a longer 2048, so
  // that a loop working in larger steps would also have to get its tail right.
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 63u, 2048u}) {
    std::string data = Pattern(n);
    const std::string original = data;
    KeyXor(data.data(), static_cast<std::uint16_t>(n), 0xC3);
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(static_cast<std::uint8_t>(data[i]), static_cast<std::uint8_t>(original[i]) ^ 0xC3)
          << n << "/" << i;
    // XOR with the same key undoes itself: byte 1 of the pattern is 0x83, becomes 0x40 with 0xC3,
    // and 0x83 again after the second pass.
    KeyXor(data.data(), static_cast<std::uint16_t>(n), 0xC3);
    EXPECT_EQ(data, original);
  }
  std::string untouched = "abc";
  // Key 0 is a valid key and the identity of XOR, so the text must come back as it was.
  KeyXor(untouched.data(), 2, 0);
  EXPECT_EQ(untouched, "abc");
}

struct RoundTrip {
  // Held as int so that PrintTo shows a number; a std::uint8_t would be streamed as a character.
  // The test narrows it to the byte it passes on.
  int key;
  std::size_t size;
};

// GoogleTest finds this overload through the namespace of RoundTrip and uses it to describe the
// parameter.
void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << "key " << c.key << ", " << c.size << " bytes";
}

class LibraryKeyRoundTrip : public ::testing::TestWithParam<RoundTrip> {
 protected:
  void SetUp() override { folder.Enter(); }
  test_support::ScratchFolder folder;
};

// Checks the written file as raw bytes first and then through the reader, so a mistake that writer
// and reader share cannot cancel itself out.
TEST_P(LibraryKeyRoundTrip, EncryptThenReadGivesTheSourceBack) {
  const auto key = static_cast<std::uint8_t>(GetParam().key);
  const std::string source = Pattern(GetParam().size);
  test_support::WriteBytes(folder / "QUELLE.DAT", source);

  const core::EncryptStatus status = core::KeyEncryptFile("QUELLE.DAT", "ZIEL.DAT", key);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(test_support::ReadBytes(folder / "ZIEL.DAT"), test_support::KeyFormat(source, key));
  EXPECT_EQ(test_support::ReadBytes(folder / "QUELLE.DAT"), source) << "the source stays as it was";

  // Read back in records of 3 bytes, then the rest byte by byte.
  KeyFile k;
  KeyAssign(k, "ZIEL.DAT");
  ASSERT_EQ(core::KeyReset(k, 3), 0);
  EXPECT_EQ(k.Head.Key, key);
  std::string back;
  char buffer[3 * 100];
  // Takes 300 bytes at a time while that many remain. The unsigned difference cannot wrap, since
  // back grows only by what is known to be left. For 70001 bytes this makes 233 rounds, 69900
  // bytes, and leaves 101 for the loop below.
  while (source.size() - back.size() >= sizeof buffer) {
    ASSERT_EQ(core::KeyBlockRead(k, buffer, 100), 0);
    back.append(buffer, sizeof buffer);
  }
  // The record size may change while the file is open: the position stays where the 3-byte records
  // left it, and later counts are in single bytes.
  k.RecSize = 1;
  bool atEnd = false;
  ASSERT_EQ(core::KeyEof(k, &atEnd), 0);
  // KeyEof is asked before each read because reading at the end is an error. The assertions also
  // end the loop if a call fails, when atEnd might never turn true.
  while (!atEnd) {
    ASSERT_EQ(core::KeyBlockRead(k, buffer, 1), 0);
    back += buffer[0];
    ASSERT_EQ(core::KeyEof(k, &atEnd), 0);
  }
  EXPECT_EQ(back, source);
  EXPECT_EQ(core::KeyClose(k), 0);
  EXPECT_EQ(k.IsOpen, 0);
}

// Sizes 2047, 2048 and 2049 lie around one boundary; 70001 and 393221 exceed what a 16-bit count
// can hold. Keys include 0x00 and 0xFF, and size 0 leaves a file with nothing after the header.
INSTANTIATE_TEST_SUITE_P(Library, LibraryKeyRoundTrip,
                         ::testing::Values(RoundTrip{0x00, 100}, RoundTrip{0x01, 0},
                                           RoundTrip{0xA5, 1}, RoundTrip{0xFF, 2047},
                                           RoundTrip{0x5A, 2048}, RoundTrip{0x80, 2049},
                                           RoundTrip{0x3C, 70001},
                                           RoundTrip{0xE7, 3 * 131072 + 5}));

TEST_F(LibraryKeyFile, HeaderAloneForAnEmptySourceAndContentUnchangedWithKeyZero) {
  test_support::WriteBytes(folder / "LEER.TXT", "");
  ASSERT_EQ(core::KeyEncryptFile("LEER.TXT", "LEER.KEY", 7).code, 0);
  const std::string header = test_support::ReadBytes(folder / "LEER.KEY");
  ASSERT_EQ(header.size(), 50u);
  // The header is 50 bytes: six fixed ones, the key at index 6, then 43 zeros. The header itself
  // is not combined with the key.
  EXPECT_EQ(header.substr(0, 7), std::string("QX\x01KEY\x07", 7));
  EXPECT_EQ(header.substr(7), std::string(43, '\0'));

  test_support::WriteBytes(folder / "TEXT.TXT", "Klartext");
  ASSERT_EQ(core::KeyEncryptFile("TEXT.TXT", "TEXT.KEY", 0).code, 0);
  EXPECT_EQ(test_support::ReadBytes(folder / "TEXT.KEY").substr(50), "Klartext");
}

TEST_F(LibraryKeyFile, ReplacesAnExistingDestinationOfAnyCase) {
  test_support::WriteBytes(folder / "QUELLE.TXT", "neu");
  // The old file is far longer than the new one, so any of its bytes left behind would make the
  // comparison fail.
  test_support::WriteBytes(folder / "ziel.key", std::string(5000, 'x'));
  ASSERT_EQ(core::KeyEncryptFile("QUELLE.TXT", "ZIEL.KEY", 1).code, 0);
  EXPECT_EQ(test_support::ReadBytes(folder / "ziel.key"), test_support::KeyFormat("neu", 1));
  // This needs a host file system that distinguishes case; elsewhere ziel.key would itself be
  // found as ZIEL.KEY.
  EXPECT_FALSE(std::filesystem::exists(folder / "ZIEL.KEY")) << "replaced, not doubled";
}

TEST_F(LibraryKeyFile, SeekCountsBytesOfThePlainContent) {
  const std::string source = Pattern(5000);
  test_support::WriteBytes(folder / "D.KEY", test_support::KeyFormat(source, 0x99));
  KeyFile k;
  KeyAssign(k, "D.KEY");
  ASSERT_EQ(core::KeyReset(k, 1), 0);
  // Position 0 is the first byte after the header. The order jumps forwards and backwards, and as
  // a key of one byte applies everywhere, no state has to follow the seek.
  for (std::int32_t pos : {0, 1, 4999, 2048, 17}) {
    ASSERT_EQ(core::KeySeek(k, pos), 0);
    char b = 0;
    ASSERT_EQ(core::KeyBlockRead(k, &b, 1), 0);
    EXPECT_EQ(b, source[static_cast<std::size_t>(pos)]) << pos;
  }
  // Seeking to exactly the size is allowed and gives the end of file; only the read after it
  // fails.
  ASSERT_EQ(core::KeySeek(k, 5000), 0);
  bool atEnd = false;
  ASSERT_EQ(core::KeyEof(k, &atEnd), 0);
  EXPECT_TRUE(atEnd);
  char b = 0;
  EXPECT_EQ(core::KeyBlockRead(k, &b, 1), 100) << "a read past the end";
}

// The byte count of a read is count times RecSize modulo 65536. A product of 0 succeeds, delivers
// nothing and does not move the position, which the last read confirms.
TEST_F(LibraryKeyFile, RecordCountIsA16BitProduct) {
  const std::string source = Pattern(70000);
  test_support::WriteBytes(folder / "D.KEY", test_support::KeyFormat(source, 0x42));
  KeyFile k;
  KeyAssign(k, "D.KEY");
  ASSERT_EQ(core::KeyReset(k, 256), 0);
  std::string buffer(70000, '\0');
  ASSERT_EQ(core::KeyBlockRead(k, buffer.data(), 256), 0) << "256 * 256 is 0 in 16 bits";
  ASSERT_EQ(core::KeyBlockRead(k, buffer.data(), 0), 0);
  k.RecSize = 300;  // 300 * 300 = 90000, which is 24464 in 16 bits
  ASSERT_EQ(core::KeyBlockRead(k, buffer.data(), 300), 0);
  EXPECT_EQ(buffer.substr(0, 24464), source.substr(0, 24464));
  // The buffer was filled with zeros, so these bytes show that nothing was written beyond the
  // 24464th.
  EXPECT_EQ(buffer.substr(24464, 10), std::string(10, '\0'));
  k.RecSize = 1;
  char b = 0;
  ASSERT_EQ(core::KeyBlockRead(k, &b, 1), 0);
  EXPECT_EQ(b, source[24464]) << "the position advanced by the 16-bit product";
}

struct HeaderCase {
  const char* what;
  std::string fileBytes;
  int code;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class LibraryKeyReset : public ::testing::TestWithParam<HeaderCase> {
 protected:
  void SetUp() override { folder.Enter(); }
  test_support::ScratchFolder folder;
};

TEST_P(LibraryKeyReset, ChecksTheKeyHeader) {
  const HeaderCase& c = GetParam();
  test_support::WriteBytes(folder / "K.DAT", c.fileBytes);
  KeyFile k;
  KeyAssign(k, "K.DAT");
  EXPECT_EQ(core::KeyReset(k, 1), c.code);
  // After code 150 the caller has nothing left to close.
  if (c.code == 150) {
    EXPECT_EQ(k.IsOpen, 0) << "a wrong header closes the file";
  }
  if (c.code == 0) {
    EXPECT_EQ(k.IsOpen, 1);
  }
}

// Pads or cuts the head to the 50 bytes of a header and adds 6 bytes of content, 56 in all. The
// content is never read here, so it need not match the key.
std::string WithHeader(std::string head) {
  head.resize(50, '\0');
  return head + "inhalt";
}

// The third byte and the 43 reserved bytes are not checked, but signature and kind are, including
// their case. Length comes first: 49 bytes with a correct start give 100, not 150.
INSTANTIATE_TEST_SUITE_P(
    Library, LibraryKeyReset,
    ::testing::Values(
        HeaderCase{"valid", WithHeader(std::string("QX\1KEY\x10", 7)), 0},
        HeaderCase{"version 7", WithHeader(std::string("QX\7KEY\x10", 7)), 0},
        HeaderCase{"reserved bytes set",
                   WithHeader(std::string("QX\1KEY\x10") + std::string(43, 'r')), 0},
        HeaderCase{"header only", std::string("QX\1KEY\x10", 7) + std::string(43, '\0'), 0},
        HeaderCase{"wrong signature", WithHeader(std::string("QY\1KEY\x10", 7)), 150},
        HeaderCase{"lower-case kind", WithHeader(std::string("QX\1key\x10", 7)), 150},
        HeaderCase{"plain container", test_support::PlainContainer("K.DAT", {{"A.TXT", "abc"}}),
                   150},
        HeaderCase{"49 bytes", std::string("QX\1KEY\x10", 7) + std::string(42, '\0'), 100},
        HeaderCase{"empty file", "", 100}));

TEST_F(LibraryKeyFile, MissingFileIsError2AndStaysClosed) {
  KeyFile k;
  KeyAssign(k, "FEHLT.DAT");
  EXPECT_EQ(core::KeyReset(k, 1), 2);
  EXPECT_EQ(k.IsOpen, 0);
  EXPECT_EQ(core::KeyClose(k), 0) << "closing a file that is not open does nothing";
}

TEST_F(LibraryKeyFile, NameIsCutTo12CharactersBeforeOpening) {
  test_support::WriteBytes(folder / "EXAMP001.DAT", test_support::KeyFormat("kurz", 3));
  KeyFile k;
  // EXAMP001.DAT is exactly 12 characters long, so the cut drops .ALT and the name meets the
  // existing file.
  KeyAssign(k, "EXAMP001.DAT.ALT");
  EXPECT_EQ(k.Name.str(), "EXAMP001.DAT");
  EXPECT_EQ(k.Assigned, 1);
  ASSERT_EQ(core::KeyReset(k, 4), 0);
  char buffer[4];
  ASSERT_EQ(core::KeyBlockRead(k, buffer, 1), 0);
  EXPECT_EQ(std::string(buffer, 4), "kurz");

  // A long path designates another file: its first 12 characters.
  KeyFile longPath;
  KeyAssign(longPath, folder.Dos() + "\\EXAMP001.DAT");
  EXPECT_EQ(longPath.Name.size(), 12u);
  const int rc = core::KeyReset(longPath, 1);
  // Where the cut falls depends on the scratch folder's path, so either file not found (2) or path
  // not found (3) is right.
  EXPECT_TRUE(rc == 2 || rc == 3) << rc;
}

TEST_F(LibraryKeyFile, CloseTwiceClosesOnce) {
  test_support::WriteBytes(folder / "D.KEY", test_support::KeyFormat("x", 3));
  KeyFile k;
  KeyAssign(k, "D.KEY");
  ASSERT_EQ(core::KeyReset(k, 1), 0);
  EXPECT_EQ(core::KeyClose(k), 0);
  EXPECT_EQ(k.IsOpen, 0);
  EXPECT_EQ(core::KeyClose(k), 0);
}

TEST_F(LibraryKeyFile, EncryptNamesTheFileThatFailed) {
  test_support::WriteBytes(folder / "QUELLE.TXT", "abc");
  test_support::WriteBytes(folder / "SCHUTZ.KEY", "alt");
  // Without write permission the destination is refused with 5, access denied.
  chmod((folder / "SCHUTZ.KEY").c_str(), 0444);

  struct Case {
    const char* source;
    const char* dest;
    int code;
    bool atDestination;
  };
  const Case cases[] = {
      {"FEHLT.TXT", "ZIEL.KEY", 2, false},
      {"QUELLE.TXT", "KEINORD\\ZIEL.KEY", 3, true},
      {"QUELLE.TXT", "SCHUTZ.KEY", 5, true},
  };
  for (const Case& c : cases) {
    const core::EncryptStatus status = core::KeyEncryptFile(c.source, c.dest, 1);
    EXPECT_EQ(status.code, c.code) << c.source << " -> " << c.dest;
    EXPECT_EQ(status.atDestination, c.atDestination) << c.source << " -> " << c.dest;
  }
  // The old content proves that the refusal came before anything was truncated.
  EXPECT_EQ(test_support::ReadBytes(folder / "SCHUTZ.KEY"), "alt");
}

// A full disk: the child may write at most this many bytes into any file.
constexpr rlim_t kFileLimit = 5000;

// Call this only in a child process: the hard limit is lowered too, and an ordinary process cannot
// raise it again. SIGXFSZ must be ignored, as by default it ends the process; then a write
// crossing the limit comes back short instead.
void LimitFileSize() {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{kFileLimit, kFileLimit};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(LibraryKeyFile, ShortBlockWriteIsError101AtTheDestination) {
  test_support::WriteBytes(folder / "GROSS.DAT", Pattern(20000));
  auto child = test_support::RunInChild([] {
    LimitFileSize();
    const core::EncryptStatus status = core::KeyEncryptFile("GROSS.DAT", "ZIEL.KEY", 9);
    // The child's variables are lost to the parent, so the result travels back as console text.
    dos::ConsoleWrite(std::to_string(status.code) + (status.atDestination ? " dest" : " source"));
    dos::ConsoleFlush();
  });
  EXPECT_EQ(child.output, "101 dest");
  // The layer deletes nothing: what fitted stays, and the source is untouched.
  EXPECT_EQ(test_support::ReadBytes(folder / "ZIEL.KEY"),
            test_support::KeyFormat(Pattern(20000), 9).substr(0, kFileLimit));
  EXPECT_EQ(test_support::ReadBytes(folder / "GROSS.DAT"), Pattern(20000));
}

TEST_F(LibraryKeyFile, ShortBlockWriteIsReportedWithTheDestinationName) {
  test_support::WriteBytes(folder / "GROSS.DAT", Pattern(20000));
  auto child = test_support::RunInChild([] {
    StartEditorLibraryCore();
    StartEditorLibraryFiles();
    LimitFileSize();
    // This call ends the program with the error code as exit status, so "returned" must not show
    // up in the output.
    KeyEncryptFile("GROSS.DAT", "ZIEL.KEY", 9);
    dos::ConsoleWrite("returned");
  });
  EXPECT_EQ(child.exitStatus, 101);
  EXPECT_EQ(child.output, "Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte.\r\n");
}

TEST_F(LibraryKeyFile, ReportingLayerEndsWith150ForAPlainContainer) {
  test_support::WriteBytes(folder / "EXAMP001.DAT",
                           test_support::PlainContainer("EXAMP001.DAT", {{"SUB01.TXT", "Hi"}}));
  auto child = test_support::RunInChild([] {
    StartEditorLibraryCore();
    StartEditorLibraryFiles();
    // Assigned in lower case, yet the message names the file in upper case. The shared
    // DefaultKeyFile is changed only in the child.
    KeyAssign(DefaultKeyFile, "examp001.dat");
    KeyReset(DefaultKeyFile, 1);
    dos::ConsoleWrite("returned");
  });
  EXPECT_EQ(child.exitStatus, 150);
  EXPECT_EQ(child.output, "Fehler Nr. 150 : Datei EXAMP001.DAT hat nicht das KEY-Format.\r\n");
}

TEST_F(LibraryKeyFile, ReportingLayerLeavesErrorNumberZeroOnSuccess) {
  test_support::WriteBytes(folder / "D.KEY", test_support::KeyFormat("abc", 3));
  // A value that no call here produces, so the 0 afterwards shows that KeyReset itself cleared it;
  // it is set again before the read for the same reason.
  ErrorNumber = 77;
  KeyFile k;
  KeyAssign(k, "D.KEY");
  KeyReset(k, 1);
  EXPECT_EQ(ErrorNumber, 0);
  char b[3];
  ErrorNumber = 77;
  KeyBlockRead(k, b, 3);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(std::string(b, 3), "abc");
  EXPECT_TRUE(KeyEof(k));
  KeyClose(k);
  EXPECT_EQ(k.IsOpen, 0);
}

}  // namespace
}  // namespace zelmo::internal::container
