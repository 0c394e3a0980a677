// verify: the layout check the library's Open makes (container/layout_check.h), walked to the
// end instead of stopping at the first problem, so that every problem is named with its
// entry's number; then, for a sound structure, the names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container/container_format.h"
#include "container/layout_check.h"
#include "container_check.h"
#include "dos/dos_file.h"
#include "host_files.h"
#include "locale_text.h"
#include "zelmo/zelmo.hpp"

namespace cli {

namespace {

struct Problem {
  std::uint64_t entry;  // 0: the container as a whole
  std::string text;
};

// verify's line for each problem of the layout check, collected to the end of the walk.
class ProblemLines : public container::LayoutSink {
 public:
  explicit ProblemLines(const container::Layout& layout) : layout_(layout) {}

  bool Problem(const container::LayoutProblem& p) override {
    problems_.push_back({p.entry, Text(p)});
    return true;
  }
  std::vector<cli::Problem>& Problems() { return problems_; }

 private:
  using Fault = container::LayoutFault;

  std::string Text(const container::LayoutProblem& p) const {
    auto name = [](const container::NameField& f) { return Shown(container::NameFieldText(f)); };
    switch (p.fault) {
      case Fault::OverFormatLimit:
        return Number(p.found) +
               " Bytes, über der Grenze des Formats (unter 2 GiB, höchstens "
               "2147483647 Bytes).";
      case Fault::ShorterThanRecord:
        return "Datei kürzer als ein Kopf (" + Number(p.found) + " Bytes).";
      case Fault::Unreadable:
        return p.systemError != 0
                   ? "Datei nicht lesbar (" + std::string(std::strerror(p.systemError)) + ")."
                   : std::string("Datei nicht lesbar (sie endet vor ihrer Größe).");
      case Fault::NotAContainer:
        return "weder KEY-Form noch unverschlüsselter Container (der Kopf beginnt nicht mit QX "
               "und KEY oder DAT).";
      case Fault::NoMainHead:
        return "kein Hauptkopf hinter dem KEY-Kopf.";
      case Fault::MainHeadDamaged:
        return "Hauptkopf beschädigt (Kennung oder Version).";
      case Fault::TotalBeyondFile:
        return Promised(p) + ", die Datei hat nur " + Number(p.found) + " (unvollständig).";
      case Fault::BytesBehindEnd:
        return Promised(p) + ", die Datei hat " + Number(p.found) + " (Bytes hinter dem Ende).";
      case Fault::EntriesDontFit:
        return Number(p.found) + " Einträge passen nicht in " + Number(p.expected) + " Bytes.";
      case Fault::DirectoryEntryMissing:
        return "Verzeichniseintrag fehlt (die Datei endet vorher).";
      case Fault::WrongNumber:
        return "Nummer " + Number(p.found) + " statt " + Number(p.expected) + ".";
      case Fault::LastWithoutEnd:
        return "letzter Eintrag ohne Ende-Kennzeichen.";
      case Fault::EndBeforeLast:
        return "Ende-Kennzeichen vor dem letzten Eintrag.";
      case Fault::WrongOffset:
        return "Offset " + Number(p.found) + " statt " + Number(p.expected) + ".";
      case Fault::BadStoredName:
        return "Name leer oder mit Bytes hinter seinem Ende.";
      case Fault::SubHeadMissing:
        return "Kopf der gepackten Datei fehlt (die Datei endet vorher).";
      case Fault::SubHeadBeyondTotal:
        return "Kopf der gepackten Datei liegt bei " + Number(p.found) +
               ", hinter dem Ende, das der Hauptkopf nennt.";
      case Fault::SubHeadDamaged:
        return "Kopf der gepackten Datei beschädigt (Kennung oder Version).";
      case Fault::SubNameMismatch:
        return "Name im Kopf der gepackten Datei (" + name(p.name) +
               ") passt nicht zum Verzeichnis (" + name(p.other) + ").";
      case Fault::SizeBeyondEnd:
        return "Größe " + Number(p.found) + " reicht über das Ende des Containers.";
      case Fault::FilesEndElsewhere:
        return "die gepackten Dateien enden bei " + Number(p.found) + ", der Kopf nennt " +
               Number(p.expected) + ".";
    }
    return {};
  }

  // The size the headers promise, counted in the file as ls -l shows it: in the KEY form the
  // main header's total and the key header in front of it.
  std::string Promised(const container::LayoutProblem& p) const {
    if (layout_.base == 0) return "der Kopf nennt " + Number(p.expected) + " Bytes";
    return "der Kopf nennt " + Number(p.expected - layout_.base) + " Bytes, mit dem KEY-Kopf " +
           Number(p.expected);
  }

  const container::Layout& layout_;
  std::vector<cli::Problem> problems_;
};

// The names' problems in a container whose structure is sound: an entry that the reader's
// lookup never reaches, since an earlier one answers to its name, and a name that extract
// would not write.
std::vector<Problem> NameProblems(const zelmo::Container& container) {
  std::vector<Problem> problems;
  for (const zelmo::Entry& e : container.Entries()) {
    const zelmo::Entry* found = container.Find(e.name, zelmo::NameEncoding::Cp437);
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
  container::Layout layout;
  ProblemLines lines(layout);
  container::CheckLayout(fd, static_cast<std::uint64_t>(st.st_size), lines, &layout);
  ::close(fd);
  std::vector<Problem> problems = std::move(lines.Problems());
  // The API is the judge: what it refuses is damaged, also where the walk saw nothing.
  if (problems.empty() && code != zelmo::Error::Ok)
    problems.push_back({0, StatusLine(opened.status())});
  if (problems.empty()) {
    check.container.emplace(std::move(opened).value());
    for (const Problem& p : NameProblems(*check.container))
      check.problems.push_back(ProblemLine(p));
    check.namesOnly = !check.problems.empty();
    if (check.namesOnly)
      check.verdict = "Container " + path +
                      ": Aufbau intakt, aber nicht jeder Eintrag ist über seinen Namen erreichbar "
                      "oder von extract schreibbar; über seine Nummer ist jeder erreichbar.";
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
  if (check.container && check.problems.empty()) {
    if (Quiet()) return kSucceeded;
    const std::size_t n = check.container->Entries().size();
    Out("intakt: " + path + " (" +
        (check.container->Form() == zelmo::Form::Key ? "KEY-Form"
                                                     : std::string("unverschlüsselt")) +
        ", " + Number(n) + (n == 1 ? " Datei)\n" : " Dateien)\n"));
    return kSucceeded;
  }
  if (check.problems.empty()) return FailWith(check.verdict);
  for (const std::string& line : check.problems) Out(lead + line + "\n");
  Err(check.verdict + "\n");
  return check.namesOnly ? kNamesOnly : kFailed;
}

}  // namespace

int VerifyCommand(const Arguments& args) {
  if (int rc = Operands("verify", args, 1, SIZE_MAX, "CONTAINER")) return rc;
  // The worst of the verdicts: a damaged structure over names that fail, over intact.
  int status = kSucceeded;
  for (const std::string& path : args.operands) {
    const int one = VerifyOne(path, args.operands.size() > 1);
    if (one == kFailed || (one == kNamesOnly && status == kSucceeded)) status = one;
  }
  return status;
}

}  // namespace cli
