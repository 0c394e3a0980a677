// The progress line of long work: bytes done of the total on standard error, shown only when
// standard error is a terminal and only once the work has taken about a second; removed again
// when the work ends, so that a quick run or a redirected one shows nothing of it.
#pragma once

#include <chrono>
#include <cstdint>

namespace cli {

class Progress {
 public:
  explicit Progress(std::uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Add(std::uint64_t bytes) { Set(done_ + bytes); }
  void Set(std::uint64_t done);

 private:
  using Clock = std::chrono::steady_clock;
  bool active_;
  bool shown_ = false;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
};

}  // namespace cli
