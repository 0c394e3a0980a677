/*
 * Redraws one counter line in place by starting it with a carriage return; Set throttles the
 * drawing by a steady clock, and the destructor blanks what was drawn.
 */
#include "progress.h"

#include <unistd.h>

#include <string>

#include "cli_text.h"

namespace cli {

namespace {

constexpr auto kDelay = std::chrono::seconds(1);
// Often enough to see it move, rarely enough to cost nothing.
constexpr auto kRedraw = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(std::uint64_t total)
    : active_(!Quiet() && ::isatty(STDERR_FILENO) == 1),
      total_(total),
      start_(Clock::now()),
      lastDrawn_(start_) {}

Progress::~Progress() {
  if (shown_) ErrAsIs("\r" + std::string(60, ' ') + "\r");
}

void Progress::Set(std::uint64_t done) {
  // Kept even when nothing is drawn, since Add counts on from it.
  done_ = done;
  if (!active_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kDelay || (shown_ && now - lastDrawn_ < kRedraw)) return;
  shown_ = true;
  lastDrawn_ = now;
  // A total of 0 shows as 100 and avoids the division; otherwise rounded down, so 999 of 1000
  // gives 99.
  const unsigned percent = total_ == 0 ? 100u : static_cast<unsigned>(done_ * 100 / total_);
  ErrAsIs("\r" + Number(done_) + " von " + Number(total_) + " Bytes (" + std::to_string(percent) +
          " %)");
}

}  // namespace cli
