// Streams: a byte sequence with a status, read and written in whole records, and objects of
// registered types put into and got from it by a type number.
//
// A stream that fails records the failure in Status and ErrorInfo and calls the stream-error
// procedure that the application installed (SetStreamErrorProc). Once Status is not stOk every
// further operation is skipped until Reset, so a caller may check once after a whole sequence
// of reads. A file stream that cannot be opened only sets its status (stInitError, ErrorInfo
// the DOS code): the caller decides what a missing file means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_file.h"

namespace tui {

enum StreamStatus : int {
  stOk = 0,
  stError = -1,       // access error
  stInitError = -2,   // cannot initialise (open) the stream
  stReadError = -3,   // read beyond the end of the stream
  stWriteError = -4,  // cannot extend the stream
  stGetError = -5,    // get of an unregistered object type
  stPutError = -6,    // put of an unregistered object type
};

// Open modes of file streams.
enum StreamMode : std::uint16_t {
  stCreate = 0x3C00,     // create or truncate, read and write
  stOpenRead = 0x3D00,   // existing file, read only
  stOpenWrite = 0x3D01,  // existing file, write only
  stOpen = 0x3D02,       // existing file, read and write
};

class TStream;
using StreamErrorProc = void (*)(TStream& stream);
// The procedure called on every stream failure after opening; nullptr for none.
void SetStreamErrorProc(StreamErrorProc proc);
StreamErrorProc GetStreamErrorProc();

class TStreamable;

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  int Status = stOk;
  int ErrorInfo = 0;

  // Records a failure and calls the stream-error procedure.
  virtual void Error(int code, int info);
  // Clears the status, so the stream can be used again.
  void Reset();

  virtual void Read(void* buffer, std::size_t count) = 0;
  virtual void Write(const void* buffer, std::size_t count) = 0;
  virtual std::int32_t GetPos() = 0;
  virtual std::int32_t GetSize() = 0;
  virtual void Seek(std::int32_t position) = 0;
  virtual void Truncate() = 0;
  virtual void Flush() {}

  // Little-endian fixed-size values and length-prefixed strings (a length byte, up to 255
  // bytes). A failed read gives 0 or an empty string.
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::uint32_t ReadLong();
  std::string ReadStr();
  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  void WriteLong(std::uint32_t value);
  void WriteStr(std::string_view text);  // cut to 255 bytes

  // Objects by registered type: a 16-bit type number, then the object's own fields. Type 0
  // stands for no object. An unregistered number fails with stGetError, an unregistered
  // object type with stPutError.
  std::unique_ptr<TStreamable> Get();
  void Put(const TStreamable* object);

 protected:
  bool Failed() const { return Status != stOk; }
};

// An object that a stream can carry. Each concrete type has a registered type number.
class TStreamable {
 public:
  virtual ~TStreamable() = default;
  virtual std::uint16_t StreamType() const = 0;
  virtual void Store(TStream& stream) const = 0;
};

struct TStreamRec {
  std::uint16_t ObjType;
  std::unique_ptr<TStreamable> (*Load)(TStream& stream);
};

// Registers a type for Get and Put. Registering a number twice with another loader is a
// programming error and is refused (returns false); the same record again is accepted.
bool RegisterType(const TStreamRec& rec);
const TStreamRec* FindStreamRec(std::uint16_t objType);

}  // namespace tui
