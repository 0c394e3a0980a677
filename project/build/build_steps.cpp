// The build steps. The editor never writes the plain container: the command interpreter joins
// it from the header files written here and the packed files; only the encrypted form is
// written by the editor.
#include "project/build/build_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "container/container_format.h"
#include "container/error_report.h"
#include "container/key_file.h"
#include "container/utility.h"
#include "dos/commit_hold.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/dos_search.h"
#include "dos/lookup_scope.h"
#include "dos/scratch_files.h"
#include "project/script/script_reader.h"

namespace project {

using namespace dos::literals;

std::string TempNumber(int i) {
  std::string digits = std::to_string(i);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

std::string MainFollFile(int i) { return "MAINFoll." + TempNumber(i); }
std::string SubHeadFile(int i) { return "SUBHead." + TempNumber(i); }

int FileCount(const ProjectDescription& desc) {
  int n = 0;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get()) ++n;
  return n;
}

namespace {

FatalEnd g_fatalEnd = nullptr;

[[noreturn]] void EndProgram(std::string_view line, int code) {
  // A failed build leaves what it found: no header file, no container cut short.
  dos::RemoveScratchNow();
  if (g_fatalEnd != nullptr) g_fatalEnd(line, code);
  dos::ConsoleClearScreen();
  dos::ConsoleWriteLine(line);
  dos::ConsoleFlush();
  std::exit(static_cast<std::uint8_t>(code));
}

std::uint32_t SizesTotal(const ProjectDescription& desc, int upTo) {
  std::uint32_t total = 0;
  int i = 0;
  for (const FileEntry* e = desc.Files.get(); e != nullptr && i < upTo; e = e->Next.get(), ++i)
    total += static_cast<std::uint32_t>(e->FileSize);
  return total;
}

std::string Text(std::string_view s) { return std::string(s); }

// The files are created under the upper-case form of their names, and that form is found
// without a directory scan: a build of many files must not search the directory for each.
// Created exclusively: a left-over of that name is removed first, and a link planted under
// it is removed, never followed.
void WriteRecord(std::string_view name, const container::HeaderRecord& record) {
  dos::File file;
  file.Assign(container::UpperCase(name));
  if (int rc = file.CreateNew(true)) EndWithIoError(rc, name);
  if (int rc = file.Write(record.data(), record.size())) EndWithIoError(rc, name);
  if (int rc = file.Close()) EndWithIoError(rc, name);
}

void Erase(std::string_view name) {
  if (int rc = dos::EraseFile(container::UpperCase(name))) EndWithIoError(rc, name);
}

// A directory that goes into a command: long names are fine, but nothing that splits the
// argument (blanks), widens it (wildcards) or means something else to an interpreter.
bool IsCommandSafeDirectory(std::string_view dir) {
  for (char c : dir) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F ||
        std::string_view("*?,;=+<>|\"/%").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

void SayLine(const dos::OutputSink& say, std::string line) {
  line += "\r\n";
  if (say) say(line);
}

// A file the build makes beside the sources, removed again unless it is kept (after a failure,
// a terminating signal or a fatal end alike): the container while it is joined or encrypted,
// the intermediate plain container. The build works in the folder of both, so the signal's
// clean-up finds them by their names there.
class OwnFile {
 public:
  explicit OwnFile(std::string_view dosName) {
    if (dos::ResolveHostPath(dosName, &host_, true) != dos::kOk) return;
    const std::size_t slash = host_.rfind('/');
    slot_ = dos::NoteScratch(AT_FDCWD, host_.substr(slash + 1));
  }
  ~OwnFile() {
    if (!kept_ && !host_.empty()) ::unlink(host_.c_str());
    dos::ForgetScratch(slot_);
  }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  void Keep() { kept_ = true; }

 private:
  std::string host_;
  int slot_ = -1;
  bool kept_ = false;
};

// Why a listed file could not be measured: the answer the user needs to mend it. Sizes of 2
// GiB and more do not fit the container's signed 32-bit size field.
int MeasureRefusal(std::string_view path, std::string_view name, std::string* line) {
  const std::string shown(std::string_view(container::UpperCase(name)));
  std::int64_t size = -1;
  int rc = dos::MeasureFile(path, &size);
  if (rc == dos::kFileNotFound || rc == dos::kPathNotFound) {
    *line = "Datei nicht gefunden - " + shown;
    return dos::kFileNotFound;
  }
  if (rc == dos::kOk && size > 0x7FFFFFFF) {
    *line = Text("Datei zu groß für den Container (ab 2 GiB) - "_cp437) + shown;
    return dos::kInvalidFormat;
  }
  if (rc == dos::kOk)
    rc = dos::kDiskReadError;  // measured now: it changed since the script was read
  *line = rc == dos::kAccessDenied
              ? "Datei nicht lesbar (Zugriff verweigert) - " + shown
              : "Datei nicht lesbar (Fehler Nr. " + std::to_string(rc) + ") - " + shown;
  return rc;
}

// A folder as the host sees it, for comparing two spellings of it; false when it is none.
bool SameFolder(std::string_view a, std::string_view b) {
  auto identify = [](std::string_view dosDir, struct stat* st) {
    std::string host;
    std::string dir(dosDir);
    if (dir.empty()) dir = ".";
    if (dos::ResolveHostPath(dir, &host) != dos::kOk) return false;
    return ::stat(host.c_str(), st) == 0 && S_ISDIR(st->st_mode);
  };
  struct stat sa {
  }, sb{};
  return identify(a, &sa) && identify(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The size of a file in the working directory, or -1 when there is none.
std::int64_t HostSize(std::string_view name) {
  std::int64_t size = -1;
  return dos::MeasureFile(name, &size) == dos::kOk ? size : -1;
}

}  // namespace

std::uint32_t ContainerSize(const ProjectDescription& desc) {
  return container::ContainerSize(static_cast<std::uint32_t>(FileCount(desc)),
                                  SizesTotal(desc, FileCount(desc)));
}

std::uint32_t EntryOffset(const ProjectDescription& desc, int i) {
  return container::EntryOffset(static_cast<std::uint32_t>(FileCount(desc)),
                                static_cast<std::uint32_t>(i), SizesTotal(desc, i - 1));
}

int CheckBuildable(const ProjectDescription& desc, std::string* message) {
  auto refuse = [message](int code, std::string line) {
    if (message != nullptr) *message = std::move(line);
    return code;
  };
  const std::string_view proj = desc.Proj;
  if (!dos::IsValidDosName(proj))
    return refuse(dos::kInvalidFormat,
                  Text("Ungültiger Dateiname - "_cp437) + Text(container::UpperCase(proj)));
  int n = 0;
  std::uint64_t total = 50;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get()) {
    ++n;
    const std::string_view name = e->FileName;
    if (!dos::IsValidDosName(name))
      return refuse(dos::kInvalidFormat,
                    Text("Ungültiger Dateiname - "_cp437) + Text(container::UpperCase(name)));
    if (e->FileSize < 0) {
      std::string file(std::string_view(desc.Dir));
      file += std::string_view(container::NamePart(name));
      file += std::string_view(container::ExtPart(name));
      std::string line;
      const int code = MeasureRefusal(file, name, &line);
      return refuse(code, std::move(line));
    }
    total += 100 + static_cast<std::uint64_t>(e->FileSize);
  }
  if (n > kMaxBuildFiles)
    return refuse(dos::kInvalidFormat, Text("Zu viele Dateien im Projekt (höchstens 999)"_cp437));
  // Every reader of the format takes positions as signed 32-bit values; the key header of
  // an encrypted container counts too.
  if (total + (desc.Encrypt ? container::kHeaderRecordSize : 0) >= container::kContainerLimit)
    return refuse(
        dos::kInvalidFormat,
        Text(
            "Container zu groß (2 GiB oder mehr, die Grenze des Formats liegt darunter) - "_cp437) +
            Text(container::UpperCase(proj)));
  if (desc.Encrypt && !IsCommandSafeDirectory(desc.Dir))
    return refuse(dos::kPathNotFound, Text("Ungültiger Verzeichnisname - "_cp437) +
                                          Text(container::UpperCase(desc.Dir)));
  return 0;
}

void WriteMainHead(const ProjectDescription& desc) {
  const container::MainHead head = container::MainHead::Make(
      desc.Proj, ContainerSize(desc), static_cast<std::uint16_t>(FileCount(desc)));
  WriteRecord(kMainHeadFile, head.Serialise());
}

void WriteMainFoll(const ProjectDescription& desc) {
  const int n = FileCount(desc);
  std::uint32_t before = 0;
  int i = 1;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get(), ++i) {
    const std::uint32_t offset = container::EntryOffset(static_cast<std::uint32_t>(n),
                                                        static_cast<std::uint32_t>(i), before);
    const container::MainFoll entry =
        container::MainFoll::Make(static_cast<std::uint16_t>(i), e->FileName, offset, i == n);
    WriteRecord(MainFollFile(i), entry.Serialise());
    before += static_cast<std::uint32_t>(e->FileSize);
  }
}

void WriteSubHeads(const ProjectDescription& desc) {
  int i = 1;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get(), ++i)
    WriteRecord(
        SubHeadFile(i),
        container::SubHead::Make(e->FileName, static_cast<std::uint32_t>(e->FileSize)).Serialise());
}

void DeleteMainHead() { Erase(kMainHeadFile); }

void DeleteMainFoll(int count) {
  for (int i = 1; i <= count; ++i) Erase(MainFollFile(i));
}

void DeleteSubHeads(int count) {
  for (int i = 1; i <= count; ++i) Erase(SubHeadFile(i));
}

int ConcatContainer(const ProjectDescription& desc, const CommandRunner& run,
                    const dos::OutputSink& say) {
  const std::string t(std::string_view(desc.Proj));
  const std::string copy = "/C COPY /B " + t;
  const dos::CommandChain chain;  // the appends to T open it once
  if (int rc = run("/C DEL " + t)) return rc;
  if (HostSize(t) >= 0) {
    SayLine(say,
            Text("Datei konnte nicht gelöscht werden - "_cp437) + Text(container::UpperCase(t)));
    return dos::kAccessDenied;
  }
  // From here on the container is the build's own, which a failure must not leave cut short.
  OwnFile joined(t);
  if (int rc = run("/C COPY /B MAINHEAD.001 " + t)) return rc;
  const int n = FileCount(desc);
  for (int i = 1; i <= n; ++i)
    if (int rc = run(copy + "+ MAINFOLL." + TempNumber(i) + " " + t)) return rc;
  int i = 1;
  for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get(), ++i) {
    if (int rc = run(copy + "+ SUBHead." + TempNumber(i) + " " + t)) return rc;
    if (int rc = run(copy + "+" + std::string(std::string_view(e->FileName)) + " " + t)) return rc;
  }
  if (HostSize(t) != static_cast<std::int64_t>(ContainerSize(desc))) {
    SayLine(say, Text("Container unvollständig - "_cp437) + Text(container::UpperCase(t)));
    return dos::kDiskWriteError;
  }
  if (!desc.Encrypt) {
    // In place: a terminating signal from here on no longer undoes the build.
    dos::CommitHold commit;
    joined.Keep();
    commit.Committed();
    return 0;
  }

