/*
 * Runs a libvterm terminal in memory: Feed pushes program output through the parser, and CellAt,
 * RowText and Cursor read the resulting screen back as plain values. While parsing, libvterm calls
 * OnOutput and OnSetTermProp with the Emulator as the user pointer; they pass answers to reply_
 * and cache screen and cursor state. Private modes take a separate path: TrackPrivateModes scans
 * the same bytes itself and keeps a cut-off sequence for the next Feed.
 */
#include "emulator.h"

#include <vterm.h>

#include <algorithm>

#include "dos/cp437.h"

namespace e2e {
namespace {

// The default test comes first because libvterm marks a default colour with a flag beside its
// type, so such a colour would also pass as indexed or RGB.
int ColorValue(const VTermColor& color, bool isForeground) {
  if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
    return kDefaultColor;
  }
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return kRgbColor;
}

}  // namespace

Emulator::Emulator(int columns, int rows, std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), columns_(columns), rows_(rows) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Emulator::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps a pointer to this table, not a copy, so it must outlive the
  // constructor. All instances can share it, as the Emulator arrives through user.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return OnSetTermProp(prop, value, user);
    };
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes after the callbacks are set, so that the initial properties reach OnSetTermProp.
  vterm_screen_reset(screen_, 1);
}

// This frees screen_ too, which belongs to vt_.
Emulator::~Emulator() { vterm_free(vt_); }

void Emulator::OnOutput(const char* bytes, size_t length, void* user) {
  auto* self = static_cast<Emulator*>(user);
  if (self->reply_) self->reply_(std::string_view(bytes, length));
}

int Emulator::OnSetTermProp(int prop, const void* raw, void* user) {
  auto* self = static_cast<Emulator*>(user);
  const auto* value = static_cast<const VTermValue*>(raw);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = value->number;
      break;
    default:
      break;
  }
  return 1;
}

void Emulator::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  // Replies go out from inside this call, so reply_ runs before TrackPrivateModes has seen the
  // same bytes.
  vterm_input_write(vt_, bytes.data(), bytes.size());
  TrackPrivateModes(bytes);
}

bool Emulator::PrivateMode(int mode) const {
  return std::find(privateModes_.begin(), privateModes_.end(), mode) != privateModes_.end();
}

bool Emulator::MouseReporting() const {
  return PrivateMode(1000) || PrivateMode(1002) || PrivateMode(1003);
}

void Emulator::TrackPrivateModes(std::string_view bytes) {
  std::string text = pendingSequence_;
  text.append(bytes);
  pendingSequence_.clear();
  size_t i = 0;
  while ((i = text.find("\x1b[?", i)) != std::string::npos) {
    size_t j = i + 3;
    while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) ++j;
    if (j == text.size()) {
      pendingSequence_ = text.substr(i);  // the rest comes with the next Feed
      return;
    }
    char final = text[j];
    if (final == 'h' || final == 'l') {
      std::string_view params(text.data() + i + 3, j - i - 3);
      while (!params.empty()) {
        size_t end = params.find(';');
        std::string_view one = params.substr(0, end);
        int mode = 0;
        // Clamping at each digit keeps mode * 10 within int however long the number is; 1006
        // builds up as 1, 10, 100, 1006.
        for (char c : one) mode = std::min(mode * 10 + (c - '0'), 1000000);
        auto at = std::find(privateModes_.begin(), privateModes_.end(), mode);
        // A mode is stored at most once, so a single erase on 'l' is enough to switch it off.
        if (final == 'h' && at == privateModes_.end()) privateModes_.push_back(mode);
        if (final == 'l' && at != privateModes_.end()) privateModes_.erase(at);
        if (end == std::string_view::npos) break;
        params.remove_prefix(end + 1);
      }
    }
    i = j;
  }
  // An escape or escape-bracket at the very end may begin a mode sequence.
  for (std::string_view start : {"\x1b[", "\x1b"}) {
    if (text.size() >= start.size() &&
        text.compare(text.size() - start.size(), start.size(), start) == 0) {
      pendingSequence_ = std::string(start);
      return;
    }
  }
}

void Emulator::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

Cell Emulator::CellAt(int column, int row) const {
  Cell cell;
  cell.text.assign(1, ' ');
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return cell;
  VTermScreenCell raw{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw)) return cell;
  // The first entry is the base character and later ones are combining marks, ended by a zero
  // unless the array is full. A zero in front means a blank cell, which keeps the space set above.
  if (raw.chars[0] != 0) {
    cell.text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      dos::AppendUtf8(cell.text, raw.chars[i]);
    }
  }
  cell.fg = ColorValue(raw.fg, true);
  cell.bg = ColorValue(raw.bg, false);
  cell.bold = raw.attrs.bold != 0;
  cell.blink = raw.attrs.blink != 0;
  cell.reverse = raw.attrs.reverse != 0;
  cell.underline = raw.attrs.underline != 0;
  return cell;
}

std::string Emulator::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) text += CellAt(column, row).text;
  return text;
}

CursorState Emulator::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return CursorState{pos.col, pos.row, cursorVisible_, cursorShape_};
}

}  // namespace e2e
