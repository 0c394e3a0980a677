// One piece of work on one folder, looked up against one look at it.
//
// Outside a scope every lookup checks the folders on its way by a stat each, so that a change
// another program made a moment ago is seen. A build writes and removes a few thousand files
// in its project folder one right after the other, and a script's file list names a few
// thousand files in one folder: for those, the checks cost more than the work.
//
// While a LookupScope lives (on this thread):
// - the current directory is read once (as inside a CommandChain);
// - a folder that was found unchanged once is trusted for the rest of the scope;
// - the layer's own creates, renames and deletes are applied to what it knows of a folder
//   without looking at the folder again.
// A change another program makes to such a folder during the scope is not seen by lookups of
// the same scope. When the outermost scope ends, every folder the scope changed is forgotten
// and listed anew at its next lookup, so nothing missed meanwhile stays hidden afterwards.
// Scopes nest; the outermost one decides.
#pragma once

namespace dos {

class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

}  // namespace dos