  const std::string dir(std::string_view(desc.Dir));
  const std::string base = dir + std::string(std::string_view(container::NamePart(t)));
  const std::string plain = base + std::string(std::string_view(container::ExtPart(t)));
  const std::string intermediate = base + ".001";
  // A left-over intermediate, or a link under its name, is removed (a link itself, never
  // what it points to); the rename then makes the name anew and replaces nothing.
  if (int rc = dos::EraseFile(intermediate); rc != dos::kOk && rc != dos::kFileNotFound)
    EndWithIoError(rc, intermediate);
  OwnFile plainCopy(intermediate);
  if (int rc = dos::RenameFile(plain, intermediate)) EndWithIoError(rc, plain);
  // A failure here is reported as KeyEncryptFile reports it, through the program's way out.
  const container::core::EncryptStatus encrypted =
      container::core::KeyEncryptFile(intermediate, plain, container::EncryptionKey());
  if (encrypted.code != 0) {
    container::ErrorNumber = static_cast<std::int16_t>(encrypted.code);
    const std::string_view concerned =
        encrypted.atDestination ? std::string_view(plain) : std::string_view(intermediate);
    const std::string line(std::string_view(container::ReportLine(concerned)));
    container::RunCleanups();
    EndProgram(line, encrypted.code);
  }
  // In place; the intermediate file is the DEL's to remove.
  dos::CommitHold commit;
  joined.Keep();
  plainCopy.Keep();
  commit.Committed();
  return run("/C DEL " + intermediate);
}

