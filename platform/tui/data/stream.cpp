/*
 * Reads and writes bytes, numbers, strings and registered objects on streams over a file, a
 * buffered file or memory. The typed methods of TStream all go through the Read and Write of the
 * concrete stream. The first failure is kept in Status: until Reset, reads give zeros and writes
 * and seeks do nothing, so a caller can run a whole sequence and check once at the end. Objects
 * are stored behind a type number, which Get looks up in the registry to find the loader.
 */
#include "tui/data/stream.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "tui/data/buf_stream.h"
#include "tui/data/dos_stream.h"
#include "tui/data/memory_stream.h"

namespace tui {
namespace {

StreamErrorProc g_streamError = nullptr;

// Built at the first call, so types can be registered from static initialisers of other sources
// whatever their order.
std::map<std::uint16_t, TStreamRec>& Registry() {
  static std::map<std::uint16_t, TStreamRec> types;
  return types;
}

}  // namespace

void SetStreamErrorProc(StreamErrorProc proc) { g_streamError = proc; }
StreamErrorProc GetStreamErrorProc() { return g_streamError; }

void TStream::Error(int code, int info) {
  Status = code;
  ErrorInfo = info;
  // Called after both fields are set, so that the procedure can read the failure from the stream.
  if (g_streamError) g_streamError(*this);
}

void TStream::Reset() {
  Status = stOk;
  ErrorInfo = 0;
}

std::uint8_t TStream::ReadByte() {
  std::uint8_t b[1] = {};
  Read(b, 1);
  return b[0];
}

// Low byte first, whatever the machine's own order: the bytes 34 12 give 1234 hex. A failed read
// gives 0.
std::uint16_t TStream::ReadWord() {
  std::uint8_t b[2] = {};
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TStream::ReadLong() {
  std::uint8_t b[4] = {};
  Read(b, 4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// One length byte, then the characters. A string cut short by a failure comes back empty, not
// filled with zeros.
std::string TStream::ReadStr() {
  std::size_t length = ReadByte();
  std::string text(length, '\0');
  if (length) Read(text.data(), length);
  if (Failed()) text.clear();
  return text;
}

void TStream::WriteByte(std::uint8_t value) { Write(&value, 1); }

void TStream::WriteWord(std::uint16_t value) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Write(b, 2);
}

void TStream::WriteLong(std::uint32_t value) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value >> 16),
                       static_cast<std::uint8_t>(value >> 24)};
  Write(b, 4);
}

void TStream::WriteStr(std::string_view text) {
  // The length has to fit its single byte, so longer text is cut to 255 characters.
  std::size_t length = std::min<std::size_t>(text.size(), 255);
  WriteByte(static_cast<std::uint8_t>(length));
  if (length) Write(text.data(), length);
}

// Type number 0 stands for a stored null pointer. As nullptr is also the answer to a failure, the
// caller tells the two apart with Failed().
std::unique_ptr<TStreamable> TStream::Get() {
  std::uint16_t type = ReadWord();
  if (Failed() || type == 0) return nullptr;
  const TStreamRec* rec = FindStreamRec(type);
  if (!rec) {
    Error(stGetError, type);
    return nullptr;
  }
  std::unique_ptr<TStreamable> object = rec->Load(*this);
  // An object whose loading failed half way is destroyed here and not handed out.
  if (Failed()) return nullptr;
  return object;
}

void TStream::Put(const TStreamable* object) {
  if (Failed()) return;
  if (!object) {
    WriteWord(0);
    return;
  }
  std::uint16_t type = object->StreamType();
  // Checked before anything is written, so an unregistered type leaves no number in the stream
  // that Get could not resolve.
  if (!FindStreamRec(type)) {
    Error(stPutError, type);
    return;
  }
  WriteWord(type);
  object->Store(*this);
}

// Registering a type again with the same loader is fine. With another loader the answer is false
// and the first entry stays.
bool RegisterType(const TStreamRec& rec) {
  auto [it, inserted] = Registry().emplace(rec.ObjType, rec);
  return inserted || it->second.Load == rec.Load;
}

// The pointer stays valid when more types are added, since a std::map does not move its entries.
const TStreamRec* FindStreamRec(std::uint16_t objType) {
  auto it = Registry().find(objType);
  return it == Registry().end() ? nullptr : &it->second;
}

// --- TDosStream ---

TDosStream::TDosStream(std::string_view fileName, StreamMode mode) {
  file_.Assign(fileName);
  int code;
  switch (mode) {
    case stCreate:
      code = file_.Rewrite();
      break;
    case stOpenRead:
      code = file_.Reset(dos::OpenMode::ReadOnly);
      break;
    case stOpenWrite:
      code = file_.Reset(dos::OpenMode::WriteOnly);
      break;
    case stOpen:
      code = file_.Reset(dos::OpenMode::ReadWrite);
      break;
    default:
      code = dos::kInvalidAccessCode;
      break;
  }
  if (code != 0) {
    // Opening is the caller's question, not a failure of a working stream.
    Status = stInitError;
    ErrorInfo = code;
  }
}

TDosStream::~TDosStream() {
  if (file_.IsOpen()) file_.Close();
}

