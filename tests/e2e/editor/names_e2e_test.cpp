// One host file, one stored name, one answer: the same host names (umlauts, ß, accented
// letters with and without a capital, lower and upper case) through every front end. The
// edit dialog in a real terminal picks the files and F9 builds them; zelmo pack, zelmo script
// with zelmo build, the C API, the C++ API and Python write the same files; each container is
// the editor's byte for byte. Then zelmo, C, C++ and Python look every spelling up alike.
// (The mount's lookups of the same table are with the mount's tests.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "support/cli/host_names.h"
#include "support/process/child_process.h"
#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

namespace editor_e2e {
namespace {

namespace fs = std::filesystem;
using test_support::HostName;
using test_support::ReadBytes;
using test_support::WriteBytes;

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, which the package is for

bool HasPython() { return ::access(kPython, X_OK) == 0; }

class E2eNames : public EditorTest {
 protected:
  void SetUp() override {
    for (const HostName& n : test_support::HostNames())
      WriteBytes(Dir() / n.host, test_support::HostNameContent(n));
    for (const HostName& n : test_support::HostNamesInListOrder()) hosts_.push_back(n.host);
  }

  test_support::ChildResult Run(const fs::path& program, const std::vector<std::string>& args,
                                std::vector<std::string> environment = {}) {
    test_support::ProgramRun run;
    run.program = program;
    run.arguments = args;
    run.folder = Dir();
    environment.insert(environment.end(), {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="});
    run.environment = std::move(environment);
    run.separateErrors = true;
    return test_support::RunProgram(run);
  }
  test_support::ChildResult Zelmo(const std::vector<std::string>& args) { return Run(ZELMO, args); }
  // Python over this build's library, with the package from the source tree.
  test_support::ChildResult Python(const std::string& code, std::vector<std::string> args) {
    args.insert(args.begin(), {"-c", code});
    std::vector<std::string> env = {"PYTHONPATH=" ZELMO_PYTHON_PATH,
                                    "ZELMO_LIBRARY=" ZELMO_SHARED_LIBRARY,
                                    "PYTHONDONTWRITEBYTECODE=1"};
    // The sanitized library needs its run-time loaded first; Python's own allocations are no
    // leaks of the library.
    if (std::string(ZELMO_ASAN_RUNTIME).size() > 0)
      env.insert(env.end(), {"LD_PRELOAD=" ZELMO_ASAN_RUNTIME, "ASAN_OPTIONS=detect_leaks=0"});
    return Run(kPython, args, env);
  }

  // The files picked one by one in the edit dialog, saved, and built by F9: TEST.DAT.
  void BuildInTheEditor() {
    // The dialog's directory list starts at column 9, row 6, one file a row.
    constexpr int kDirColumn = 9;
    constexpr int kListTop = 6;
    Start();
    NewProject("test");
    OpenProjectMenu();
    T().Press("B");
    ASSERT_TRUE(T().WaitForText("Projekt bearbeiten"));
    // The directory list shows each file under its DOS name, drawn after the dialog's frame.
    for (const HostName& n : test_support::HostNames())
      EXPECT_TRUE(T().WaitForText(n.stored)) << n.stored << " in the list\n" << T().Dump();
    for (int row = 0; row < static_cast<int>(hosts_.size()); ++row) {
      T().DoubleClick(kDirColumn, kListTop + row);
      ASSERT_TRUE(T().WaitSettled());
    }
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Projekt bearbeiten"));
    T().Press("F9");
    ASSERT_TRUE(T().WaitForText("Erfolgreich erstellt")) << T().Dump();
    T().Press("Enter");
    ASSERT_TRUE(T().WaitForTextGone("Erfolgreich erstellt"));
    QuitCleanly();
    term_.reset();
  }

  std::vector<std::string> hosts_;  // in the order of their stored names
};

TEST_F(E2eNames, EveryFrontEndStoresAHostNameAsTheEditDialogDoes) {
  ASSERT_NO_FATAL_FAILURE(BuildInTheEditor());
  const std::string editor = ReadBytes(Dir() / "TEST.DAT");
  {
    auto c = zelmo::Container::Open(Dir() / "TEST.DAT");
    ASSERT_TRUE(c) << c.status().Message();
    std::vector<std::string> stored, expected;
    for (const zelmo::Entry& e : c->Entries()) stored.push_back(e.name);
    for (const HostName& n : test_support::HostNamesInListOrder())
      expected.push_back(dos::Utf8ToCp437(n.stored));
    EXPECT_EQ(stored, expected) << "the edit dialog's stored names";
  }
  fs::create_directory(Dir() / "aus");
  struct Writer {
    const char* what;
    std::function<void(const fs::path& target)> write;
  };
  const std::vector<Writer> writers = {
      {"zelmo pack",
       [&](const fs::path& target) {
         std::vector<std::string> args = {"pack", target.string()};
         args.insert(args.end(), hosts_.begin(), hosts_.end());
         const auto r = Zelmo(args);
         EXPECT_EQ(r.exitStatus, 0) << r.errors;
       }},
      {"zelmo script and zelmo build",
       [&](const fs::path& target) {
         // In the editor's folder, where the files are; the container then moves aside.
         fs::rename(Dir() / "TEST.DAT", Dir() / "aus" / "F9.DAT");
         fs::rename(Dir() / "TEST.SCT", Dir() / "aus" / "F9.SCT");
         std::vector<std::string> args = {"script", "test.sct"};
         args.insert(args.end(), hosts_.rbegin(), hosts_.rend());  // any order
         const auto script = Zelmo(args);
         EXPECT_EQ(script.exitStatus, 0) << script.errors;
         const auto built = Zelmo({"build", "test.sct"});
         EXPECT_EQ(built.exitStatus, 0) << built.output << built.errors;
         fs::rename(Dir() / "TEST.DAT", target);
         EXPECT_EQ(ReadBytes(Dir() / "TEST.SCT"), ReadBytes(Dir() / "aus" / "F9.SCT"))
             << "the script the edit dialog saved";
         fs::rename(Dir() / "aus" / "F9.DAT", Dir() / "TEST.DAT");
       }},
      {"C",
       [&](const fs::path& target) {
         std::vector<std::string> paths;
         for (const std::string& h : hosts_) paths.push_back((Dir() / h).string());
         std::vector<zelmo_pack_item> items;
         for (const std::string& p : paths) items.push_back({"", p.c_str()});
         zelmo_status* status = zelmo_status_new();
         EXPECT_EQ(zelmo_write(target.c_str(), items.data(), items.size(), ZELMO_FORM_KEY,
                               zelmo_default_key(), ZELMO_NAMES_UTF8, status),
                   0)
             << zelmo_status_subject(status);
         zelmo_status_free(status);
       }},
      {"C++",
       [&](const fs::path& target) {
         std::vector<zelmo::PackItem> items;
         for (const std::string& h : hosts_) items.push_back({"", Dir() / h});
         const zelmo::Status s = zelmo::WriteContainer(target, items);
         EXPECT_TRUE(s.ok()) << s.Message();
       }},
      {"Python",
       [&](const fs::path& target) {
         if (!HasPython()) {
           fs::copy_file(Dir() / "TEST.DAT", target);  // told at the end
           return;
         }
         std::vector<std::string> args = {target.string()};
         args.insert(args.end(), hosts_.begin(), hosts_.end());
         const auto r = Python("import sys, zelmo; zelmo.write(sys.argv[1], sys.argv[2:])", args);
         EXPECT_EQ(r.exitStatus, 0) << r.errors;
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    const fs::path target = Dir() / "aus" / "TEST.DAT";
    fs::remove(target);
    w.write(target);
    EXPECT_TRUE(ReadBytes(target) == editor) << "the container differs from the editor's";
  }
  if (!HasPython()) GTEST_SKIP() << "no " << kPython << ": the Python front end was left out";
}

// Every spelling of the table through every front end's lookup, on one container: the one
// the edit dialog and zelmo pack write alike.
TEST_F(E2eNames, EveryFrontEndFindsANameAlike) {
  std::vector<std::string> pack = {"pack", "TEST.DAT"};
  pack.insert(pack.end(), hosts_.begin(), hosts_.end());
  ASSERT_EQ(Zelmo(pack).exitStatus, 0);
  // Each typed name with what it must find: a file's content, or "-" for nothing.
  std::vector<std::string> typed, wanted;
  for (const HostName& n : test_support::HostNames()) {
    for (const char* t : n.finds) {
      typed.push_back(t);
      wanted.push_back(test_support::HostNameContent(n));
    }
    for (const char* t : n.missing) {
      typed.push_back(t);
      wanted.push_back("-\n");
    }
  }
  auto c = zelmo::Container::Open(Dir() / "TEST.DAT");
  ASSERT_TRUE(c) << c.status().Message();
  auto content = [&](std::size_t number) {
    auto reader = c->OpenEntryAt(number);
    if (!reader) return std::string("(") + reader.status().Message() + ")";
    std::string bytes(reader->Size(), '\0');
    bytes.resize(reader->Read(bytes.data(), bytes.size()));
    return bytes;
  };
  zelmo_container* cc = nullptr;
  ASSERT_EQ(zelmo_open((Dir() / "TEST.DAT").c_str(), &cc, nullptr), 0);
  std::string python;
  if (HasPython()) {
    std::vector<std::string> args = {"TEST.DAT"};
    args.insert(args.end(), typed.begin(), typed.end());
    const auto r = Python(
        "import sys, zelmo\n"
        "with zelmo.open(sys.argv[1]) as c:\n"
        "    for typed in sys.argv[2:]:\n"
        "        sys.stdout.buffer.write(c.read(typed) if typed in c else b'-\\n')\n",
        args);
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    python = r.output;
  }
  std::string pythonWanted;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    SCOPED_TRACE(typed[i]);
    pythonWanted += wanted[i];
    const bool found = wanted[i] != "-\n";
    const auto cat = Zelmo({"cat", "TEST.DAT", typed[i]});
    EXPECT_EQ(cat.exitStatus, found ? 0 : 1) << "zelmo cat: " << cat.errors;
    if (found) {
      EXPECT_EQ(cat.output, wanted[i]) << "zelmo cat";
    }

    std::size_t number = 0;
    EXPECT_EQ(zelmo_find(cc, typed[i].c_str(), ZELMO_NAMES_UTF8, &number, nullptr) == 0, found)
        << "zelmo_find";
    if (found) {
      EXPECT_EQ(content(number), wanted[i]) << "zelmo_find";
    }

    const zelmo::Entry* e = c->Find(typed[i], zelmo::NameEncoding::Utf8);
    EXPECT_EQ(e != nullptr, found) << "Container::Find";
    if (found && e != nullptr) {
      EXPECT_EQ(content(e->number), wanted[i]) << "Container::Find";
    }
  }
  zelmo_close(cc);
  if (!HasPython()) GTEST_SKIP() << "no " << kPython << ": the Python front end was left out";
  EXPECT_EQ(python, pythonWanted) << "Python, one line a name";
}

}  // namespace
}  // namespace editor_e2e
