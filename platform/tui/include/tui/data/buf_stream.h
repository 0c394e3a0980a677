#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_file.h"
#include "tui/data/dos_stream.h"
#include "tui/data/stream.h"

namespace tui {

// A file stream that gathers writes in a buffer and hands them to the file in blocks (reads
// are buffered by the DOS layer already). The buffer is written out by Flush, before any
// read, seek, size or truncation, and when the stream is destroyed.
class TBufStream : public TDosStream {
 public:
  TBufStream(std::string_view fileName, StreamMode mode, std::size_t bufferSize);
  ~TBufStream() override;

  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::int32_t GetPos() override;
  std::int32_t GetSize() override;
  void Seek(std::int32_t position) override;
  void Truncate() override;
  void Flush() override;

 private:
  std::string pending_;
  std::size_t bufferSize_;
};

}  // namespace tui
