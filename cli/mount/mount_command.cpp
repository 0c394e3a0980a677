// mount, sync and umount: a checked container as a folder, its changes stored, and the end of it.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container_check.h"
#include "mount_fs.h"
#include "write_fs.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that fusermount3
// runs with the environment of this process.
extern char** environ;

namespace cli {

namespace {

int Refuse(std::string_view line) { return FailWith(line); }

std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

// The absolute path of folder. A mount whose server died answers no stat, so a path that does
// not resolve as a whole is its resolved folder and its own last name.
std::string Absolute(const std::string& folder) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) != nullptr) return resolved;
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : trimmed.substr(0, slash);
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." ||
      ::realpath(parent.c_str(), resolved) == nullptr)
    return folder;
  const std::string base = resolved;
  return (base == "/" ? "" : base) + "/" + name;
}

// The mount table's spelling of a path: blanks, tabs, line ends and backslashes as octal.
std::string Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The bound makes sure that three characters follow the backslash. "/mnt/my\040disk" yields
    // the digits 040, octal for 32, a blank; the loop then skips them. A backslash without three
    // octal digits after it is kept as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits(field.substr(i + 1, 3));
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// What the system's mount table says is mounted on a folder: the last mount there.
struct MountedThere {
  std::string type;     // "fuse.zelmo" for a container
  std::string source;   // the container, for one of ours
  std::string options;  // "rw,nosuid,..." or "ro,..."
};

std::optional<MountedThere> MountAt(const std::string& absolute) {
  std::optional<MountedThere> found;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, field;
    fields >> id >> parent >> device >> root >> point >> options;
    while (fields >> field && field != "-") {}
    MountedThere there;
    fields >> there.type >> there.source;
    if (Unescaped(point) == absolute) found = {there.type, Unescaped(there.source), options};
  }
  return found;
}

bool IsContainerMount(const std::string& absolute) {
  const std::optional<MountedThere> there = MountAt(absolute);
  return there && there->type == "fuse.zelmo";
}

bool IsWritableMount(const std::string& absolute) {
  const std::optional<MountedThere> there = MountAt(absolute);
  return there && there->type == "fuse.zelmo" &&
         (there->options == "rw" || there->options.starts_with("rw,"));
}

// Why there is no container mounted at folder (absolute: its absolute path), or nothing.
std::optional<std::string> NoMountProblem(const std::string& folder, const std::string& absolute) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 && errno == ENOENT)
    return "Ordner " + Quoted(folder) + " nicht gefunden.";
  if (!IsContainerMount(absolute))
    return "in " + Quoted(folder) + " ist kein Container eingehängt.";
  return std::nullopt;
}

// Asks the mount at absolute to store its changes: the fsync of its folder commits them.
// Nothing, or the line that says why not.
std::optional<std::string> SyncProblem(const std::string& given, const std::string& absolute) {
  const int fd = ::open(absolute.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "Ordner " + Quoted(given) + " nicht lesbar: " + std::strerror(errno) + ".";
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc == 0) return std::nullopt;
  return "Änderungen in " + Quoted(given) + " nicht gespeichert (" + std::strerror(error) +
         "); den Grund meldet zelmo mount (im Hintergrund im Systemprotokoll). Der Container "
         "bleibt, wie er war, die Änderungen bleiben im Ordner.";
}

// Why folder cannot take the mount, or nothing.
std::optional<std::string> FolderProblem(const std::string& folder) {
  // Asked first: a mount whose server has gone answers no stat at all.
  if (const std::optional<MountedThere> there = MountAt(Absolute(folder))) {
    if (there->type == "fuse.zelmo")
      return "in " + Quoted(folder) + " ist bereits ein Container eingehängt (" + there->source +
             "); zelmo umount " + folder + " hängt ihn aus.";
    return Quoted(folder) + " ist bereits eingehängt (" + there->type + ", " + there->source +
           "); ein Container braucht einen leeren Ordner, in dem nichts eingehängt ist.";
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "Ordner " + Quoted(folder) + " nicht gefunden.";
    if (errno == ENOTDIR) return Quoted(folder) + " ist kein Ordner.";
    if (errno == EACCES) return "kein Zugriff auf " + Quoted(folder) + ".";
    return "Ordner " + Quoted(folder) + " nicht lesbar: " + std::strerror(errno) + ".";
  }
  if (!S_ISDIR(st.st_mode)) return Quoted(folder) + " ist kein Ordner.";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno == EACCES) return "kein Zugriff auf den Ordner " + Quoted(folder) + ".";
    return "Ordner " + Quoted(folder) + " nicht lesbar: " + std::strerror(errno) + ".";
  }
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  // What lies in the folder would be hidden for as long as the mount stands.
  if (!empty) return "Ordner " + Quoted(folder) + " ist nicht leer.";
  // Whoever is not root mounts through fusermount3, which asks for the right to write there.
  if (::geteuid() != 0 && ::access(folder.c_str(), W_OK) != 0)
    return "kein Schreibrecht auf den Ordner " + Quoted(folder) + " (zum Einhängen nötig).";
  return std::nullopt;
}

