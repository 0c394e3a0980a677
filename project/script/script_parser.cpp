#include <limits>
#include <optional>
#include <vector>

#include "container/utility.h"
#include "dos/dos_file.h"
#include "dos/lookup_scope.h"
#include "dos/short_string.h"
#include "project/script/script_format.h"
#include "project/script/script_reader.h"
#include "script_cursor.h"
#include "script_entries.h"

namespace project {

using script::ScriptCursor;

namespace {

// For each prefix of key, the length of its longest proper border, so that the search
// never reads a byte twice and still finds occurrences that overlap a false start.
std::vector<std::size_t> Borders(std::string_view key) {
  std::vector<std::size_t> border(key.size() + 1, 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    while (k > 0 && key[i] != key[k]) k = border[k];
    if (key[i] == key[k]) ++k;
    border[i + 1] = k;
  }
  return border;
}

// The value behind a key: the bytes up to the first CR, LF or blank, or to the end of the
// file. A script written by hand may end its lines in LF alone.
std::optional<dos::String255> ReadValue(std::string_view path, std::int32_t position) {
  ScriptCursor in;
  if (in.Open(path, position) != dos::kOk) return std::nullopt;
  dos::String255 value;
  char b;
  while (in.Next(b) && b != script::kCR && b != script::kLF && b != ' ') value += b;
  return value;
}

}  // namespace

std::int32_t FindScriptKey(std::string_view path, std::string_view key) {
  const container::PathString script(path);
  key = key.substr(0, dos::String255::kCapacity);
  if (!container::FileExists(script.view())) return -1;
  ScriptCursor in;
  if (in.Open(script.view()) != dos::kOk) return -1;

  char b;
  if (key.empty()) return in.Next(b) ? 0 : -1;  // in front of the first byte, if there is one

  const std::vector<std::size_t> border = Borders(key);
  std::size_t matched = 0;
  std::int64_t position = 0;
  while (matched < key.size()) {
    if (!in.Next(b)) return -1;
    ++position;
    while (matched > 0 && b != key[matched]) matched = border[matched];
    if (b == key[matched]) ++matched;
  }
  if (position > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(position);
}

std::int32_t SizeOfFile(std::string_view path) {
  const container::PathString cut(path);
  // Reading is all a build does with the file, so a write-protected one is measured too; the
  // open that proves it readable tells its size.
  std::int64_t size = 0;
  if (dos::MeasureFile(cut.view(), &size) != dos::kOk || size < 0 ||
      size > std::numeric_limits<std::int32_t>::max())
    return kSizeUnknown;
  return static_cast<std::int32_t>(size);
}

std::optional<bool> ReadScriptEncrypt(std::string_view path) {
  const container::PathString script(path);
  const std::int32_t position = FindScriptKey(script.view(), script::kKeyKey);
  if (position < 0) return std::nullopt;
  const std::optional<dos::String255> value = ReadValue(script.view(), position);
  if (!value) return std::nullopt;
  return value->view() == "1";
}

bool ParseScript(std::string_view path, ProjectDescription& desc) {
  const container::PathString script(path);
  if (!container::FileExists(script.view())) return false;
  // An empty file holds none of the keys, so it fills nothing.

  auto value = [&](std::string_view key) -> std::optional<dos::String255> {
    const std::int32_t position = FindScriptKey(script.view(), key);
    if (position < 0) return std::nullopt;
    return ReadValue(script.view(), position);
  };
  if (auto dir = value(script::kDirKey)) desc.Dir = container::DirPart(dir->view());
  if (auto proj = value(script::kProjKey)) desc.Proj = *proj;
  if (auto encrypt = ReadScriptEncrypt(script.view())) desc.Encrypt = *encrypt;

  const std::int32_t files = FindScriptKey(script.view(), script::kFilesKey);
  if (files < 0) return true;
  ScriptCursor in;
  if (in.Open(script.view(), files) != dos::kOk) return true;

  FileEntry* last = desc.Files.get();
  while (last != nullptr && last->Next != nullptr) last = last->Next.get();
  const container::DirString dir = container::DirPart(desc.Dir.view());
  // Thousands of names in one folder: that folder, and those on its way, are looked at once.
  const dos::LookupScope scope;
  script::ReadEntries(
      in, ' ', script::EntryStart::kSkipToName,
      [&](std::string_view name) {
        dos::String255 file(dir.view());
        file += container::NamePart(name).view();
        file += container::ExtPart(name).view();
        last = detail::AppendFileEntry(desc, last, name, SizeOfFile(file.view()));
      },
      script::LineEnds::kCrLfOrLf);
  return true;
}

}  // namespace project
