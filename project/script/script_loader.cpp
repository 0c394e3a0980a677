#include "container/utility.h"
#include "dos/short_string.h"
#include "project/script/script_format.h"
#include "project/script/script_reader.h"
#include "script_entries.h"

namespace project {

using script::ScriptCursor;

namespace {

// Reads the first line up to its CR, then the LF behind it.
bool ReadHeader(ScriptCursor& in, dos::String255* line) {
  char b;
  for (;;) {
    if (!in.Next(b)) return false;
    if (b == script::kCR) break;
    *line += b;
  }
  in.Next(b);  // the LF; the header decides, whatever stands here
  return true;
}

// Leaves the cursor behind the word FILES (in either case) at the start of a line. Each
// round reads up to and including the next LF, then compares the bytes that follow; a
// mismatch ends the comparison at the byte that failed, and the next round goes on from there.
bool FindFilesLine(ScriptCursor& in) {
  char b;
  for (;;) {
    do {
      if (!in.Next(b)) return false;
    } while (b != script::kLF);
    bool match = true;
    for (char want : script::kFilesWord) {
      if (!in.Next(b)) return false;
      if (script::AsciiUpper(b) != want) {
        match = false;
        break;
      }
    }
    if (match) return true;
  }
}

}  // namespace

void LoadScriptFiles(std::string_view path, const ScriptNameSink& add) {
  const container::PathString script(path);
  if (!container::FileExists(script.view())) return;
  ScriptCursor in;
  if (in.Open(script.view()) != dos::kOk) return;

  dos::String255 header;
  if (!ReadHeader(in, &header) || header.view() != script::kHeaderLine) return;
  if (!FindFilesLine(in)) return;

  char b;
  do {
    if (!in.Next(b)) return;
  } while (b != '=');
  if (!in.Next(b) || b == script::kCR) return;  // "FILES =" and the line end: no files
  in.StepBack();
  script::ReadEntries(in, b, script::EntryStart::kLineCheck, add);
}

}  // namespace project
