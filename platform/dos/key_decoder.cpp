/*
 * Queues raw terminal bytes and hands them out one key at a time, an extended key as two results:
 * 0, then its scan code. Next has FrontLength measure the sequence at the front and DecodeFront
 * translate it, then removes those bytes and goes on past any that make no key. The queue, a scan
 * code still owed and a note of the last carriage return persist between calls, so a sequence
 * split over two Feed calls is still recognised if the caller passes moreMayCome in between.
 */
#include "dos/key_decoder.h"

#include <string>

#include "dos/cp437.h"

namespace dos::detail {

namespace {

// The flag bit lies above every scan code in the tables here, so one int can carry either kind of
// key.
constexpr int kExtended = 0x1000;  // marks a decoded key as 0 followed by a scan code
constexpr int kDrop = -1;          // bytes that make no key

// Scan codes of the letters a-z, for Alt+letter.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The order matters: FunctionKeyScan uses these values as column indexes into its tables.
enum Modifier { kPlain, kShift, kAlt, kCtrl };

Modifier ModifierOf(int xtermCode) {
  // xterm sends 1 + (shift 1, alt 2, ctrl 4); Ctrl wins over Alt wins over Shift here.
  int bits = xtermCode - 1;
  // Code 6 gives bits 5 (Ctrl and Shift), which counts as Ctrl.
  if (bits & 4) return kCtrl;
  if (bits & 2) return kAlt;
  if (bits & 1) return kShift;
  return kPlain;
}

// F1..F12 in each modifier column: plain, shift, alt, ctrl.
int FunctionKeyScan(int number, Modifier mod) {
  if (number >= 1 && number <= 10) {
    static constexpr int kBase[] = {0x3B, 0x54, 0x68, 0x5E};
    // Ctrl+F5 gives 0x5E + 5 - 1 = 0x62.
    return kBase[mod] + number - 1;
  }
  if (number == 11 || number == 12) {
    // F11 and F12 do not continue the F1 to F10 ranges, so they have their own bases.
    static constexpr int kF11[] = {0x85, 0x87, 0x8B, 0x89};
    return kF11[mod] + number - 11;
  }
  return kDrop;
}

struct CursorKey {
  char id;  // final byte, or the tilde code as a letter key below
  int plain;
  int ctrl;
};

// Cursor block keys: plain and Ctrl scan codes (Shift and Alt give the plain code).
constexpr CursorKey kCursorKeys[] = {
    {'A', 0x48, 0x8D}, {'B', 0x50, 0x91}, {'C', 0x4D, 0x74}, {'D', 0x4B, 0x73}, {'H', 0x47, 0x77},
    {'F', 0x4F, 0x75}, {'2', 0x52, 0x92}, {'3', 0x53, 0x93}, {'5', 0x49, 0x84}, {'6', 0x51, 0x76},
};

int CursorScan(char id, Modifier mod) {
  for (const CursorKey& key : kCursorKeys)
    if (key.id == id) return mod == kCtrl ? key.ctrl : key.plain;
  return kDrop;
}

int Extended(int scan) { return scan == kDrop ? kDrop : kExtended | scan; }

}  // namespace

void KeyDecoder::Feed(const unsigned char* bytes, std::size_t count) {
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void KeyDecoder::Clear() {
  bytes_.clear();
  pendingScan_ = -1;
  afterCarriageReturn_ = false;
}

// With moreMayCome false, an unfinished sequence yields 1 instead of 0, so its first byte is
// consumed alone and the rest is decoded afresh: a lone ESC becomes the Escape key.
std::size_t KeyDecoder::FrontLength(bool moreMayCome) const {
  if (bytes_.empty()) return 0;
  const unsigned char lead = bytes_[0];
  if (lead == 0x1B) {
    if (bytes_.size() == 1) return moreMayCome ? 0 : 1;
    const unsigned char second = bytes_[1];
    if (second == '[') {
      // A byte from 0x40 to 0x7E ends the sequence; digits and ";" lie below that range.
      for (std::size_t i = 2; i < bytes_.size(); ++i)
        if (bytes_[i] >= 0x40 && bytes_[i] <= 0x7E) return i + 1;
      return moreMayCome ? 0 : 1;
    }
    // Tested before the letters, so ESC with a capital O waits for a third byte instead of
    // counting as Alt+O.
    if (second == 'O') return bytes_.size() >= 3 ? 3 : moreMayCome ? 0 : 1;
    if ((second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z') ||
        (second >= '0' && second <= '9'))
      return 2;
    return 1;
  }
  if (lead >= 0xC0) {
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes_.size() < need) return moreMayCome ? 0 : 1;
    return need;
  }
  return 1;
}

// length must be the nonzero result of FrontLength for the same queue. After ESC, 1 means Escape
// itself, 2 means Alt with a letter or digit, and 3 or more an "ESC [" or "ESC O" sequence.
int KeyDecoder::DecodeFront(std::size_t length) const {
  const unsigned char lead = bytes_[0];
  if (lead == 0x1B) {
    if (length == 1) return 27;
    const unsigned char second = bytes_[1];
    if (length == 2) {
      // Alt+1 to Alt+9 run from 0x78 to 0x80, and Alt+0 follows them at 0x81.
      if (second >= '0' && second <= '9')
        return Extended(second == '0' ? 0x81 : 0x78 + second - '1');
      const char lower =
          static_cast<char>(second >= 'A' && second <= 'Z' ? second - 'A' + 'a' : second);
      return Extended(kLetterScan[lower - 'a']);
    }
    const char final = static_cast<char>(bytes_[length - 1]);
    if (second == 'O') {
      if (final >= 'P' && final <= 'S') return Extended(FunctionKeyScan(final - 'P' + 1, kPlain));
      return Extended(CursorScan(final, kPlain));
    }
    // CSI: numbers separated by ";" then the final byte.
    int numbers[2] = {0, 1};
    int index = 0;
    for (std::size_t i = 2; i + 1 < length; ++i) {
      const unsigned char c = bytes_[i];
      if (c >= '0' && c <= '9') {
        if (index < 2) numbers[index] = numbers[index] * 10 + (c - '0');
      } else if (c == ';') {
        // Clears the default of 1 before digits are added. "ESC [1;5A" leaves 1 and 5, so it is
        // Ctrl with cursor key A, scan code 0x8D; parameters after the second are ignored.
        if (++index < 2) numbers[index] = 0;
      } else {
        return kDrop;  // private or intermediate bytes: no key of ours
      }
    }
    const Modifier mod = ModifierOf(index >= 1 ? numbers[1] : 1);
    if (final == 'Z') return Extended(0x0F);  // Shift+Tab
    if (final >= 'P' && final <= 'S') return Extended(FunctionKeyScan(final - 'P' + 1, mod));
    if (final != '~') return Extended(CursorScan(final, mod));
    switch (numbers[0]) {
      case 1:
      case 7:
        return Extended(CursorScan('H', mod));
      case 4:
      case 8:
        return Extended(CursorScan('F', mod));
      case 2:
        return Extended(CursorScan('2', mod));
      case 3:
        return Extended(CursorScan('3', mod));
      case 5:
        return Extended(CursorScan('5', mod));
      case 6:
        return Extended(CursorScan('6', mod));
      case 11:
      case 12:
      case 13:
      case 14:
      case 15:
        // The tilde codes skip 16 and 22, hence the growing offset: 15 is F5, 17 is F6, 21 is F10
        // and 23 is F11.
        return Extended(FunctionKeyScan(numbers[0] - 10, mod));
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
        return Extended(FunctionKeyScan(numbers[0] - 11, mod));
      case 23:
      case 24:
        return Extended(FunctionKeyScan(numbers[0] - 12, mod));
      default:
        return kDrop;
    }
  }
  if (lead >= 0x80) {
    std::string sequence(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
    std::size_t pos = 0;
    const char32_t cp = DecodeUtf8(sequence, pos);
    // The length came from the lead byte alone, so the decoder must have used exactly that many
    // bytes.
    if (pos != sequence.size() || cp == 0xFFFD) return kDrop;
    const int b = UnicodeToCp437(cp);
    return b < 0 ? kDrop : b;
  }
  if (lead == 0x7F) return 8;  // the terminal's Backspace is the PC's
  if (lead == '\n') return 13;
  return lead;
}

bool KeyDecoder::Next(int* key, bool moreMayCome) {
  // The owed scan code goes out before any queued byte, so nothing can come between it and its 0.
  if (pendingScan_ >= 0) {
    *key = pendingScan_;
    pendingScan_ = -1;
    return true;
  }
  for (;;) {
    const std::size_t length = FrontLength(moreMayCome);
    // The queue is left untouched here, so the call can be repeated after more bytes are fed.
    if (length == 0) return false;
    const bool lineFeed = bytes_[0] == '\n';
    const bool carriageReturn = bytes_[0] == '\r';
    const int decoded = DecodeFront(length);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
    const bool skip = lineFeed && afterCarriageReturn_;  // CR LF is one Enter
    // Updated even when the key is skipped or dropped, so CR LF LF gives two Enters, not one.
    afterCarriageReturn_ = carriageReturn;
    // kDrop must be caught before the flag test below, since -1 has the kExtended bit set too.
    if (skip || decoded == kDrop) continue;
    if (decoded & kExtended) {
      pendingScan_ = decoded & 0xFF;
      *key = 0;
    } else {
      *key = decoded;
    }
    return true;
  }
}

bool KeyDecoder::HasKey(bool moreMayCome) const {
  if (pendingScan_ >= 0) return true;
  // Dropped bytes make no key: look through them on a copy.
  KeyDecoder probe = *this;
  int key = 0;
  return probe.Next(&key, moreMayCome);
}

}  // namespace dos::detail
