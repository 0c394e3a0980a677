#include "dos/dos_search.h"

namespace dos {

// Date in the high word (years from 1980, month, day), time in the low word (hours, minutes,
// seconds in steps of two), as the file system stored it.
std::uint32_t PackTime(const DateTime& t) {
  const std::uint32_t date = (static_cast<std::uint32_t>(t.Year - 1980) & 0x7F) << 9 |
                             (static_cast<std::uint32_t>(t.Month) & 0x0F) << 5 |
                             (static_cast<std::uint32_t>(t.Day) & 0x1F);
  const std::uint32_t time = (static_cast<std::uint32_t>(t.Hour) & 0x1F) << 11 |
                             (static_cast<std::uint32_t>(t.Min) & 0x3F) << 5 |
                             (static_cast<std::uint32_t>(t.Sec / 2) & 0x1F);
  return date << 16 | time;
}

DateTime UnpackTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  DateTime t{};
  t.Year = static_cast<std::uint16_t>(1980 + (date >> 9));
  t.Month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
  t.Day = static_cast<std::uint16_t>(date & 0x1F);
  t.Hour = static_cast<std::uint16_t>(time >> 11);
  t.Min = static_cast<std::uint16_t>((time >> 5) & 0x3F);
  t.Sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
  return t;
}

}  // namespace dos
