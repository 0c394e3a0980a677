#pragma once
// A terminal emulator in memory: the program's output goes in, cells come out.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Colour values of a cell: an indexed colour 0..255, or one of these.
inline constexpr int kDefaultColor = -1;
inline constexpr int kRgbColor = -2;

struct Cell {
  std::string text;  // UTF-8 of the cell's character; " " for an empty cell
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
};

struct CursorState {
  int column = 0;
  int row = 0;
  bool visible = true;
  int shape = 0;  // 1 block, 2 underline, 3 bar; 0 before the program set one
};

class Emulator {
 public:
  // `reply` takes the bytes the terminal answers with (replies to queries).
  Emulator(int columns, int rows, std::function<void(std::string_view)> reply);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  Cell CellAt(int column, int row) const;
  std::string RowText(int row) const;  // UTF-8, one character per cell
  CursorState Cursor() const;
  bool AltScreen() const { return altScreen_; }
  // Whether the program has a private mode (CSI ? n h) set: 1 application cursor keys,
  // 1000/1002/1003 mouse reports, 1006 their SGR form. Tracked from the byte stream,
  // since the emulator's own mouse state misreads combined mode lists.
  bool PrivateMode(int mode) const;
  bool MouseReporting() const;

 private:
  static int OnSetTermProp(int prop, const void* value, void* user);
  static void OnOutput(const char* bytes, size_t length, void* user);
  void TrackPrivateModes(std::string_view bytes);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> reply_;
  int columns_;
  int rows_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  // Modes the program switched on, and an escape sequence cut off at the end of a Feed.
  std::vector<int> privateModes_;
  std::string pendingSequence_;
};

}  // namespace e2e