void SetFatalEnd(FatalEnd end) { g_fatalEnd = end; }

void EndWithIoError(int code, std::string_view name) {
  container::ErrorNumber = static_cast<std::int16_t>(code);
  // The I/O texts do not all name the file; the user must learn which one it was.
  std::string line(std::string_view(container::ReportLine(name)));
  const std::string shown(std::string_view(container::UpperCase(name)));
  if (line.find(shown) == std::string::npos) line += " (" + shown + ")";
  container::RunCleanups();
  EndProgram(line, code);
}

int CheckProjectFolder(const ProjectDescription& desc, std::string_view scriptPath,
                       std::string* message) {
  const container::PathString script(scriptPath);
  const container::DirString home = container::DirPart(script.view());
  if (SameFolder(desc.Dir.view(), home.view())) return 0;
  if (message != nullptr) {
    std::string dir(std::string_view(container::UpperCase(desc.Dir.view())));
    if (dir.empty()) dir = "(keines)";
    // Each line fits the build window's output region.
    *message =
        "Das Verzeichnis DIR ist nicht der Ordner des Skripts.\r\n"
        "DIR: " +
        dir + "\r\n" + "Skript: " + Text(container::UpperCase(home.view())) + "\r\n" +
        "Gebaut wird nur im Ordner des Skripts.\r\n"
        "Abhilfe: \"Projekt bearbeiten\" und OK schreiben\r\n"
        "das richtige DIR.";
  }
  return dos::kPathNotFound;
}