// Opens the device as a trial and closes it again, so that a missing driver or right gets its own
// message before anything is mounted. ENODEV and ENXIO mean that the node exists but no driver
// answers behind it.
std::optional<std::string> DeviceProblem() {
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
    return std::string(
        "kein FUSE-Gerät: /dev/fuse fehlt (das Kernelmodul fuse ist nicht "
        "geladen oder der Container des Systems gibt das Gerät nicht frei).");
  if (errno == EACCES || errno == EPERM)
    return std::string("kein Zugriff auf das FUSE-Gerät /dev/fuse.");
  return std::string("FUSE-Gerät /dev/fuse nicht nutzbar: ") + std::strerror(errno) + ".";
}

// The words of one -o, split where libfuse splits them: at each comma without a backslash.
std::vector<std::string> OptionWords(const std::string& given) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == '\\' && i + 1 < given.size()) {
      words.back() += given.substr(i, 2);
      ++i;
    } else if (given[i] == ',') {
      words.emplace_back();
    } else {
      words.back() += given[i];
    }
  }
  return words;
}

// The id a uid= or gid= value names: a number, or a user's or group's name.
std::optional<unsigned> IdOf(const std::string& value, bool isGroup) {
  if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
    errno = 0;
    const unsigned long n = std::strtoul(value.c_str(), nullptr, 10);
    if (errno == 0 && n < static_cast<unsigned long>(static_cast<uid_t>(-1))) return n;
    return std::nullopt;
  }
  if (isGroup) {
    const struct group* g = value.empty() ? nullptr : ::getgrnam(value.c_str());
    return g != nullptr ? std::optional<unsigned>(g->gr_gid) : std::nullopt;
  }
  const struct passwd* p = value.empty() ? nullptr : ::getpwnam(value.c_str());
  return p != nullptr ? std::optional<unsigned>(p->pw_uid) : std::nullopt;
}

// The -o words into the request: uid= and gid= name the owner the mount shows (the session
// of libfuse knows neither), rw asks for the writable mount as -w does, the rest go to
// libfuse as they were given. Ok, or the usage error's status.
int TakeOptions(const std::vector<std::string>& given, mount::MountRequest& request) {
  bool readOnly = false;
  for (const std::string& o : given) {
    if (o.empty()) return UsageError("mount: -o ohne Optionen.");
    std::string passed;
    for (const std::string& word : OptionWords(o)) {
      if (word == "rw") {
        request.writable = true;
        continue;
      }
      readOnly = readOnly || word == "ro";
      const bool isUid = word.starts_with("uid="), isGid = word.starts_with("gid=");
      if (!isUid && !isGid) {
        passed += (passed.empty() ? "" : ",") + word;
        continue;
      }
      const std::optional<unsigned> id = IdOf(word.substr(4), isGid);
      if (!id)
        return UsageError("mount: " + word +
                          (isGid ? ": weder eine Nummer noch eine Gruppe des Systems."
                                 : ": weder eine Nummer noch ein Benutzer des Systems."));
      (isUid ? request.uid : request.gid) = *id;
    }
    if (!passed.empty()) request.options.push_back(passed);
  }
  if (request.writable && readOnly)
    return UsageError("mount: --write (oder -o rw) und -o ro schließen sich aus.");
  return kSucceeded;
}

}  // namespace

