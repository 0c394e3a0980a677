// verify: the checks the API makes when it opens a container, walked to the end instead of
// stopping at the first, so that every problem is named with its entry's number.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container/container_format.h"
#include "container/key_file.h"
#include "container_check.h"
#include "dos/dos_file.h"
#include "host_files.h"
#include "locale_text.h"
#include "zelmo/zelmo.hpp"

namespace cli {

namespace {

constexpr std::uint64_t kRecord = container::kHeaderRecordSize;

struct Problem {
  std::uint64_t entry;  // 0: the container as a whole
  std::string text;
};

class Walk {
 public:
  Walk(int fd, std::uint64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

  std::vector<Problem> Run() {
    if (fileSize_ < kRecord)
      return Stop(0, std::string("Datei kürzer als ein Kopf (") + Number(fileSize_) + " Bytes).");
    container::HeaderRecord first{};
    if (!ReadAt(0, first)) return Stop(0, "Datei nicht lesbar.");
    if (HasShape(first, "KEY")) {
      base_ = kRecord;
      key_ = container::KeyHead::Parse(first).Key;
    } else if (!HasShape(first, "DAT")) {
      return Stop(0, std::string("weder KEY-Form noch unverschlüsselter Container (der Kopf "
                                 "beginnt nicht mit QX und KEY oder DAT)."));
    }
    plainSize_ = fileSize_ - base_;
    container::HeaderRecord bytes{};
    if (!ReadPlain(0, bytes)) return Stop(0, "kein Hauptkopf hinter dem KEY-Kopf.");
    const container::MainHead main = container::MainHead::Parse(bytes);
    if (!HasShape(bytes, "DAT") || main.Version != 1)
      return Stop(0, std::string("Hauptkopf beschädigt (Kennung oder Version)."));
    const std::uint64_t total = main.TotalSize;
    // The length the header promises against the file's.
    if (total > plainSize_)
      Add(0, "der Kopf nennt " + Number(total) + " Bytes, die Datei hat nur " + Number(plainSize_) +
                 std::string(" (unvollständig)."));
    if (total < plainSize_)
      Add(0, "der Kopf nennt " + Number(total) + " Bytes, die Datei hat " + Number(plainSize_) +
                 std::string(" (Bytes hinter dem Ende)."));
    const std::uint64_t count = main.Count;
    if (kRecord + 2 * kRecord * count > total)
      Add(0, Number(count) + std::string(" Einträge passen nicht in ") + Number(total) + " Bytes.");

    std::uint64_t expected = kRecord + kRecord * count;
    for (std::uint64_t i = 1; i <= count; ++i) {
      if (!ReadPlain(kRecord * i, bytes))
        return Stop(i, "Verzeichniseintrag fehlt (die Datei endet vorher).");
      const container::MainFoll entry = container::MainFoll::Parse(bytes);
      const bool last = i == count;
      if (entry.Index != i) Add(i, "Nummer " + Number(entry.Index) + " statt " + Number(i) + ".");
      if (last && entry.Last == 0) Add(i, "letzter Eintrag ohne Ende-Kennzeichen.");
      if (!last && entry.Last != 0) Add(i, "Ende-Kennzeichen vor dem letzten Eintrag.");
      if (entry.Offset != expected)
        Add(i, "Offset " + Number(entry.Offset) + " statt " + Number(expected) + ".");
      if (!IsStoredName(entry.Name)) Add(i, "Name leer oder mit Bytes hinter seinem Ende.");
      container::HeaderRecord subBytes{};
      if (!ReadPlain(expected, subBytes))
        return Stop(i, "Kopf der gepackten Datei fehlt (die Datei endet vorher).");
      const container::SubHead sub = container::SubHead::Parse(subBytes);
      // Without a sound header the size is unknown, and with it where the next file lies.
      if (!HasShape(subBytes, "SUB") || sub.Version != 1)
        return Stop(i, std::string("Kopf der gepackten Datei beschädigt (Kennung oder Version)."));
      if (sub.Name != entry.Name)
        Add(i, "Name im Kopf der gepackten Datei (" + Shown(container::NameFieldText(sub.Name)) +
                   ") passt nicht zum Verzeichnis (" + Shown(container::NameFieldText(entry.Name)) +
                   ").");
      if (expected + kRecord + sub.Size > total)
        return Stop(i, std::string("Größe ") + Number(sub.Size) +
                           std::string(" reicht über das Ende des Containers."));
      expected += kRecord + sub.Size;
    }
    if (expected != total)
      Add(0, "die gepackten Dateien enden bei " + Number(expected) + ", der Kopf nennt " +
                 Number(total) + ".");
    return problems_;
  }

 private:
  static bool HasShape(const container::HeaderRecord& r, const char (&kind)[4]) {
    return r[0] == 'Q' && r[1] == 'X' && std::memcmp(r.data() + 3, kind, 3) == 0;
  }
  static bool IsStoredName(const container::NameField& field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    return end != field.begin() &&
           std::all_of(end, field.end(), [](std::uint8_t b) { return b == 0; });
  }
  bool ReadAt(std::uint64_t at, container::HeaderRecord& into) const {
    if (at + kRecord > fileSize_) return false;
    std::size_t done = 0;
    while (done < kRecord) {
      const ssize_t n =
          ::pread(fd_, into.data() + done, kRecord - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool ReadPlain(std::uint64_t at, container::HeaderRecord& into) const {
    if (!ReadAt(base_ + at, into)) return false;
    for (std::uint8_t& b : into) b ^= key_;
    return true;
  }
  void Add(std::uint64_t entry, std::string text) { problems_.push_back({entry, std::move(text)}); }
  std::vector<Problem> Stop(std::uint64_t entry, std::string text) {
    Add(entry, std::move(text));
    return problems_;
  }

  int fd_;
  std::uint64_t fileSize_;
  std::uint64_t base_ = 0;
  std::uint64_t plainSize_ = 0;
  std::uint8_t key_ = 0;
  std::vector<Problem> problems_;
};

}  // namespace

namespace {

// The names' problems in a container whose structure is sound: an entry that the reader's
// lookup never reaches, since an earlier one answers to its name, and a name that extract
// would not write.
std::vector<Problem> NameProblems(const zelmo::Container& container) {
  std::vector<Problem> problems;
  for (const zelmo::Entry& e : container.Entries()) {
    const zelmo::Entry* found = container.Find(e.name);
    if (found != nullptr && found->number != e.number)
      problems.push_back(
          {e.number, "Name " + Shown(e.name) + " gehört schon Eintrag " + Number(found->number) +
                         "; dieser ist über seinen Namen nicht erreichbar (nur als #" +
                         Number(e.number) + ")."});
    if (!IsExtractableName(e.name))
      problems.push_back(
          {e.number, "gespeicherter Name \"" + Shown(e.name) +
                         "\" ist kein einfacher 8.3-Name; extract schreibt ihn nicht."});
  }
  return problems;
}

std::string ProblemLine(const Problem& p) {
  return (p.entry == 0 ? std::string("Container: ") : "Eintrag " + Number(p.entry) + ": ") + p.text;
}

}  // namespace

ContainerCheck CheckContainer(const std::string& path) {
  ContainerCheck check;
  if (std::optional<std::string> problem = CheckInput(path, Wanted::Container)) {
    check.verdict = *problem;
    return check;
  }
  auto opened = zelmo::Container::Open(path);
  const zelmo::Error code = opened ? zelmo::Error::Ok : opened.status().code();
  // A file that cannot be opened at all has no structure to walk.
  const bool structural = code == zelmo::Error::Ok || code == zelmo::Error::NotDatFormat ||
                          code == zelmo::Error::Truncated ||
                          code == zelmo::Error::DamagedDirectory ||
                          code == zelmo::Error::DamagedSubHead;
  if (!structural) {
    check.verdict = StatusLine(opened.status());
    return check;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    check.verdict =
        StatusLine(zelmo::Status{static_cast<zelmo::Error>(dos::IoCodeFromErrno(errno)), path});
    return check;
  }
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  std::vector<Problem> problems = Walk(fd, fileSize).Run();
  ::close(fd);
  // Readable here perhaps, but past what the format's signed 32-bit positions reach: a
  // reader of the format may fail on it.
  if (fileSize >= container::kContainerLimit)
    problems.insert(
        problems.begin(),
        Problem{0, Number(fileSize) + " Bytes, über der Grenze des Formats (unter 2 GiB, "
                                      "höchstens 2147483647 Bytes)."});
  // The API is the judge: what it refuses is damaged, also where the walk saw nothing.
  if (problems.empty() && code != zelmo::Error::Ok)
    problems.push_back({0, StatusLine(opened.status())});
  if (problems.empty()) {
    check.container.emplace(std::move(opened).value());
    return check;
  }
  for (const Problem& p : problems) check.problems.push_back(ProblemLine(p));
  check.verdict = code != zelmo::Error::Ok ? StatusLine(opened.status())
                                           : "Container " + path + " ist beschädigt.";
  return check;
}

namespace {

// One container's verdict; with named, every line it says begins with the container's name,
// as grep names the file of each line when it reads several.
int VerifyOne(const std::string& path, bool named) {
  const std::string lead = named ? path + ": " : std::string();
  ContainerCheck check = CheckContainer(path);
  if (check.container) {
    const std::vector<Problem> names = NameProblems(*check.container);
    if (names.empty()) {
      if (Quiet()) return kSucceeded;
      const std::size_t n = check.container->Entries().size();
      Out("intakt: " + path + " (" +
          (check.container->Form() == zelmo::Form::Key ? "KEY-Form"
                                                       : std::string("unverschlüsselt")) +
          ", " + Number(n) + (n == 1 ? " Datei)\n" : " Dateien)\n"));
      return kSucceeded;
    }
    for (const Problem& p : names) check.problems.push_back(ProblemLine(p));
    check.verdict = "Container " + path + " ist beschädigt.";
  }
  if (check.problems.empty()) return FailWith(check.verdict);
  for (const std::string& line : check.problems) Out(lead + line + "\n");
  Err(check.verdict + "\n");
  return kFailed;
}

}  // namespace

int VerifyCommand(const Arguments& args) {
  if (int rc = Operands("verify", args, 1, SIZE_MAX, "CONTAINER")) return rc;
  int status = kSucceeded;
  for (const std::string& path : args.operands)
    if (VerifyOne(path, args.operands.size() > 1) != kSucceeded) status = kFailed;
  return status;
}

}  // namespace cli
