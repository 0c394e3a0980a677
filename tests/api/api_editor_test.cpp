// The editor through C++ and through C: one table of changes and refusals, each answered with
// the same status in both, each commit checked by zelmo verify and against the bytes zelmo
// pack makes of the same files in the same order; a cancel, a discard and a failure leave the
// old container; unchanged entries are copied as they are stored.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

// zelmo, the tool, with args in the current folder: its exit status.
int Tool(const std::vector<std::string>& args, std::string* out = nullptr) {
  ProgramRun run;
  run.program = ZELMO;
  run.arguments = args;
  run.environment = {"LC_ALL=C.UTF-8"};
  run.captureErrors = true;
  const ChildResult r = RunProgram(run);
  if (out != nullptr) *out = r.output;
  return r.exitStatus;
}

enum class Op { Add, AddBytes, Replace, ReplaceAt, Remove, RemoveAt, Rename, SetName, Plain };
enum class Start { Small, Full };

struct EditCase {
  const char* what;
  Start start;
  Op op;
  std::string a;  // the entry's name (or number), the new container name
  std::string b;  // the host file, the bytes, the new name
  Error code;
  std::string subject;
  // After a commit: the host files zelmo pack makes the same container of, in their order.
  std::vector<std::string> packed = {};
  bool plain = false;
};

const std::string kTaken =
    "Fehler Nr. 210 : Name B.TXT steht zweimal im Container (Gro\xC3\x9F- und "
    "Kleinschreibung von a-z gleich).";