int MountCommand(const Arguments& args) {
  if (int rc = Operands("mount", args, 2, 2, args.operands.empty() ? "CONTAINER" : "ORDNER"))
    return rc;
  const std::string& path = args.operands[0];
  const std::string& folder = args.operands[1];
  mount::MountRequest request;
  request.uid = ::getuid();
  request.gid = ::getgid();
  request.writable = args.write;
  if (int rc = TakeOptions(args.mountOptions, request)) return rc;

  ContainerCheck check = CheckContainer(path);
  // verify's lines, in both cases: a damaged structure is refused, a container whose names
  // alone fail is mounted with those entries under their numbers.
  for (const std::string& line : check.problems) Err(line + "\n");
  if (!check.verdict.empty()) Err(check.verdict + "\n");
  if (!check.container) return kFailed;
  struct stat containerStat {};
  if (::stat(path.c_str(), &containerStat) != 0)
    return Refuse("Container " + Quoted(path) + " nicht lesbar: " + std::strerror(errno) + ".");
  if (std::optional<std::string> problem = FolderProblem(folder)) return Refuse(*problem);
  if (std::optional<std::string> problem = DeviceProblem()) return Refuse(*problem);
  if (request.writable && ::access(path.c_str(), W_OK) != 0)
    return Refuse("kein Schreibrecht auf den Container " + Quoted(path) + ".");

  request.folder = Absolute(folder);
  request.source = Absolute(path);
  request.foreground = args.foreground;
  mount::ServeResult result;
  if (request.writable) {
    std::string problem;
    std::unique_ptr<mount::Staging> staging = mount::Staging::Start(
        request.source, std::make_unique<zelmo::Container>(std::move(*check.container)),
        containerStat, &problem);
    if (!staging) return Refuse(problem);
    result = mount::ServeWritable(std::move(staging), request);
  } else {
    result = mount::Serve(*check.container, containerStat, request);
  }
  const std::string detail = result.detail.empty() ? "" : " (" + result.detail + ")";
  switch (result.outcome) {
    case mount::ServeOutcome::Ended:
      return kSucceeded;
    case mount::ServeOutcome::OptionsRefused:
      return UsageError("mount: Optionen nicht angenommen" + detail + ".");
    case mount::ServeOutcome::MountFailed:
      if (result.detail.find(std::strerror(EPERM)) != std::string::npos ||
          result.detail.find(std::strerror(EACCES)) != std::string::npos)
        return Refuse("keine Erlaubnis, " + Quoted(path) + " in " + Quoted(folder) +
                      " einzuhängen" + detail + ".");
      return Refuse(Quoted(path) + " konnte nicht in " + Quoted(folder) + " eingehängt werden" +
                    detail + ".");
    case mount::ServeOutcome::CommitFailed:
      return kFailed;  // the mount said why, and where the changes are
    case mount::ServeOutcome::SetupFailed:
      break;
  }
  return Refuse("Einhängen in " + Quoted(folder) + " abgebrochen" + detail + ".");
}

int UmountCommand(const Arguments& args) {
  if (int rc = Operands("umount", args, 1, 1, "ORDNER")) return rc;
  const std::string& folder = args.operands[0];
  const std::string absolute = Absolute(folder);
  if (std::optional<std::string> problem = NoMountProblem(folder, absolute))
    return Refuse(*problem);
  // A writable mount stores its changes first, so that a failure leaves it mounted and the
  // user hears of it here.
  if (IsWritableMount(absolute))
    if (std::optional<std::string> problem = SyncProblem(folder, absolute))
      return Refuse(*problem + " " + Quoted(folder) + " bleibt eingehängt.");

  // fusermount3 unmounts for every user; what it says on failure is the cause.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    return Refuse(std::string("umount: keine Pipe: ") + std::strerror(errno) + ".");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::string program = "fusermount3", unmountFlag = "-u";
  char* argv[] = {program.data(), unmountFlag.data(), const_cast<char*>(absolute.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, "fusermount3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string said;
  char block[512];
  for (ssize_t n; (n = ::read(pipeFds[0], block, sizeof block)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(block, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (spawned != 0)
    return Refuse(spawned == ENOENT ? "fusermount3 nicht gefunden (Debian-Paket fuse3)."
                                    : std::string("fusermount3 nicht gestartet: ") +
                                          std::strerror(spawned) + ".");
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kSucceeded;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  return Refuse(Quoted(folder) + " konnte nicht ausgehängt werden" +
                (said.empty() ? std::string() : " (" + said + ")") + ".");
}

int SyncCommand(const Arguments& args) {
  if (int rc = Operands("sync", args, 1, 1, "ORDNER")) return rc;
  const std::string& folder = args.operands[0];
  const std::string absolute = Absolute(folder);
  if (std::optional<std::string> problem = NoMountProblem(folder, absolute))
    return Refuse(*problem);
  if (std::optional<std::string> problem = SyncProblem(folder, absolute)) return Refuse(*problem);
  return kSucceeded;
}

}  // namespace cli
