/*
 * Implements the abstract stream over one string and one position, which reading, writing and
 * seeking share.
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

// A stream held in memory, for building records and for tests.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // The position stays 0, so the stream starts before the given bytes, not behind them.
  explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  void Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::int32_t GetPos() override;
  std::int32_t GetSize() override;
  void Seek(std::int32_t position) override;
  void Truncate() override;

  // Refers to the live buffer, not a copy, so it must not outlive the stream.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace tui
