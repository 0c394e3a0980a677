/*
 * Cuts the FILES list into names in one pass over the cursor, handing a name to add before it
 * reads on.
 */
#include "script_entries.h"

#include "dos/short_string.h"
#include "project/script/script_format.h"

namespace project::script {

namespace {

bool EndsName(char b, LineEnds ends) {
  return b == kCR || b == ' ' || b == '\\' || (ends == LineEnds::kCrLfOrLf && b == kLF);
}

}  // namespace

void ReadEntries(ScriptCursor& in, char last, EntryStart start, const NameSink& add,
                 LineEnds ends) {
  char b = last;
  bool testLineEnd = start == EntryStart::kLineCheck;
  for (;;) {
    if (testLineEnd && b == kLF) {
      char next;
      if (!in.Next(next) || next == kEndMark) return;
      in.StepBack();
    }
    testLineEnd = true;
    // b itself may already be the ")"; then nothing is passed over.
    while (b != ')')
      if (!in.Next(b)) return;
    if (!in.Next(b)) return;
    dos::String255 name;
    while (!EndsName(b, ends)) {
      name += b;
      if (!in.Next(b)) {
        if (!name.empty()) add(name.view());
        return;
      }
    }
    add(name.view());
    // After a name ended by CR this takes the LF, so that the next round can look behind it for
    // the end mark.
    if (!in.Next(b)) return;
  }
}

}  // namespace project::script
