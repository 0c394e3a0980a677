// How DOS path components meet host names: the strict conversion of a host name to its DOS
// form, and the resolution of a DOS path, component by component, to a host path (letter case
// as dos::Cp437Upper folds it).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "dir_cache.h"

namespace dos::detail {

// The code page 437 form of a host name. False when the name is no valid UTF-8 or holds a
// character that code page 437 lacks: such a name has no DOS form, and no DOS path names it.
bool HostNameToCp437(std::string_view hostName, std::string* cp437);

// Host name a new entry gets for a DOS component: its upper-case form in UTF-8.
std::string NewHostName(std::string_view cp437Component);

// Looks a DOS component up in a host directory, case-insensitively, preferring the exact
// bytes, then the upper-case DOS form, then the smallest host name. False when none matches.
bool LookupComponent(const std::string& hostDir, std::string_view cp437Component,
                     std::string* hostName);
// The same, telling a missing entry from a hostDir that is no folder. checked: as for
// LookupInFolder.
FolderLookup FindComponent(const std::string& hostDir, std::string_view cp437Component,
                           std::string* hostName, std::string* checked = nullptr);

std::string JoinHost(const std::string& hostDir, const std::string& name);

struct Resolved {
  std::string host;     // the host path
  bool exists = false;  // false only for the missing last component of a creation
  // The lstat of the entry, when the resolution took one (the exact spelling found directly):
  // callers that need it ask the host no second time.
  bool entryKnown = false;
  struct stat entry {};
};

// Resolves a DOS path. A path that ends in "\" (or is a bare drive) names the directory
// itself. Codes: 2 missing last component (unless forCreate), 3 a directory on the way is
// missing or no directory, the drive does not exist, or the path is malformed.
// invalidDrive, when given, is set when the failure was an unknown drive letter.
// What one command knows while it resolves its names one right after the other: the current
// directory's host path, looked up once, and the folder found unchanged last.
struct ResolveContext {
  bool currentKnown = false;
  std::string currentHost;
  std::string checkedFolder;
};

// context, when given, is shared by the names of one command.
int Resolve(std::string_view dosPath, bool forCreate, Resolved* out, bool* invalidDrive = nullptr,
            ResolveContext* context = nullptr);

// The current directory's host path; false when it cannot be had.
bool CurrentHostDirectory(std::string* out);
// Between these two (they nest), CurrentHostDirectory reads the directory once and answers
// that; ChangeDirectory makes it read again. A chain of commands (CommandChain) pins it, so
// that its commands do not ask the host for the directory each time.
void PinCurrentDirectory();
void UnpinCurrentDirectory();
void ForgetPinnedDirectory();

// Splits a DOS path at its last "\" (or after the drive's colon): the directory part, as a
// DOS path that names the directory (empty for the current one), and the last component.
void SplitLast(std::string_view dosPath, std::string* dirPart, std::string* last);

}  // namespace dos::detail
