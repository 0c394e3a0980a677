// Screen cells and the line buffer views draw into before writing to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tui {

// One character cell: a code page 437 character and its attribute.
struct TScreenCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend constexpr bool operator==(TScreenCell l, TScreenCell r) = default;
};

// Two attributes in one: the low byte for normal text, the high byte for the text between
// tildes (hot keys), as GetColor gives them for a pair of palette indices.
using TAttrPair = std::uint16_t;

// Length of a text with the tildes that mark hot keys removed.
int CStrLen(std::string_view text);
// The hot-key character of a text ("~P~rojekt" -> 'P'), 0 when it has none. A single tilde
// also starts a hot key ("O~K" -> 'K').
char HotKey(std::string_view text);

class TDrawBuffer {
 public:
  static constexpr int kMaxWidth = 1024;

  // Fills count cells from indent with c in attr; a character 0 keeps the cells' characters,
  // an attribute 0 keeps their attributes.
  void MoveChar(int indent, char c, std::uint8_t attr, int count);
  // Writes the text from indent; attr 0 keeps the attributes. Returns the cells written.
  int MoveStr(int indent, std::string_view text, std::uint8_t attr);
  // Writes the text with tildes toggling between the two attributes of the pair.
  int MoveCStr(int indent, std::string_view text, TAttrPair attrs);
  // Copies count characters of a text (blanks after its end) in attr.
  void MoveBuf(int indent, std::string_view text, std::uint8_t attr, int count);
  void PutAttribute(int indent, std::uint8_t attr);
  void PutChar(int indent, char c);

  const TScreenCell* Data() const { return cells_.data(); }
  TScreenCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }
  const TScreenCell& operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }

 private:
  std::array<TScreenCell, kMaxWidth> cells_{};
};

}  // namespace tui
