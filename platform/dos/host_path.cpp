#include "host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dir_cache.h"
#include "dos/cp437.h"
#include "dos/dos_file.h"
#include "dos/dos_path.h"

namespace dos::detail {

namespace {

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A last component looked at directly, for a folder whose listing is not trusted right now
// (inside a LookupScope, one look at the folder serves all the names that follow):
// the exact spelling, when the host has it, is the answer whatever else the folder holds, and
// so is the upper-case form when the exact one is missing. One or two looks at the entry
// instead of a look at the folder (and maybe a new listing of it), and the caller learns
// what the entry is on the way. False when neither is there (or cannot be looked at): the
// listing decides.
bool FindEntryDirectly(const std::string& hostDir, std::string_view cp437Component, Resolved* out) {
  if (cp437Component.find('/') != std::string_view::npos ||
      cp437Component.find('\0') != std::string_view::npos)
    return false;
  const std::string exact = Cp437ToUtf8(cp437Component);
  std::string host = JoinHost(hostDir, exact);
  if (::lstat(host.c_str(), &out->entry) != 0) {
    if (errno != ENOENT) return false;
    const std::string upper = Cp437ToUtf8(Cp437UpperCase(cp437Component));
    if (upper == exact) return false;
    host = JoinHost(hostDir, upper);
    if (::lstat(host.c_str(), &out->entry) != 0) return false;
  }
  out->host = std::move(host);
  out->exists = true;
  out->entryKnown = true;
  return true;
}

std::string ParentOf(const std::string& host) {
  std::size_t cut = host.find_last_of('/');
  if (cut == 0 || cut == std::string::npos) return "/";
  return host.substr(0, cut);
}

// While a chain of commands runs (PinCurrentDirectory), the current directory is read once.
int pinDepth = 0;
bool pinnedKnown = false;
std::string pinned;

}  // namespace

void PinCurrentDirectory() { ++pinDepth; }

void UnpinCurrentDirectory() {
  if (--pinDepth == 0) pinnedKnown = false;
}

void ForgetPinnedDirectory() { pinnedKnown = false; }

bool CurrentHostDirectory(std::string* out) {
  if (pinDepth > 0 && pinnedKnown) {
    *out = pinned;
    return true;
  }
  // Every relative path asks: the usual length needs no buffer from the heap.
  char first[4096];
  if (::getcwd(first, sizeof first) != nullptr) {
    *out = first;
    if (pinDepth > 0) {
      pinned = *out;
      pinnedKnown = true;
    }
    return true;
  }
  if (errno != ERANGE) return false;
  std::vector<char> buffer(2 * sizeof first);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      *out = buffer.data();
      return true;
    }
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
}

bool HostNameToCp437(std::string_view hostName, std::string* cp437) {
  cp437->clear();
  std::size_t pos = 0;
  while (pos < hostName.size()) {
    char32_t cp = DecodeUtf8(hostName, pos);
    int b = cp == 0xFFFD ? -1 : UnicodeToCp437(cp);
    if (b < 0) return false;
    *cp437 += static_cast<char>(b);
  }
  return true;
}

std::string NewHostName(std::string_view cp437Component) {
  return Cp437ToUtf8(Cp437UpperCase(cp437Component));
}

std::string JoinHost(const std::string& hostDir, const std::string& name) {
  if (!hostDir.empty() && hostDir.back() == '/') return hostDir + name;
  return hostDir + "/" + name;
}

bool LookupComponent(const std::string& hostDir, std::string_view cp437Component,
                     std::string* hostName) {
  return FindComponent(hostDir, cp437Component, hostName) == FolderLookup::kFound;
}

FolderLookup FindComponent(const std::string& hostDir, std::string_view cp437Component,
                           std::string* hostName, std::string* checked) {
  // No host name holds "/" or NUL; such a component names nothing (and must never reach the
  // host as a path of several components).
  if (cp437Component.empty() || cp437Component.find('/') != std::string_view::npos ||
      cp437Component.find('\0') != std::string_view::npos)
    return FolderLookup::kMissing;
  const std::string exact = Cp437ToUtf8(cp437Component);
  const std::string wanted = Cp437UpperCase(cp437Component);
  return LookupInFolder(hostDir, wanted, exact, Cp437ToUtf8(wanted), hostName, checked);
}