// Every case starts from C.DAT packed of A.TXT, B.TXT and C.TXT in the KEY form, or (Full)
// of the 999 files F001.TXT to F999.TXT.
const EditCase kCases[] = {
    {"add a file",
     Start::Small,
     Op::Add,
     "D.TXT",
     "D.TXT",
     Error::Ok,
     "",
     {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
    {"add bytes",
     Start::Small,
     Op::AddBytes,
     "D.TXT",
     "vierte Datei\n",
     Error::Ok,
     "",
     {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
    {"replace by name, as the reader finds it",
     Start::Small,
     Op::Replace,
     "b.txt",
     "NEU/B.TXT",
     Error::Ok,
     "",
     {"A.TXT", "NEU/B.TXT", "C.TXT"}},
    {"replace by number",
     Start::Small,
     Op::ReplaceAt,
     "2",
     "NEU/B.TXT",
     Error::Ok,
     "",
     {"A.TXT", "NEU/B.TXT", "C.TXT"}},
    {"remove", Start::Small, Op::Remove, "B.TXT", "", Error::Ok, "", {"A.TXT", "C.TXT"}},
    {"remove by number", Start::Small, Op::RemoveAt, "1", "", Error::Ok, "", {"B.TXT", "C.TXT"}},
    {"rename",
     Start::Small,
     Op::Rename,
     "B.TXT",
     "E.TXT",
     Error::Ok,
     "",
     {"A.TXT", "E.TXT", "C.TXT"}},
    {"the container's name",
     Start::Small,
     Op::SetName,
     "GOLD.DAT",
     "",
     Error::Ok,
     "",
     {"A.TXT", "B.TXT", "C.TXT"}},
    {"plain form",
     Start::Small,
     Op::Plain,
     "",
     "",
     Error::Ok,
     "",
     {"A.TXT", "B.TXT", "C.TXT"},
     true},
    {"a taken name", Start::Small, Op::Add, "B.TXT", "D.TXT", Error::DuplicateName, "B.TXT"},
    {"a taken name in other case", Start::Small, Op::AddBytes, "b.txt", "x", Error::DuplicateName,
     "b.txt"},
    {"renamed to a taken name", Start::Small, Op::Rename, "A.TXT", "c.txt", Error::DuplicateName,
     "c.txt"},
    {"no 8.3 name", Start::Small, Op::Add, "LANGERNAME.TXT", "D.TXT", Error::InvalidName,
     "LANGERNAME.TXT"},
    {"renamed to no 8.3 name", Start::Small, Op::Rename, "A.TXT", "A.B.C", Error::InvalidName,
     "A.B.C"},
    {"a missing entry removed", Start::Small, Op::Remove, "X.TXT", "", Error::EntryNotFound,
     "X.TXT"},
    {"a missing entry renamed", Start::Small, Op::Rename, "X.TXT", "Y.TXT", Error::EntryNotFound,
     "X.TXT"},
    {"a missing entry replaced", Start::Small, Op::Replace, "X.TXT", "D.TXT", Error::EntryNotFound,
     "X.TXT"},
    {"a number past the last", Start::Small, Op::RemoveAt, "4", "", Error::InvalidArgument,
     "C.DAT"},
    {"a missing host file", Start::Small, Op::Add, "D.TXT", "NICHDA.TXT", Error::FileNotFound,
     "NICHDA.TXT"},
    {"the 1000th entry", Start::Full, Op::AddBytes, "G.TXT", "x", Error::TooManyFiles, "C.DAT"},
    {"past 2 GiB by an added file", Start::Small, Op::Add, "ZWEI.BIN", "ZWEI.BIN", Error::TooLarge,
     "C.DAT"},
    {"past 2 GiB by a replaced entry", Start::Small, Op::Replace, "A.TXT", "RAND.BIN",
     Error::TooLarge, "C.DAT"},
};

struct Outcome {
  Error code = Error::Ok;
  std::string subject;
  std::string message;
};

Outcome Of(const Status& s) { return {s.code(), s.subject(), s.Message()}; }

Outcome ThroughCpp(const EditCase& c) {
  auto opened = Editor::Open("C.DAT");
  if (!opened.ok()) return Of(opened.status());
  Editor& e = *opened;
  Status s;
  switch (c.op) {
    case Op::Add:
      s = e.Add(c.a, c.b);
      break;
    case Op::AddBytes:
      s = e.AddBytes(c.a, c.b);
      break;
    case Op::Replace:
      s = e.Replace(c.a, c.b);
      break;
    case Op::ReplaceAt:
      s = e.ReplaceAt(std::stoul(c.a), c.b);
      break;
    case Op::Remove:
      s = e.Remove(c.a);
      break;
    case Op::RemoveAt:
      s = e.RemoveAt(std::stoul(c.a));
      break;
    case Op::Rename:
      s = e.Rename(c.a, c.b);
      break;
    case Op::SetName:
      s = e.SetName(c.a);
      break;
    case Op::Plain:
      e.SetForm(Form::Plain);
      break;
  }
  if (s.ok()) s = e.Commit();
  return Of(s);
}

Outcome ThroughC(const EditCase& c) {
  zelmo_status* status = zelmo_status_new();
  zelmo_editor* e = nullptr;
  int code = zelmo_edit_open("C.DAT", ZELMO_EDIT_EXISTING, &e, status);
  if (code == ZELMO_OK) {
    const char* a = c.a.c_str();
    const char* b = c.b.c_str();
    switch (c.op) {
      case Op::Add:
        code = zelmo_edit_add(e, a, ZELMO_NAMES_CP437, b, status);
        break;
      case Op::AddBytes:
        code = zelmo_edit_add_bytes(e, a, ZELMO_NAMES_CP437, b, c.b.size(), status);
        break;
      case Op::Replace:
        code = zelmo_edit_replace(e, a, ZELMO_NAMES_CP437, b, status);
        break;
      case Op::ReplaceAt:
        code = zelmo_edit_replace_at(e, std::stoul(c.a), b, status);
        break;
      case Op::Remove:
        code = zelmo_edit_remove(e, a, ZELMO_NAMES_CP437, status);
        break;
      case Op::RemoveAt:
        code = zelmo_edit_remove_at(e, std::stoul(c.a), status);
        break;
      case Op::Rename:
        code = zelmo_edit_rename(e, a, b, ZELMO_NAMES_CP437, status);
        break;
      case Op::SetName:
        code = zelmo_edit_set_name(e, a, ZELMO_NAMES_CP437, status);
        break;
      case Op::Plain:
        code = zelmo_edit_set_form(e, ZELMO_FORM_PLAIN, 0, status);
        break;
    }
    if (code == ZELMO_OK) code = zelmo_edit_commit(e, nullptr, nullptr, status);
  }
  zelmo_edit_discard(e);
  Outcome o{static_cast<Error>(code), zelmo_status_subject(status), {}};
  o.message.resize(zelmo_message(status, nullptr, 0));
  zelmo_message(status, o.message.data(), o.message.size() + 1);
  EXPECT_EQ(zelmo_status_code(status), code);
  zelmo_status_free(status);
  return o;
}

class LibraryApiEditor : public ::testing::Test {
 protected:
  LibraryApiEditor() : folder(kEnter) {
    folder.WriteFile("A.TXT", "erste Datei\r\n");
    folder.WriteFile("B.TXT", RandomBytes(70000, 2));
    folder.WriteFile("C.TXT", "");
    folder.WriteFile("D.TXT", "vierte Datei\n");
    folder.WriteFile("E.TXT", folder.ReadFile("B.TXT"));
    folder.MakeDir("NEU");
    folder.WriteFile("NEU/B.TXT", "ersetzt");
    // Sparse: the limit is checked before anything is read or written.
    folder.WriteFile("ZWEI.BIN", "");
    fs::resize_file("ZWEI.BIN", std::uintmax_t{1} << 31);
    folder.WriteFile("RAND.BIN", "");
    fs::resize_file("RAND.BIN", (std::uintmax_t{1} << 31) - 250);
    folder.MakeDir("VOLL");
    for (int i = 1; i <= 999; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      full.push_back(std::string("VOLL/") + name);
      folder.WriteFile(full.back(), name);
    }
  }

  // C.DAT as the case starts from, and its bytes.
  std::string Begin(Start start) {
    std::vector<std::string> args = {"pack", "C.DAT"};
    if (start == Start::Small)
      args.insert(args.end(), {"A.TXT", "B.TXT", "C.TXT"});
    else
      args.insert(args.end(), full.begin(), full.end());
    EXPECT_EQ(Tool(args), 0);
    return folder.ReadFile("C.DAT");
  }

  // What zelmo pack makes of files, under the container's own file name.
  std::string Packed(const std::vector<std::string>& files, bool plain) {
    fs::remove_all("PACK");
    fs::create_directory("PACK");
    std::vector<std::string> args = {"pack", "PACK/C.DAT"};
    args.insert(args.end(), files.begin(), files.end());
    if (plain) args.push_back("--plain");
    EXPECT_EQ(Tool(args), 0);
    return folder.ReadFile("PACK/C.DAT");
  }

  ScratchFolder folder;
  std::vector<std::string> full;
};

TEST_F(LibraryApiEditor, EachChangeAndRefusalThroughCppAndC) {
  for (const EditCase& c : kCases) {
    Outcome cppOutcome;
    for (bool cpp : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (cpp ? " (C++)" : " (C)"));
      const std::string before = Begin(c.start);
      const Outcome o = cpp ? ThroughCpp(c) : ThroughC(c);
      EXPECT_EQ(o.code, c.code) << o.message;
      EXPECT_EQ(o.subject, c.subject);
      // One answer in both: the same line, which names the subject as it was given.
      const Outcome& first = cpp ? (cppOutcome = o) : cppOutcome;
      EXPECT_EQ(o.message, first.message);
      EXPECT_TRUE(o.message.starts_with("Fehler Nr. " + std::to_string(Code(c.code)) + " : "))
          << o.message;
      EXPECT_NE(o.message.find(c.subject), std::string::npos) << o.message;
      if (c.code == Error::DuplicateName && c.subject == "B.TXT") {
        EXPECT_EQ(o.message, kTaken);
      }
      std::string verified;
      EXPECT_EQ(Tool({"verify", "C.DAT"}, &verified), 0) << verified;
      if (c.code != Error::Ok) {
        EXPECT_EQ(folder.ReadFile("C.DAT"), before) << "a refused change changed the container";
      } else if (c.op == Op::SetName) {
        auto opened = Container::Open("C.DAT");
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(opened->Name(), "GOLD.DAT");
        fs::create_directory("GOLD");
        ASSERT_EQ(Tool({"pack", "GOLD/GOLD.DAT", "A.TXT", "B.TXT", "C.TXT"}), 0);
        EXPECT_EQ(folder.ReadFile("C.DAT"), folder.ReadFile("GOLD/GOLD.DAT"));
      } else {
        EXPECT_EQ(folder.ReadFile("C.DAT"), Packed(c.packed, c.plain)) << "not what pack makes";
      }
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string().ends_with(".tmp")) left.push_back(e.path().string());
      EXPECT_EQ(left, std::vector<std::string>{});
    }
  }
}

// Several changes in one commit, in the order they were staged; Entries() shows the new
// directory before anything is written.
TEST_F(LibraryApiEditor, ManyChangesInOneCommit) {
  const std::string before = Begin(Start::Small);
  auto e = Editor::Open("C.DAT");
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(e->Remove("A.TXT").ok());
  ASSERT_TRUE(e->Add("D.TXT", "D.TXT").ok());
  ASSERT_TRUE(e->Rename("b.txt", "E.TXT").ok());
  ASSERT_TRUE(e->ReplaceAt(2, "NEU/B.TXT").ok());  // C.TXT, now number 2
  ASSERT_TRUE(e->Rename("E.TXT", "e.txt").ok()) << "its own name in another case is no clash";
  ASSERT_TRUE(e->Rename("e.txt", "E.TXT").ok());
  // Names are UTF-8 unless told otherwise; stored are code page 437 bytes.
  ASSERT_TRUE(e->Rename("E.TXT", "GR\xC3\x9cN.TXT").ok());
  EXPECT_EQ(e->Entries()[0].name, "GR\x9AN.TXT");
  ASSERT_TRUE(e->Rename("GR\x9AN.TXT", "E.TXT", NameEncoding::Cp437).ok());
  EXPECT_EQ(e->Rename("E.TXT", "\xE2\x82\xAC.TXT").code(), Error::InvalidName);
  ASSERT_EQ(e->Entries().size(), 3u);
  EXPECT_EQ(e->Entries()[0].name, "E.TXT");
  EXPECT_EQ(e->Entries()[1].name, "C.TXT");
  EXPECT_EQ(e->Entries()[1].size, 7u);
  EXPECT_EQ(e->Entries()[2].offset, 50u + 150u + 50u + 70000u + 50u + 7u);
  ASSERT_EQ(folder.ReadFile("C.DAT"), before) << "nothing is written before the commit";
  ASSERT_TRUE(e->Commit().ok());
  folder.WriteFile("C.TXT", "ersetzt");
  EXPECT_EQ(folder.ReadFile("C.DAT"), Packed({"E.TXT", "C.TXT", "D.TXT"}, false));
  EXPECT_EQ(e->Add("F.TXT", "D.TXT").code(), Error::InvalidArgument) << "done after a commit";
  EXPECT_EQ(e->Commit().code(), Error::InvalidArgument);
}

// A cancel, a failure while writing and an editor that goes without a commit: the old
// container stays byte for byte and nothing is left beside it.
TEST_F(LibraryApiEditor, TheOldContainerStaysUnlessACommitEnds) {
  const std::string before = Begin(Start::Small);
  {
    auto e = Editor::Open("C.DAT");
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(e->Remove("B.TXT").ok());
  }  // destroyed: discarded
  EXPECT_EQ(folder.ReadFile("C.DAT"), before);

  auto e = Editor::Open("C.DAT");
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(e->AddBytes("GROSS.BIN", RandomBytes(3 << 20, 5)).ok());
  int told = 0;
  const Status cancelled = e->Commit([&](std::uint64_t, std::uint64_t) { return ++told < 2; });
  EXPECT_EQ(cancelled.code(), Error::Cancelled);
  EXPECT_EQ(cancelled.subject(), "C.DAT");
  EXPECT_EQ(told, 2);
  EXPECT_EQ(folder.ReadFile("C.DAT"), before);
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"A.TXT", "B.TXT", "C.DAT", "C.TXT", "D.TXT", "E.TXT", "NEU",
                                      "RAND.BIN", "VOLL", "ZWEI.BIN"}));

  // A staged host file that went away before the commit: named, and nothing changes.
  folder.WriteFile("WEG.TXT", "gleich weg");
  ASSERT_TRUE(e->Add("WEG.TXT", "WEG.TXT").ok());
  fs::remove("WEG.TXT");
  const Status gone = e->Commit();
  EXPECT_EQ(gone.code(), Error::FileNotFound);
  EXPECT_EQ(gone.subject(), "WEG.TXT");
  EXPECT_EQ(folder.ReadFile("C.DAT"), before);

  // The staged changes stay: once the file is back the commit goes through.
  folder.WriteFile("WEG.TXT", "wieder da");
  std::uint64_t last = 0, whole = 0;
  ASSERT_TRUE(e->Commit([&](std::uint64_t w, std::uint64_t t) {
                 last = w;
                 whole = t;
                 return true;
               }).ok());
  EXPECT_EQ(last, whole);
  EXPECT_EQ(whole + 50, fs::file_size("C.DAT"));
  folder.WriteFile("GROSS.BIN", RandomBytes(3 << 20, 5));
  EXPECT_EQ(folder.ReadFile("C.DAT"),
            Packed({"A.TXT", "B.TXT", "C.TXT", "GROSS.BIN", "WEG.TXT"}, false));
}

