#include "project/script/script_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "container/utility.h"
#include "dos/dos_file.h"
#include "dos/dos_path.h"

namespace project {

std::array<std::uint8_t, kScriptBufferSize> ScriptBuffer;

namespace {

constexpr std::size_t kLastPosition = kScriptBufferSize - 1;  // 24000
constexpr std::size_t kMaxText = 255;

// The directory of path as it stands, not cut to a directory part's 67 characters: the
// temporary file must land in the very directory of the target.
std::string_view DirectoryOf(std::string_view path) {
  return path.substr(0, dos::DirectoryEnd(path));
}

// Creates a temporary file beside path under a name that no entry uses yet, exclusively and
// never through a link: a link planted under such a name counts as taken. Answers 0 with the
// file open, or the code that makes the directory unusable.
int CreateTemporary(std::string_view path, dos::File* file, std::string* temporary) {
  const std::string dir(DirectoryOf(path));
  for (int number = 0; number < 10000; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "ZSCT%04d.TMP", number);
    std::string candidate = dir + name;
    file->Assign(candidate);
    bool taken = false;
    const int code = file->CreateNew(false, &taken);
    if (code == dos::kOk) {
      *temporary = std::move(candidate);
      return dos::kOk;
    }
    if (!taken) return code;
  }
  return dos::kAccessDenied;
}

// Creating a file over a write-protected one fails on DOS; a rename over it would not, so
// the protection is asked for before anything is written.
int CheckReplaceable(std::string_view path) {
  dos::File existing;
  existing.Assign(path);
  if (existing.Reset(dos::OpenMode::ReadOnly) != dos::kOk) return dos::kOk;  // nothing to keep
  existing.Close();
  int code = existing.Reset(dos::OpenMode::ReadWrite);
  if (code == dos::kOk) existing.Close();
  return code;
}

}  // namespace

void BufClear() { ScriptBuffer.fill(kBufFree); }

std::uint16_t BufLength() {
  const void* free = std::memchr(ScriptBuffer.data(), kBufFree, ScriptBuffer.size());
  if (free == nullptr) return static_cast<std::uint16_t>(kScriptBufferSize);
  return static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(free) - ScriptBuffer.data());
}

void BufOpenGap(std::uint16_t pos, std::uint16_t count) {
  // Summed wide: a gap that would reach past the buffer must not wrap round to its start.
  if (pos >= kLastPosition || std::size_t{pos} + count >= kLastPosition) return;
  // Behind the text the first bound wraps, as the 16-bit length arithmetic does, and the
  // room left in the buffer decides.
  std::size_t n = static_cast<std::uint16_t>(BufLength() - pos);
  n = std::min(n, kScriptBufferSize - pos - count);
  std::memmove(ScriptBuffer.data() + pos + count, ScriptBuffer.data() + pos, n);
}

void BufInsert(std::string_view text, std::uint16_t pos, bool makeRoom) {
  text = text.substr(0, kMaxText);
  if (makeRoom) BufOpenGap(pos, static_cast<std::uint16_t>(text.size()));
  const std::uint16_t length = BufLength();
  if (length < pos) pos = length;
  const std::size_t n = std::min(text.size(), kScriptBufferSize - pos);
  std::memcpy(ScriptBuffer.data() + pos, text.data(), n);
}

std::int16_t BufWriteFile(std::string_view path) {
  const container::PathString target(path);
  const std::uint16_t length = BufLength();
  if (length == 0) return -1;
  if (target.empty()) return dos::kFileNotFound;

  if (int code = CheckReplaceable(target.view()); code != dos::kOk)
    return static_cast<std::int16_t>(code);
  std::string temporary;
  dos::File file;
  if (int code = CreateTemporary(target.view(), &file, &temporary); code != dos::kOk)
    return static_cast<std::int16_t>(code);
  std::size_t stored = 0;
  int code = file.Write(ScriptBuffer.data(), length, &stored);
  const int closeCode = file.Close();
  if (code == dos::kOk && stored == length) code = closeCode;
  // Only a complete new file may take the old one's place; a short write without a code
  // answers 0.
  if (code != dos::kOk || stored != length) {
    dos::EraseFile(temporary);
    return static_cast<std::int16_t>(code);
  }
  if (int replaced = dos::ReplaceFile(temporary, target.view()); replaced != dos::kOk) {
    dos::EraseFile(temporary);
    return static_cast<std::int16_t>(replaced);
  }
  return 1;
}

void StartScriptBuffer() { BufClear(); }

}  // namespace project
