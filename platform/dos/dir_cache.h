// What the DOS view has learnt of host folders' names. Finding a component in another case
// needs the folder's whole listing; a build creates thousands of files in one folder, and
// listing it again for each would make the build grow with the square of its size.
//
// A folder's listing is trusted only while the folder is the one that was listed and has
// not changed since: its device, inode, modification and change times are checked by one
// stat before every answer. The layer's own creates, renames and deletes are applied to the
// listing together with the folder's new times; any other change (another program, or code
// of this one that bypasses the layer) moves the times and makes the next lookup list the
// folder again.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace dos::detail {

enum class FolderLookup {
  kFound,     // *hostName holds the entry's host name
  kMissing,   // the folder holds no entry of that DOS name
  kNoFolder,  // hostDir is no folder that can be reached
};

// The entry of hostDir whose DOS form, folded, is wanted: the exact spelling exact first,
// then the upper-case form upperForm, then the smallest host name. checked, when given, names
// the folder the caller found unchanged moments ago (one command resolving several names in
// one folder): that one is not stat'ed again. It is set to hostDir after a check.
FolderLookup LookupInFolder(const std::string& hostDir, std::string_view wanted,
                            const std::string& exact, const std::string& upperForm,
                            std::string* hostName, std::string* checked = nullptr);

// Whether a lookup in hostDir would be answered from what was learnt, without a look at the
// folder (checked: as for LookupInFolder).
bool FolderTrusted(const std::string& hostDir, const std::string* checked = nullptr);

// A program this one started has ended: nothing the open LookupScope trusted is trusted any
// more, and the folders it changed are forgotten.
void ForgetLookupTrust();

// Whether a LookupScope is open on this thread.
bool InLookupScope();

// The layer has just created or removed the entry hostPath (an absolute host path).
void NoteEntryAdded(const std::string& hostPath);
void NoteEntryRemoved(const std::string& hostPath);

// The two ends of a LookupScope on this thread (see dos/lookup_scope.h).
void EnterLookupScope();
void LeaveLookupScope();

// How many times folders have been listed so far; lets tests see that a lookup was
// answered from what was learnt, or that a changed folder was listed again.
unsigned long FolderListings();

}  // namespace dos::detail