// The form and the key stay unless asked; another key or form is re-encoded, the same key
// copied; a container that is not there yet is made where asked.
TEST_F(LibraryApiEditor, FormsKeysAndANewContainer) {
  Begin(Start::Small);
  {
    auto e = Editor::Open("C.DAT");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->Form(), Form::Key);
    EXPECT_EQ(e->Key(), DefaultKey());
    e->SetForm(Form::Key, 0x3C);
    ASSERT_TRUE(e->Commit().ok());
  }
  WriteOptions options;
  options.key = 0x3C;
  options.containerName = "C.DAT";
  const std::vector<PackItem> items = {{"A.TXT", "A.TXT"}, {"B.TXT", "B.TXT"}, {"C.TXT", "C.TXT"}};
  ASSERT_TRUE(WriteContainer("PACK.DAT", items, options).ok());
  EXPECT_EQ(folder.ReadFile("C.DAT"), folder.ReadFile("PACK.DAT"));
  {
    auto e = Editor::Open("C.DAT");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->Key(), 0x3C) << "the key is kept";
    ASSERT_TRUE(e->Add("D.TXT", "D.TXT").ok());
    ASSERT_TRUE(e->Commit().ok());
  }
  auto reread = Container::Open("C.DAT");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread->Key(), 0x3C);
  EXPECT_EQ(reread->Entries().size(), 4u);

  EXPECT_EQ(Editor::Open("NEU.DAT").status().code(), Error::FileNotFound);
  auto made = Editor::Open("NEU.DAT", EditMode::CreateIfMissing);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made->Entries().empty());
  ASSERT_TRUE(made->Add("A.TXT", "A.TXT").ok());
  ASSERT_TRUE(made->Commit().ok());
  fs::create_directory("PACK");
  ASSERT_EQ(Tool({"pack", "PACK/NEU.DAT", "A.TXT"}), 0);
  EXPECT_EQ(folder.ReadFile("NEU.DAT"), folder.ReadFile("PACK/NEU.DAT"));
  auto badName = Editor::Open("neuer-name.dat", EditMode::CreateIfMissing);
  ASSERT_TRUE(badName.ok());
  EXPECT_EQ(badName->Commit().code(), Error::InvalidName);
  ASSERT_TRUE(badName->SetName("N.DAT").ok());
  EXPECT_TRUE(badName->Commit().ok());
}