int Resolve(std::string_view dosPath, bool forCreate, Resolved* out, bool* invalidDrive,
            ResolveContext* context) {
  if (invalidDrive) *invalidDrive = false;
  out->entryKnown = false;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    char drive = AsciiUpper(rest[0]);
    if (drive != 'C') {
      if (invalidDrive && drive >= 'A' && drive <= 'Z') *invalidDrive = true;
      return kPathNotFound;
    }
    rest.remove_prefix(2);
  }
  std::string host;
  if (!rest.empty() && rest.front() == '\\') {
    host = "/";
    rest.remove_prefix(1);
  } else if (context != nullptr && context->currentKnown) {
    host = context->currentHost;
  } else if (!CurrentHostDirectory(&host)) {
    return kPathNotFound;
  } else if (context != nullptr) {
    context->currentHost = host;
    context->currentKnown = true;
  }

  // Components, walked in order; the last one may be missing (creation) or empty (a closing
  // "\", naming the directory reached so far). checkFolder: host was reached by a component
  // and is not yet known to be a folder.
  bool checkFolder = false;
  while (true) {
    std::size_t cut = rest.find('\\');
    std::string_view component = rest.substr(0, cut);
    const bool last = cut == std::string_view::npos;
    if (component.empty()) {
      if (!last) return kPathNotFound;  // "\\" inside a path
      if (checkFolder && !IsDirectory(host)) return kPathNotFound;
      break;
    }
    if (component == "." || component == "..") {
      if (checkFolder && !IsDirectory(host)) return kPathNotFound;
      if (component == "..") host = ParentOf(host);  // the root is its own parent
    } else if (last && !InLookupScope() &&
               !FolderTrusted(host, context ? &context->checkedFolder : nullptr) &&
               FindEntryDirectly(host, component, out)) {
      return kOk;
    } else {
      std::string name;
      // The lookup's own stat of the folder tells whether it is one.
      const FolderLookup found =
          FindComponent(host, component, &name, context ? &context->checkedFolder : nullptr);
      if (found == FolderLookup::kFound) {
        host = JoinHost(host, name);
      } else if (found == FolderLookup::kNoFolder || !last) {
        return kPathNotFound;
      } else if (!forCreate) {
        return kFileNotFound;
      } else {
        if (component.find('/') != std::string_view::npos ||
            component.find('\0') != std::string_view::npos)
          return kPathNotFound;
        out->host = JoinHost(host, NewHostName(component));
        out->exists = false;
        return kOk;
      }
    }
    if (last) break;
    checkFolder = true;
    rest.remove_prefix(cut + 1);
  }
  out->host = host;
  out->exists = true;
  return kOk;
}

void SplitLast(std::string_view dosPath, std::string* dirPart, std::string* last) {
  std::size_t cut = dosPath.find_last_of('\\');
  if (cut == std::string_view::npos && dosPath.size() >= 2 && dosPath[1] == ':') cut = 1;
  if (cut == std::string_view::npos) {
    dirPart->clear();
    *last = std::string(dosPath);
    return;
  }
  *dirPart = std::string(dosPath.substr(0, cut + 1));
  *last = std::string(dosPath.substr(cut + 1));
}

}  // namespace dos::detail

namespace dos {

int ResolveHostPath(std::string_view dosPath, std::string* hostPath, bool forCreate) {
  detail::Resolved resolved;
  int rc = detail::Resolve(dosPath, forCreate, &resolved);
  if (rc == kOk) *hostPath = resolved.host;
  return rc;
}

std::string HostToDosPath(std::string_view hostPath) {
  std::string absolute(hostPath);
  if (absolute.empty() || absolute.front() != '/') {
    std::string cwd;
    if (!detail::CurrentHostDirectory(&cwd)) cwd.assign(1, '/');
    absolute = detail::JoinHost(cwd, absolute);
  }
  std::vector<std::string> parts;
  std::string_view rest(absolute);
  while (!rest.empty()) {
    std::size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(Cp437UpperCase(Utf8ToCp437(part)));
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  std::string dos = "C:";
  if (parts.empty()) return dos + "\\";
  for (const std::string& part : parts) dos += "\\" + part;
  return dos;
}

}  // namespace dos
