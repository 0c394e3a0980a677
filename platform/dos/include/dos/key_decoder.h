// Turns the bytes a keyboard sends (plain characters, UTF-8, and the escape sequences of a
// terminal's special keys) into the keys the run time's ReadKey gave: a character code, or 0
// followed by the scan code of an extended key.
#pragma once

#include <cstddef>
#include <deque>

namespace dos::detail {

class KeyDecoder {
 public:
  void Feed(const unsigned char* bytes, std::size_t count);
  // Takes the next key. With moreMayCome, an incomplete sequence at the end is left waiting
  // (false is returned); without it, what is there is decoded as it stands.
  bool Next(int* key, bool moreMayCome);
  // True when a key can be taken without more bytes (an extended key's code counts).
  bool HasKey(bool moreMayCome) const;
  void Clear();

 private:
  // Length of the sequence at the front, 0 when it is incomplete.
  std::size_t FrontLength(bool moreMayCome) const;
  int DecodeFront(std::size_t length) const;

  std::deque<unsigned char> bytes_;
  int pendingScan_ = -1;
  bool afterCarriageReturn_ = false;
};

}  // namespace dos::detail