// Mode, owner and a link stay as pack keeps them.
TEST_F(LibraryApiEditor, ModeAndLinksStay) {
  Begin(Start::Small);
  fs::create_directory("echt");
  fs::rename("C.DAT", "echt/C.DAT");
  ASSERT_EQ(::chmod("echt/C.DAT", 0640), 0);
  fs::create_symlink("echt/C.DAT", "LINK.DAT");
  auto e = Editor::Open("LINK.DAT");
  ASSERT_TRUE(e.ok());
  ASSERT_TRUE(e->Remove("C.TXT").ok());
  ASSERT_TRUE(e->Commit().ok());
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  struct stat st {};
  ASSERT_EQ(::stat("echt/C.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  auto reread = Container::Open("echt/C.DAT");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread->Entries().size(), 2u);
  for (const auto& f : fs::directory_iterator("echt")) EXPECT_EQ(f.path().filename(), "C.DAT");
}

// The memory a commit takes does not grow with the container: every byte of a 256 MiB entry
// passes through the editor under a new key, in a child whose peak is measured.
TEST_F(LibraryApiEditor, MemoryStaysFlat) {
  folder.WriteFile("GROSS.BIN", "");
  fs::resize_file("GROSS.BIN", 256u << 20);
  ASSERT_EQ(Tool({"pack", "C.DAT", "A.TXT", "GROSS.BIN"}), 0);
  const ChildResult r = RunInChild([] {
    auto e = Editor::Open("C.DAT");
    if (!e.ok()) return 2;
    e->SetForm(Form::Key, 0x3C);
    if (!e->Add("D.TXT", "D.TXT").ok()) return 3;
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    if (!e->Commit().ok()) return 4;
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    std::printf("%ld\n", after.ru_maxrss - before.ru_maxrss);  // KiB
    return 0;
  });
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_LT(std::stol(r.output), 16 * 1024) << "KiB more at the peak";
  auto reread = Container::Open("C.DAT");
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread->Key(), 0x3C);
  EXPECT_EQ(reread->Entries()[1].size, 256u << 20);
}

// A moved-from editor and C calls with NULL answer, never crash.
TEST_F(LibraryApiEditor, MovedFromAndNullAnswer) {
  Begin(Start::Small);
  auto e = Editor::Open("C.DAT");
  ASSERT_TRUE(e.ok());
  Editor moved = std::move(*e);
  EXPECT_EQ(e->Entries().size(), 0u);
  EXPECT_EQ(e->Commit().code(), Error::InvalidArgument);
  EXPECT_EQ(moved.Entries().size(), 3u);
  zelmo_editor* none = nullptr;
  EXPECT_EQ(zelmo_edit_open(nullptr, ZELMO_EDIT_EXISTING, &none, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_edit_open("C.DAT", 7, &none, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_edit_add(nullptr, "A", ZELMO_NAMES_CP437, "A", nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_edit_commit(nullptr, nullptr, nullptr, nullptr), ZELMO_INVALID_ARGUMENT);
  EXPECT_EQ(zelmo_edit_entry_count(nullptr), 0u);
  zelmo_edit_discard(nullptr);
  ASSERT_EQ(zelmo_edit_open("C.DAT", ZELMO_EDIT_EXISTING, &none, nullptr), ZELMO_OK);
  zelmo_entry_info info;
  zelmo_entry_info_init(&info);
  ASSERT_EQ(zelmo_edit_entry(none, 2, &info, nullptr), ZELMO_OK);
  EXPECT_STREQ(info.name, "B.TXT");
  EXPECT_EQ(info.size, 70000u);
  std::size_t number = 0;
  ASSERT_EQ(zelmo_edit_find(none, "c.txt", ZELMO_NAMES_UTF8, &number, nullptr), ZELMO_OK);
  EXPECT_EQ(number, 3u);
  // A UTF-8 name code page 437 cannot spell, as the reader answers it.
  EXPECT_EQ(zelmo_edit_find(none, "\xE2\x82\xAC.TXT", ZELMO_NAMES_UTF8, &number, nullptr),
            ZELMO_INVALID_NAME);
  EXPECT_EQ(zelmo_edit_remove(none, "\xE2\x82\xAC.TXT", ZELMO_NAMES_UTF8, nullptr),
            ZELMO_INVALID_NAME);
  char name[37];
  EXPECT_EQ(zelmo_edit_name(none, ZELMO_NAMES_UTF8, name, sizeof name), 5u);
  EXPECT_STREQ(name, "C.DAT");
  EXPECT_EQ(zelmo_edit_form(none), ZELMO_FORM_KEY);
  // A C callback that answers 1 cancels.
  ASSERT_EQ(zelmo_edit_add_bytes(none, "Z.TXT", ZELMO_NAMES_CP437, "z", 1, nullptr), ZELMO_OK);
  const zelmo_progress_fn stop = [](void*, std::uint64_t, std::uint64_t) { return 1; };
  EXPECT_EQ(zelmo_edit_commit(none, stop, nullptr, nullptr), ZELMO_CANCELLED);
  zelmo_edit_discard(none);
  EXPECT_EQ(Container::Open("C.DAT")->Entries().size(), 3u);
}

}  // namespace
}  // namespace zelmo