int BuildScript(std::string_view scriptPath, const BuildPresenter& present) {
  ProjectDescription desc;
  if (!ParseScript(scriptPath, desc)) {
    FreeFileList(desc);
    return kScriptNotRead;
  }
  const int n = FileCount(desc);
  std::string refusal;
  // Only the script's own folder is written: a script from elsewhere must not name another.
  int refused = CheckProjectFolder(desc, scriptPath, &refusal);
  if (refused == 0) refused = CheckBuildable(desc, &refusal);

  // The sizes were measured in the project directory; copying and the header files must
  // see the same files.
  const std::string home = dos::CurrentDirectory();
  const std::string dir(std::string_view(desc.Dir));
  bool moved = false;
  if (refused == 0 && !dir.empty()) {
    std::string target = dir;
    if (target.size() > 1 && target.back() == '\\' && target[target.size() - 2] != ':')
      target.pop_back();
    if (int rc = dos::ChangeDirectory(target)) {
      refused = rc;
      refusal = "Pfad nicht gefunden - " + Text(container::UpperCase(dir));
    } else {
      moved = true;
    }
  }

  if (refused == 0) {
    // Nothing but the build writes these names meanwhile: one look at the folder serves them.
    const dos::LookupScope scope;
    // Noted before the first is written: a terminating signal removes them (and only them,
    // since they are created exclusively) wherever the build is.
    dos::NoteBuildHeaders(AT_FDCWD, n);
    WriteMainHead(desc);
    WriteMainFoll(desc);
    WriteSubHeads(desc);
  }
  const int result = present(desc, [&](const dos::OutputSink& say) -> int {
    if (refused != 0) {
      SayLine(say, refusal);
      return refused;
    }
    return ConcatContainer(
        desc,
        [&say](std::string_view arguments) { return dos::RunCommandInterpreter(arguments, say); },
        say);
  });
  if (refused == 0) {
    const dos::LookupScope scope;
    DeleteMainHead();
    DeleteMainFoll(n);
    DeleteSubHeads(n);
    dos::NoteBuildHeaders(AT_FDCWD, 0);
  }
  if (moved) dos::ChangeDirectory(home);
  FreeFileList(desc);
  return result;
}

}  // namespace project
