// The failures an application meets most, through the C++ and the C interface: each status
// names its subject as the caller gave it and, where the system refused something, its reason.
// tests/python/test_errors.py holds Python to the same table.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "c_client.h"
#include "support/api/api_test_support.h"
#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"
#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
namespace {

using test_support::ChildLimits;
using test_support::ChildResult;
using test_support::RunInChild;
using test_support::ScratchFolder;

std::string Reason(int err) { return std::strerror(err); }

struct Failure {
  int code = 0;
  int err = 0;
  std::string subject;
  std::string message;
  bool operator==(const Failure&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Failure& f) {
  return out << f.code << " errno " << f.err << " [" << f.subject << "] " << f.message;
}

Failure ByCpp(const std::string& path, const std::string& hostFile) {
  Status s;
  if (hostFile.empty()) {
    auto opened = Container::Open(path);
    if (!opened) s = opened.status();
  } else {
    s = WriteContainer(path, std::vector<PackItem>{{"DATEN.BIN", hostFile}});
  }
  return {Code(s.code()), s.systemError(), s.subject(), s.Message()};
}

Failure ByC(const std::string& path, const std::string& hostFile) {
  Failure f;
  char subject[512];
  char message[1024];
  f.code = c_client_failure(path.c_str(), hostFile.empty() ? nullptr : hostFile.c_str(), &f.err,
                            subject, sizeof subject, message, sizeof message);
  f.subject = subject;
  f.message = message;
  return f;
}

// A failure made in a child, for a limit that must not hold the test program itself.
Failure InChild(Failure (*make)(const std::string&, const std::string&), const std::string& path,
                const std::string& hostFile, const ChildLimits& limits) {
  const ChildResult child = RunInChild(
      [&] {
        const Failure f = make(path, hostFile);
        std::printf("%d\n%d\n%s\n%s", f.code, f.err, f.subject.c_str(), f.message.c_str());
      },
      limits);
  Failure f;
  std::size_t a = child.output.find('\n'), b = child.output.find('\n', a + 1),
              c = child.output.find('\n', b + 1);
  if (child.exitStatus != 0 || c == std::string::npos) return f;
  f.code = std::stoi(child.output.substr(0, a));
  f.err = std::stoi(child.output.substr(a + 1, b - a - 1));
  f.subject = child.output.substr(b + 1, c - b - 1);
  f.message = child.output.substr(c + 1);
  return f;
}

// A file system that is full after a few blocks: a small tmpfs where this process may mount
// one (root), else a file-size limit in a child, which fails a write as a full disk does.
class FullDisk {
 public:
  explicit FullDisk(const ScratchFolder& folder) : point_(folder / "voll") {
    ::mkdir(point_.c_str(), 0755);
    mounted_ = ::mount("tmpfs", point_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
  }
  std::string Target() const { return (point_ / "VOLL.DAT").string(); }
  int Err() const { return mounted_ ? ENOSPC : EFBIG; }
  ChildLimits Limits() const {
    ChildLimits limits;
    if (!mounted_) limits.fileSize = 64 * 1024;
    return limits;
  }

 private:
  std::filesystem::path point_;
  bool mounted_ = false;
};

TEST(LibraryApiMessageTable, EachFailureNamesItsSubjectAsGivenAndTheReason) {
  ScratchFolder folder;
  const std::string dir = folder.Path().string();
  ASSERT_EQ(::mkdir((dir + "/ordner.dat").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir + "/rohr.dat").c_str(), 0600), 0);
  const std::string big = dir + "/gross.bin";
  test_support::WriteBytes(big, test_support::RandomBytes(256 * 1024, 3));
  const FullDisk full(folder);

  struct Case {
    const char* what;
    std::string path;
    std::string hostFile;  // set: a write of it to path
    Failure expected;
  };
  const std::vector<Case> cases = {
      {"missing folder",
       dir + "/fehlt/x.dat",
       "",
       {3, ENOENT, dir + "/fehlt/x.dat",
        "Fehler Nr. 3 : Pfad " + dir + "/fehlt/ nicht gefunden (" + Reason(ENOENT) + ")."}},
      {"folder",
       dir + "/ordner.dat",
       "",
       {5, EISDIR, dir + "/ordner.dat",
        "Fehler Nr. 5 : Dateizugriff verweigert: " + dir + "/ordner.dat ist ein Ordner (" +
            Reason(EISDIR) + ")."}},
      {"FIFO",
       dir + "/rohr.dat",
       "",
       {5, ESPIPE, dir + "/rohr.dat",
        "Fehler Nr. 5 : Dateizugriff verweigert: " + dir + "/rohr.dat ist eine Pipe (" +
            Reason(ESPIPE) + ")."}},
      {"control character",
       dir + "/a\x1B[2Jb.dat",
       "",
       {2, ENOENT, dir + "/a\x1B[2Jb.dat",
        "Fehler Nr. 2 : Datei " + dir + "/a\\x1B[2Jb.dat nicht gefunden (" + Reason(ENOENT) +
            ")."}},
      {"full disk",
       full.Target(),
       big,
       {101, full.Err(), full.Target(),
        "Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte: " + full.Target() + " (" +
            Reason(full.Err()) + ")."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InChild(ByCpp, c.path, c.hostFile, full.Limits()), c.expected) << "C++";
    EXPECT_EQ(InChild(ByC, c.path, c.hostFile, full.Limits()), c.expected) << "C";
  }
  EXPECT_FALSE(std::filesystem::exists(full.Target()));
}

// One question, one answer: the lookup and the reader agree on a name code page 437 cannot
// spell, and a number past the directory is told with the numbers there are.
TEST(LibraryApiMessageTable, TheSameQuestionHasOneAnswer) {
  const std::string golden = (test_support::GoldenDir() / "key" / "GOLD.DAT").string();
  zelmo_status* status = zelmo_status_new();
  zelmo_container* c = nullptr;
  ASSERT_EQ(zelmo_open(golden.c_str(), &c, status), ZELMO_OK);
  std::size_t number = 0;
  zelmo_reader* r = nullptr;
  EXPECT_EQ(zelmo_find(c, "PREIS€.TXT", ZELMO_NAMES_UTF8, &number, status), ZELMO_INVALID_NAME);
  char found[256];
  zelmo_message(status, found, sizeof found);
  EXPECT_EQ(zelmo_open_entry(c, "PREIS€.TXT", ZELMO_NAMES_UTF8, &r, status), ZELMO_INVALID_NAME);
  char opened[256];
  zelmo_message(status, opened, sizeof opened);
  EXPECT_STREQ(found, opened);
  EXPECT_STREQ(found, "Fehler Nr. 205 : Name PREIS€.TXT ist kein gültiger DOS-Dateiname.");
  EXPECT_EQ(zelmo_open_entry_at(c, 99, &r, status), ZELMO_INVALID_ARGUMENT);
  zelmo_message(status, opened, sizeof opened);
  EXPECT_STREQ(opened, "Fehler Nr. 208 : Ungültiger Parameter: #99 (Nummern 1 bis 3).");
  zelmo_close(c);
  zelmo_status_free(status);

  auto container = Container::Open(golden);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->OpenEntryAt(99).status().Message(),
            "Fehler Nr. 208 : Ungültiger Parameter: #99 (Nummern 1 bis 3).");
  EXPECT_EQ(container->OpenEntry("PREIS€.TXT", NameEncoding::Utf8).status().Message(), found);
}

}  // namespace
}  // namespace zelmo