void TDosStream::Read(void* buffer, std::size_t count) {
  if (Failed()) {
    std::memset(buffer, 0, count);
    return;
  }
  std::size_t done = 0;
  int code = file_.Read(buffer, count, &done);
  // A read that failed gives nothing, not a part of a value.
  if (code != 0 || done < count) std::memset(buffer, 0, count);
  // A code from the file and a short count are different failures: the first keeps the code in
  // ErrorInfo, the second is stReadError, the end of the data.
  if (code != 0)
    Error(stError, code);
  else if (done < count)
    Error(stReadError, 0);
}

void TDosStream::Write(const void* buffer, std::size_t count) {
  if (Failed()) return;
  std::size_t done = 0;
  int code = file_.Write(buffer, count, &done);
  if (code != 0)
    Error(stError, code);
  else if (done < count)
    Error(stWriteError, 0);
}

std::int32_t TDosStream::GetPos() {
  if (Failed()) return -1;
  std::int64_t position = 0;
  int code = file_.Position(&position);
  if (code != 0) {
    Error(stError, code);
    return -1;
  }
  return static_cast<std::int32_t>(position);
}

std::int32_t TDosStream::GetSize() {
  if (Failed()) return -1;
  std::int64_t size = 0;
  int code = file_.Size(&size);
  if (code != 0) {
    Error(stError, code);
    return -1;
  }
  return static_cast<std::int32_t>(size);
}

void TDosStream::Seek(std::int32_t position) {
  if (Failed()) return;
  // Checked here, so a negative position is an error of the stream and never reaches the file.
  if (position < 0) {
    Error(stError, 0);
    return;
  }
  int code = file_.Seek(position);
  if (code != 0) Error(stError, code);
}

void TDosStream::Truncate() {
  if (Failed()) return;
  int code = file_.Truncate();
  if (code != 0) Error(stError, code);
}

// --- TBufStream ---

TBufStream::TBufStream(std::string_view fileName, StreamMode mode, std::size_t bufferSize)
    : TDosStream(fileName, mode), bufferSize_(std::max<std::size_t>(bufferSize, 1)) {
  pending_.reserve(bufferSize_);
}

// Runs before ~TDosStream closes the file, while the bytes still held can be written.
TBufStream::~TBufStream() {
  // A failure here still reaches the stream-error procedure; there is nobody else to tell.
  Flush();
}

void TBufStream::Flush() {
  if (pending_.empty()) return;
  std::string out;
  // The buffer is emptied before the write, so bytes whose write failed are not sent a second time
  // by a later Flush. The swap also gives away the reserved memory, hence the reserve below.
  out.swap(pending_);
  TDosStream::Write(out.data(), out.size());
  pending_.reserve(bufferSize_);
}

// The held bytes go out first: they belong before the file position from which the read starts.
void TBufStream::Read(void* buffer, std::size_t count) {
  Flush();
  TDosStream::Read(buffer, count);
}

void TBufStream::Write(const void* buffer, std::size_t count) {
  if (Failed()) return;
  // What is held goes out before a piece that no longer fits, which keeps the order of the bytes.
  // With a buffer of 512 and 500 held, a write of 20 first sends the 500 and then holds the 20.
  if (pending_.size() + count > bufferSize_) Flush();
  if (count >= bufferSize_) {
    TDosStream::Write(buffer, count);
    return;
  }
  pending_.append(static_cast<const char*>(buffer), count);
}

std::int32_t TBufStream::GetPos() {
  // The file does not know of held bytes yet, so position and size would come out too small
  // without this.
  Flush();
  return TDosStream::GetPos();
}

std::int32_t TBufStream::GetSize() {
  Flush();
  return TDosStream::GetSize();
}

void TBufStream::Seek(std::int32_t position) {
  Flush();
  TDosStream::Seek(position);
}

void TBufStream::Truncate() {
  Flush();
  TDosStream::Truncate();
}

// --- TMemoryStream ---

void TMemoryStream::Read(void* buffer, std::size_t count) {
  if (Failed()) {
    std::memset(buffer, 0, count);
    return;
  }
  // Seek may have gone past the end; nothing is available there, and the subtraction would wrap
  // around.
  std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  std::size_t n = std::min(available, count);
  if (n) std::memcpy(buffer, bytes_.data() + position_, n);
  // A short read still moves the position to the end, although the buffer comes back as zeros.
  position_ += n;
  if (n < count) {
    std::memset(buffer, 0, count);
    Error(stReadError, 0);
  }
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (Failed()) return;
  // A gap left by a Seek past the end is filled with zeros.
  if (position_ > bytes_.size()) bytes_.resize(position_, '\0');
  // Bytes under the position are overwritten and the rest is appended: 5 bytes at position 8 of 10
  // replace 2 and make the size 13.
  std::size_t overlap = std::min(count, bytes_.size() - position_);
  bytes_.replace(position_, overlap, static_cast<const char*>(buffer), count);
  position_ += count;
}

std::int32_t TMemoryStream::GetPos() {
  return Failed() ? -1 : static_cast<std::int32_t>(position_);
}
std::int32_t TMemoryStream::GetSize() {
  return Failed() ? -1 : static_cast<std::int32_t>(bytes_.size());
}

void TMemoryStream::Seek(std::int32_t position) {
  if (Failed()) return;
  if (position < 0) {
    Error(stError, 0);
    return;
  }
  position_ = static_cast<std::size_t>(position);
}

void TMemoryStream::Truncate() {
  if (Failed()) return;
  // Only cuts; with the position past the end the size stays as it is.
  if (position_ < bytes_.size()) bytes_.resize(position_);
}

}  // namespace tui
