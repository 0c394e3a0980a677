// The writer: the golden bytes, the editor's build of the same files, refusals before
// anything is written, and an old container that survives a failed write.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <vector>

#include "container/key_file.h"
#include "dos/dos_file.h"
#include "project/script/script_writer.h"
#include "support/api/api_test_support.h"
#include "support/cli/host_names.h"
#include "support/project/editor_build_support.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

// Each item is stored under the very name its host file has in folder, and the items keep the
// order of names. Nothing is looked up here, so a file that does not exist shows only when the
// writer meets it.
std::vector<PackItem> Items(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<PackItem> items;
  for (const std::string& n : names) items.push_back({n, folder / n});
  return items;
}

// The files of folder other than those named.
std::vector<std::string> Others(const fs::path& folder, std::initializer_list<std::string> known) {
  // One level only, in whatever order the system lists it. The tests expect an empty result, since
  // a temporary file that a write left beside its target would turn up here.
  std::vector<std::string> others;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (std::find(known.begin(), known.end(), n) == known.end()) others.push_back(n);
  }
  return others;
}

class LibraryApiWriterGolden : public ::testing::TestWithParam<bool> {};

// The key is set for both forms. In the plain round the bytes must still equal the plain golden
// file, so a key that is set must not change a plain container.
TEST_P(LibraryApiWriterGolden, WritesTheGoldenBytes) {
  const bool keyForm = GetParam();
  ScratchFolder folder;
  const fs::path target = folder / "GOLD.DAT";
  WriteOptions options;
  options.form = keyForm ? Form::Key : Form::Plain;
  options.key = 165;
  const Status s = WriteContainer(
      target, Items(GoldenDir() / "sources", {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"}), options);
  ASSERT_TRUE(s.ok()) << s.Message();
  EXPECT_EQ(ReadBytes(target), ReadBytes(GoldenDir() / (keyForm ? "key" : "plain") / "GOLD.DAT"));
  EXPECT_TRUE(Others(folder.Path(), {"GOLD.DAT"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, LibraryApiWriterGolden, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Key" : "Plain");
});

// The editor's build as F9 runs it, without its window, of a script the edit dialog wrote.
std::string BuildWithEditor(ScratchFolder& folder, const std::vector<std::string>& names,
                            bool encrypt) {
  // Gives an empty string on success. The word "script" means the script itself could not be
  // written; otherwise the caller gets what the editor's build returned.
  folder.Enter();
  const std::string script = folder.Dos("CMP.SCT");
  // The views borrow the characters of names, which outlives the call that writes the script.
  std::vector<std::string_view> list(names.begin(), names.end());
  if (!project::WriteScript(script, std::span<const std::string_view>(list), encrypt ? 1 : 0).ok())
    return "script";
  return test_support::RunEditorBuild(script);
}

class LibraryApiWriterEditor : public ::testing::TestWithParam<bool> {};

TEST_P(LibraryApiWriterEditor, MakesTheBytesOfTheEditorsBuild) {
  const bool encrypt = GetParam();
  // One folder for each writer, because both make a CMP.DAT and neither may overwrite or read the
  // other's.
  ScratchFolder built, written;
  // Sizes around the encryption's and the writer's block sizes, an empty file, a name with
  // a short extension and one without.
  const std::vector<std::pair<std::string, std::size_t>> files = {
      {"EINS.TXT", 100},      {"LEER.BIN", 0}, {"BLOCK.BIN", 2048}, {"A.B", 131072 - 50},
      {"GROSS.DAT", 1100000}, {"OHNE", 7},     {"ZEHN.TXT", 10}};
  std::vector<std::string> names;
  // A new seed for each file gives each its own content, so data stored under the wrong entry
  // would show. Both folders get the same bytes.
  std::uint32_t seed = 10;
  for (const auto& [name, size] : files) {
    const Bytes content = RandomBytes(size, seed++);
    WriteBytes(built / name, content);
    WriteBytes(written / name, content);
    names.push_back(name);
  }
  ASSERT_EQ(BuildWithEditor(built, names, encrypt), "");
  // The key has to be the one the editor encrypts with, or the bytes could not match in the key
  // form.
  WriteOptions options;
  options.form = encrypt ? Form::Key : Form::Plain;
  options.key = container::EncryptionKey();
  const Status s = WriteContainer(written / "CMP.DAT", Items(written.Path(), names), options);
  ASSERT_TRUE(s.ok()) << s.Message();
  const Bytes editorBytes = ReadBytes(built / "CMP.DAT");
  // The key header (50, key form only), the container's header (50), 100 bytes for each of the 7
  // files, then the contents; 17 is OHNE and ZEHN.TXT together, and LEER.BIN adds nothing. That
  // makes 1233937 bytes plain and 1233987 with the key. Checking the sum first keeps two equally
  // wrong containers from passing as equal.
  EXPECT_EQ(editorBytes.size(), (encrypt ? 50u : 0u) + 50u + 100u * files.size() + 100u + 2048u +
                                    131022u + 1100000u + 17u);
  // Compared inside EXPECT_TRUE so that a difference does not print more than a megabyte of bytes
  // twice.
  EXPECT_TRUE(ReadBytes(written / "CMP.DAT") == editorBytes);
}

INSTANTIATE_TEST_SUITE_P(Forms, LibraryApiWriterEditor, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Key" : "Plain");
});

TEST(LibraryApiWriter, WhatItWritesReadsBack) {
  ScratchFolder folder;
  std::vector<std::string> names;
  std::vector<Bytes> contents;
  // Sizes run from 0 (F0.BIN is empty) to 59 * 997 = 58823 bytes, so the entries begin at uneven
  // offsets and cross block borders in different places.
  for (int i = 0; i < 60; ++i) {
    names.push_back("F" + std::to_string(i) + ".BIN");
    contents.push_back(
        RandomBytes(static_cast<std::size_t>(i * 997), static_cast<std::uint32_t>(i)));
    WriteBytes(folder / names.back(), contents.back());
  }
  // Written without options, so the form and key checked below are the defaults.
  ASSERT_TRUE(WriteContainer(folder / "ALL.DAT", Items(folder.Path(), names)).ok());
  auto c = Container::Open(folder / "ALL.DAT");
  ASSERT_TRUE(c) << c.status().Message();
  EXPECT_EQ(c->Form(), Form::Key);
  EXPECT_EQ(c->Key(), DefaultKey());
  ASSERT_EQ(c->Entries().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Entries are numbered from 1 here, while Entries() is indexed from 0.
    auto r = c->OpenEntryAt(i + 1);
    ASSERT_TRUE(r);
    // For the empty F0.BIN the buffer has no bytes and Read must return 0.
    Bytes got(contents[i].size(), '\0');
    EXPECT_EQ(r->Read(got.data(), got.size()), got.size());
    EXPECT_EQ(got, contents[i]) << names[i];
  }
}

// The items come from a function because their paths need the scratch folder, which exists only
// once the test runs.
struct RefusalCase {
  const char* name;
  std::function<std::vector<PackItem>(const fs::path&)> items;
  Error code;
  std::string file;  // what the status names, relative to the folder when it starts with "/"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class LibraryApiWriterRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LibraryApiWriterRefuses, BeforeWritingAnything) {
  const RefusalCase& c = GetParam();
  ScratchFolder folder;
  WriteBytes(folder / "GUT.TXT", "gut");
  WriteBytes(folder / "OLD.DAT", "der alte Container");
  // The items are made only now, after GUT.TXT exists. The target is an existing file, so a writer
  // that opened it before checking the items would destroy the old content.
  const Status s = WriteContainer(folder / "OLD.DAT", c.items(folder.Path()));
  EXPECT_EQ(s.code(), c.code) << c.name;
  // "/WEG.TXT" becomes the folder's path followed by "/WEG.TXT", while a stored name such as
  // "A.TEXT" is compared as it stands.
  const std::string file = c.file.starts_with("/") ? (folder.Path().string() + c.file) : c.file;
  EXPECT_EQ(s.subject(), file);
  EXPECT_EQ(ReadBytes(folder / "OLD.DAT"), "der alte Container");
  // RIESIG.BIN is allowed because the PastFourGiB case makes it itself as a source.
  EXPECT_TRUE(Others(folder.Path(), {"GUT.TXT", "OLD.DAT", "RIESIG.BIN"}).empty());
}

PackItem Good(const fs::path& folder) { return {"GUT.TXT", folder / "GUT.TXT"}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryApiWriterRefuses,
    ::testing::Values(
        RefusalCase{"LongName",
                    [](const fs::path& f) {
                      // The base has 10 characters where 8 are allowed. The good item in front
                      // shows that the check goes on past the first item.
                      return std::vector<PackItem>{Good(f), {"LANGERNAME.TXT", f / "GUT.TXT"}};
                    },
                    Error::InvalidName, "LANGERNAME.TXT"},
        RefusalCase{"LongExtension",
                    [](const fs::path& f) {
                      // Four characters after the dot, one more than an 8.3 name has.
                      return std::vector<PackItem>{{"A.TEXT", f / "GUT.TXT"}};
                    },
                    Error::InvalidName, "A.TEXT"},
        RefusalCase{"Blank",
                    [](const fs::path& f) {
                      return std::vector<PackItem>{{"A B.TXT", f / "GUT.TXT"}};
                    },
                    Error::InvalidName, "A B.TXT"},
        RefusalCase{"Folder",
                    [](const fs::path& f) {
                      return std::vector<PackItem>{{"X\\Y.TXT", f / "GUT.TXT"}};
                    },
                    Error::InvalidName, "X\\Y.TXT"},
        // An empty name stands for the host file's own: refused when that is no 8.3 name.
        RefusalCase{"EmptyForALongHostName",
                    [](const fs::path& f) {
                      // No such file is made, yet the answer is InvalidName and not FileNotFound:
                      // names are checked before the host files are looked at. The subject is the
                      // file's name alone, without its folder.
                      return std::vector<PackItem>{{"", f / "langername.txt"}};
                    },
                    Error::InvalidName, "langername.txt"},
        RefusalCase{"EmptyForAHostNameWithoutCodePage437Form",
                    [](const fs::path& f) {
                      return std::vector<PackItem>{{"", f / "\xE2\x82\xAC.TXT"}};  // €.TXT
                    },
                    Error::InvalidName, "\xE2\x82\xAC.TXT"},
        RefusalCase{"EmptyForTwoHostFilesOfOneName",
                    [](const fs::path& f) {
                      // Both names become GUT.TXT in upper case. The subject is the second file's
                      // name in its own spelling, and the folder "a" need not exist for the clash
                      // to be found.
                      return std::vector<PackItem>{{"", f / "GUT.TXT"}, {"", f / "a" / "gut.txt"}};
                    },
                    Error::DuplicateName, "gut.txt"},
        RefusalCase{"TwoDots",
                    [](const fs::path& f) {
                      return std::vector<PackItem>{{"A.B.C", f / "GUT.TXT"}};
                    },
                    Error::InvalidName, "A.B.C"},
        RefusalCase{"SameNameTwice",
                    [](const fs::path& f) {
                      // The repeated name is not next to its first use, so comparing neighbours
                      // would miss it. A.TXT from the same host file is no duplicate, since only
                      // stored names count.
                      return std::vector<PackItem>{Good(f), {"A.TXT", f / "GUT.TXT"}, Good(f)};
                    },
                    Error::DuplicateName, "GUT.TXT"},
        RefusalCase{"SameNameButForCase",
                    [](const fs::path& f) {
                      // The status names the later item as it was spelled, not the one it collides
                      // with.
                      return std::vector<PackItem>{{"üBER.TXT", f / "GUT.TXT"},
                                                   {"über.txt", f / "GUT.TXT"}};
                    },
                    Error::DuplicateName, "über.txt"},
        RefusalCase{"MoreThan999",
                    [](const fs::path& f) { return std::vector<PackItem>(1000, Good(f)); },
                    Error::TooManyFiles, "/OLD.DAT"},
        RefusalCase{"MissingFile",
                    [](const fs::path& f) {
                      // A missing host file is named by its whole path, unlike a refused name.
                      return std::vector<PackItem>{Good(f), {"WEG.TXT", f / "WEG.TXT"}};
                    },
                    Error::FileNotFound, "/WEG.TXT"},
        RefusalCase{"PastFourGiB",
                    [](const fs::path& f) {
                      // Sparse: measured, never read.
                      const fs::path big = f / "RIESIG.BIN";
                      WriteBytes(big, "");
                      // The file alone still fits in 32 bits. With 50 + 2 * 100 bytes of header
                      // and directory and the 3 bytes of GUT.TXT, the sum is 103 past 0xFFFFFFFF.
                      // No single item is at fault, so the status names the target.
                      fs::resize_file(big, 0xFFFFFFFFull - 150);
                      return std::vector<PackItem>{Good(f), {"RIESIG.BIN", big}};
                    },
                    Error::TooLarge, "/OLD.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// An item without a stored name is stored under its host file's own name, upper-cased as the
// edit dialog and zelmo pack store it; the names' table of every front end.
TEST(LibraryApiWriter, AnItemWithoutANameIsStoredUnderItsFilesOwnInUpperCase) {
  ScratchFolder folder;
  std::vector<PackItem> items;
  std::vector<std::string> expected;
  // The table gives the expected names in UTF-8, while Entry::name holds code page 437, hence the
  // conversion before comparing.
  for (const test_support::HostName& n : test_support::HostNames()) {
    WriteBytes(folder / n.host, test_support::HostNameContent(n));
    items.push_back({"", folder / n.host});
    expected.push_back(dos::Utf8ToCp437(n.stored));
  }
  ASSERT_TRUE(WriteContainer(folder / "NAMEN.DAT", items).ok());
  auto c = Container::Open(folder / "NAMEN.DAT");
  ASSERT_TRUE(c) << c.status().Message();
  std::vector<std::string> stored;
  for (const Entry& e : c->Entries()) stored.push_back(e.name);
  // Compares whole lists, so the entries must also come in the order of the items.
  EXPECT_EQ(stored, expected);
  // A name given is stored as given, lower case and all.
  const std::vector<PackItem> named = {{"grüße.txt", items[0].hostFile}};
  ASSERT_TRUE(WriteContainer(folder / "NAMEN.DAT", named).ok());
  auto again = Container::Open(folder / "NAMEN.DAT");
  ASSERT_TRUE(again) << again.status().Message();
  EXPECT_EQ(again->Entries()[0].name, dos::Utf8ToCp437("grüße.txt"));
}

TEST(LibraryApiWriter, NineHundredNinetyNineFilesAreTheLimitNotARefusal) {
  ScratchFolder folder;
  WriteBytes(folder / "X.TXT", "x");
  std::vector<PackItem> items;
  // All items share one host file; only the stored names must differ. The longest, X999.TXT, is
  // well within 8.3, so nothing but the count is tested.
  for (int i = 1; i <= 999; ++i)
    items.push_back({"X" + std::to_string(i) + ".TXT", folder / "X.TXT"});
  ASSERT_TRUE(WriteContainer(folder / "MAX.DAT", items).ok());
  auto c = Container::Open(folder / "MAX.DAT");
  ASSERT_TRUE(c) << c.status().Message();
  EXPECT_EQ(c->Entries().size(), 999u);
}

TEST(LibraryApiWriter, AFailedWriteLeavesTheOldContainerAndNoTemporaryFile) {
  ScratchFolder folder;
  const Bytes old = ReadBytes(GoldenDir() / "key" / "GOLD.DAT");
  WriteBytes(folder / "GOLD.DAT", old);
  // Written before the child sets its limit, which this file of 3 MiB would itself exceed.
  WriteBytes(folder / "BIG.BIN", RandomBytes(3u << 20, 5));
  // The size limit and the ignored signal belong to the process, so they are set in a child and
  // later tests are not affected.
  const ChildResult child = RunInChild([&] {
    // The disk is full after 1 MiB; the write must say so instead of being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG, the reason the message must
    // carry.
    const rlimit limit{1u << 20, 1u << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Status s =
        WriteContainer(folder / "GOLD.DAT", std::vector<PackItem>{{"BIG.BIN", folder / "BIG.BIN"}});
    std::printf("%d %s", Code(s.code()), s.Message().c_str());
  });
  // Shows that the child ended by itself and was not killed by the signal.
  EXPECT_EQ(child.exitStatus, 0);
  // The target as it was given, and the system's reason (the size limit stands in for a full
  // disk here).
  EXPECT_EQ(child.output, "101 Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte: " +
                              (folder / "GOLD.DAT").string() + " (" + std::strerror(EFBIG) + ").");
  EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), old);
  EXPECT_TRUE(Others(folder.Path(), {"GOLD.DAT", "BIG.BIN"}).empty());
}

TEST(LibraryApiWriter, ReplacesAnOldContainerWhole) {
  ScratchFolder folder;
  // The old content is random bytes, so the target need not be a readable container to be
  // replaced.
  WriteBytes(folder / "GOLD.DAT", RandomBytes(5000, 9));
  WriteOptions options;
  options.form = Form::Plain;
  ASSERT_TRUE(WriteContainer(folder / "GOLD.DAT",
                             Items(GoldenDir() / "sources", {"SUB01.TXT", "SUB02.TXT", "BILD.BIN"}),
                             options)
                  .ok());
  EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), ReadBytes(GoldenDir() / "plain" / "GOLD.DAT"));
}

// The writer tells its progress after each block: growing, and at the end the container's
// whole size (without the key header), the same bytes written whatever is told.
TEST(LibraryApiWriter, TellsItsProgressUpToTheWholeSize) {
  ScratchFolder folder;
  WriteBytes(folder / "BIG.BIN", RandomBytes(3u << 20, 7));
  WriteBytes(folder / "SMALL.TXT", "klein");
  for (const Form form : {Form::Key, Form::Plain}) {
    SCOPED_TRACE(form == Form::Key ? "KEY" : "plain");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    WriteOptions options;
    options.form = form;
    options.progress = [&told](std::uint64_t written, std::uint64_t total) {
      told.emplace_back(written, total);
      return true;
    };
    ASSERT_TRUE(
        WriteContainer(folder / "P.DAT", Items(folder.Path(), {"SMALL.TXT", "BIG.BIN"}), options)
            .ok());
    // Header, two directory entries, "klein" with 5 bytes and the 3 MiB: 3145983. The key form's
    // file is 50 bytes longer, which the progress never counts.
    const std::uint64_t whole = 50 + 100 * 2 + 5 + (3u << 20);
    // An ASSERT, because told.back() below needs at least one call.
    ASSERT_GE(told.size(), 3u) << "a container of 3 MiB is written in several blocks";
    for (std::size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].second, whole);
      if (i > 0) {
        // Strictly growing: no call may repeat the position of the one before.
        EXPECT_GT(told[i].first, told[i - 1].first);
      }
    }
    EXPECT_EQ(told.back().first, whole);
    EXPECT_EQ(fs::file_size(folder / "P.DAT"), whole + (form == Form::Key ? 50 : 0));
  }
}

// A write stopped by its progress function, by false or by an exception, at its first block,
// later, or when the complete container is about to replace the target: the target is left
// as it was (an old container byte for byte, a new one not made) and nothing is left beside.
TEST(LibraryApiWriter, AStoppedWriteLeavesTheTargetAsItWas) {
  ScratchFolder folder;
  WriteBytes(folder / "BIG.BIN", RandomBytes(3u << 20, 8));
  const Bytes old = ReadBytes(GoldenDir() / "key" / "GOLD.DAT");
  WriteBytes(folder / "GOLD.DAT", old);
  struct Case {
    std::size_t stopAt;  // the call that stops it, from 1; 4 is the last, the whole
    bool raise;
    const char* target;
  } const cases[] = {{1, false, "GOLD.DAT"}, {2, false, "GOLD.DAT"}, {4, false, "GOLD.DAT"},
                     {2, true, "GOLD.DAT"},  {4, true, "GOLD.DAT"},  {1, false, "NEU.DAT"}};
  // The cases share one folder, since each must leave it as it found it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stopAt) + (c.raise ? " raise " : " false ") + c.target);
    std::vector<std::uint64_t> told;
    WriteOptions options;
    // The call is counted before it is judged, so with stopAt 2 the first call returns true and
    // the second stops the write.
    options.progress = [&](std::uint64_t written, std::uint64_t) {
      told.push_back(written);
      if (told.size() == c.stopAt && c.raise) throw std::runtime_error("genug");
      return told.size() != c.stopAt;
    };
    const fs::path target = folder / c.target;
    const std::vector<PackItem> items = {{"BIG.BIN", folder / "BIG.BIN"}};
    if (c.raise) {
      // The function's own exception must reach the caller with its type, not turned into a
      // status.
      EXPECT_THROW((void)WriteContainer(target, items, options), std::runtime_error);
    } else {
      const Status s = WriteContainer(target, items, options);
      EXPECT_EQ(s.code(), Error::Cancelled);
      EXPECT_EQ(s.subject(), target.string());
    }
    // After the stop the function must not be called again.
    EXPECT_EQ(told.size(), c.stopAt);
    // The last call has told all 3145878 bytes, yet stopping there must still keep the target: it
    // is replaced only after that call agrees.
    if (c.stopAt == 4) {
      EXPECT_EQ(told.back(), 50 + 100 + (3u << 20));
    }
    EXPECT_EQ(ReadBytes(folder / "GOLD.DAT"), old);
    EXPECT_FALSE(fs::exists(folder / "NEU.DAT"));
    EXPECT_TRUE(Others(folder.Path(), {"GOLD.DAT", "BIG.BIN"}).empty());
  }
}

}  // namespace
}  // namespace zelmo
