#include "container/key_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "container/error_report.h"
#include "container/error_table.h"
#include "container/utility.h"

namespace zelmo::internal::container {

KeyFile DefaultKeyFile;

namespace {

// Blocks of 128 KiB: with blocks of 2 KiB the system calls, not the bytes, take the time
// (a 256 MiB container took four to six times as long as cp). A short write is still
// detected per block.
constexpr std::size_t kEncryptBlock = 128 * 1024;

void Report(int code, std::string_view name) {
  ErrorNumber = static_cast<std::int16_t>(code);
  if (code != 0) ReportError(name);
}

}  // namespace

namespace core {

EncryptStatus KeyEncryptFile(std::string_view source, std::string_view dest, std::uint8_t key) {
  dos::File in;
  in.Assign(source);
  if (int rc = in.Reset(dos::OpenMode::ReadOnly)) return {rc, false};
  dos::File out;
  out.Assign(dest);
  // Created exclusively: a file of that name is replaced, a link of that name is removed
  // rather than written through.
  if (int rc = out.CreateNew(true)) return {rc, true};

  const HeaderRecord head = KeyHead::Make(key).Serialise();
  if (int rc = out.Write(head.data(), head.size())) return {rc, true};

  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kEncryptBlock);
  bool shortWrite = false;
  std::size_t read = 0;
  // The first block is shorter by the header, so that every later write starts on a page
  // boundary of the destination (a fifth faster on ext4).
  std::size_t want = kEncryptBlock - kHeaderRecordSize;
  do {
    if (int rc = in.Read(buffer.get(), want, &read)) return {rc, false};
    want = kEncryptBlock;
    XorInPlace(buffer.get(), read, key);
    std::size_t written = 0;
    if (int rc = out.Write(buffer.get(), read, &written)) return {rc, true};
    shortWrite = written != read;
  } while (read != 0 && !shortWrite);

  if (int rc = in.Close()) return {rc, false};
  if (int rc = out.Close()) return {rc, true};
  // A destination that lost its tail would look like a complete container.
  if (shortWrite) return {Code(Error::DiskWriteError), true};
  return {};
}

int KeyReset(KeyFile& k, std::uint16_t recSize) {
  if (int rc = k.Handle.Reset(dos::OpenMode::ReadOnly)) return rc;
  k.IsOpen = 1;
  k.RecSize = recSize;
  HeaderRecord bytes{};
  if (int rc = k.Handle.Read(bytes.data(), bytes.size())) return rc;
  k.Head = KeyHead::Parse(bytes);
  return core::KeyCheckHead(k.Head, k);
}

int KeyCheckHead(const KeyHead& head, KeyFile& k) {
  if (head.Sig == kKeySignature && head.Kind == kKeyKind) return 0;
  if (int rc = core::KeyClose(k)) return rc;
  return Code(Error::NotKeyFormat);
}

int KeySeek(KeyFile& k, std::int32_t pos) {
  // A file position is an unsigned 32-bit number: a damaged offset with its top bit set
  // lies far behind the end of the file (the next read fails), not before its start.
  const std::uint32_t position =
      static_cast<std::uint32_t>(pos) + static_cast<std::uint32_t>(kHeaderRecordSize);
  return k.Handle.Seek(static_cast<std::int64_t>(position));
}

int KeyBlockReadMany(KeyFile& k, void* buffer, std::uint16_t n) {
  if (int rc = k.Handle.Read(buffer, n)) return rc;
  KeyXor(buffer, n, k.Head.Key);
  return 0;
}

int KeyEof(KeyFile& k, bool* atEnd) { return k.Handle.AtEnd(atEnd); }

int KeyClose(KeyFile& k) {
  if (k.IsOpen == 0) return 0;
  int rc = k.Handle.Close();
  k.IsOpen = k.Handle.IsOpen() ? 1 : 0;
  return rc;
}

}  // namespace core

void KeyEncryptFile(std::string_view source, std::string_view dest, std::uint8_t key) {
  const core::EncryptStatus status = core::KeyEncryptFile(source, dest, key);
  Report(status.code, status.atDestination ? dest : source);
}

void KeyAssign(KeyFile& k, std::string_view name) {
  k.Assigned = 1;
  k.IsOpen = 0;
  k.Name = name;
  k.Head = KeyHead{};
  k.RecSize = 0;
  k.Handle.Assign(k.Name.view());
}

void KeyReset(KeyFile& k, std::uint16_t recSize) { Report(core::KeyReset(k, recSize), k.Name); }

void KeyCheckHead(const KeyHead& head, KeyFile& k) { Report(core::KeyCheckHead(head, k), k.Name); }

void KeySeek(KeyFile& k, std::int32_t pos) { Report(core::KeySeek(k, pos), k.Name); }

void KeyBlockRead(KeyFile& k, void* buffer, std::uint16_t count) {
  if (static_cast<std::uint16_t>(k.RecSize * count) == 0) return;  // reads nothing, changes nothing
  Report(core::KeyBlockRead(k, buffer, count), k.Name);
}

bool KeyEof(KeyFile& k) {
  bool atEnd = false;
  Report(core::KeyEof(k, &atEnd), k.Name);
  return atEnd;
}

void KeyClose(KeyFile& k) {
  if (k.IsOpen == 0) return;
  Report(core::KeyClose(k), k.Name);
}

dos::String255 KeyErrorText(std::string_view name) {
  return OwnedErrorLine(ErrorOwner::KeyFile, name);
}

void KeyCleanup() {}

void StartKeyFile() {
  DefaultKeyFile = KeyFile{};
  RegisterCleanup(KeyCleanup);
  RegisterErrorText(KeyErrorText);
}

}  // namespace zelmo::internal::container
