/*
 * Carries the TStream operations over to one DOS file, held by value so that it lives exactly as
 * long as the stream.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_file.h"
#include "tui/data/stream.h"

namespace tui {

// A stream over a DOS file.
class TDosStream : public TStream {
 public:
  TDosStream(std::string_view fileName, StreamMode mode);
  ~TDosStream() override;

  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::int32_t GetPos() override;
  std::int32_t GetSize() override;
  void Seek(std::int32_t position) override;
  void Truncate() override;

 protected:
  // Refers into this object; a derived stream that holds back writes must account for them here,
  // as the file's position lags behind.
  dos::File& file() { return file_; }

 private:
  dos::File file_;
};

}  // namespace tui
