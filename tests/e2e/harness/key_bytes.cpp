#include "key_bytes.h"

#include <array>
#include <cctype>

namespace e2e {
namespace {

constexpr char kEsc = '\x1b';

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool Any() const { return shift || ctrl || alt; }
  // The xterm modifier parameter: 1 + shift + 2*alt + 4*ctrl.
  int Parameter() const { return 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0); }
};

// Keys whose unmodified form is ESC O <final> and modified form ESC [ 1 ; m <final>.
struct Ss3Key {
  std::string_view name;
  char final;
};
constexpr std::array<Ss3Key, 10> kSs3Keys{{
    {"F1", 'P'},
    {"F2", 'Q'},
    {"F3", 'R'},
    {"F4", 'S'},
    {"Up", 'A'},
    {"Down", 'B'},
    {"Right", 'C'},
    {"Left", 'D'},
    {"Home", 'H'},
    {"End", 'F'},
}};

// Keys sent as ESC [ <number> ~, modified ESC [ <number> ; m ~.
struct TildeKey {
  std::string_view name;
  int number;
};
constexpr std::array<TildeKey, 12> kTildeKeys{{
    {"F5", 15},
    {"F6", 17},
    {"F7", 18},
    {"F8", 19},
    {"F9", 20},
    {"F10", 21},
    {"F11", 23},
    {"F12", 24},
    {"Ins", 2},
    {"Del", 3},
    {"PgUp", 5},
    {"PgDn", 6},
}};

std::string WithAlt(const Modifiers& mods, std::string bytes) {
  return mods.alt ? std::string(1, kEsc) + bytes : bytes;
}

}  // namespace

std::optional<std::string> KeyBytes(std::string_view name) {
  Modifiers mods;
  // A lone "+" is the plus key, so a prefix is only taken while something follows it.
  for (;;) {
    auto take = [&](std::string_view prefix, bool& flag) {
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        name.remove_prefix(prefix.size());
        flag = true;
        return true;
      }
      return false;
    };
    if (!take("Shift+", mods.shift) && !take("Ctrl+", mods.ctrl) && !take("Alt+", mods.alt)) {
      break;
    }
  }
  if (name.empty()) return std::nullopt;

  for (const Ss3Key& key : kSs3Keys) {
    if (key.name != name) continue;
    if (!mods.Any()) return std::string{kEsc, 'O', key.final};
    return std::string{kEsc, '['} + "1;" + std::to_string(mods.Parameter()) + key.final;
  }
  for (const TildeKey& key : kTildeKeys) {
    if (key.name != name) continue;
    std::string bytes = std::string{kEsc, '['} + std::to_string(key.number);
    if (mods.Any()) bytes += ";" + std::to_string(mods.Parameter());
    return bytes + "~";
  }
  if (name == "Tab") {
    if (mods.ctrl || mods.alt) return std::nullopt;
    return mods.shift ? std::string{kEsc, '[', 'Z'} : std::string("\t");
  }
  if (mods.shift && name.size() != 1) return std::nullopt;
  if (name == "Enter") return mods.ctrl ? std::nullopt : std::optional(WithAlt(mods, "\r"));
  if (name == "Esc") return mods.Any() ? std::nullopt : std::optional(std::string(1, kEsc));
  if (name == "Backspace") return WithAlt(mods, mods.ctrl ? "\x08" : "\x7f");
  if (name == "Space") return WithAlt(mods, mods.ctrl ? std::string(1, '\0') : " ");
  if (name.size() != 1) return std::nullopt;

  unsigned char c = static_cast<unsigned char>(name[0]);
  if (c < 0x21 || c > 0x7e) return std::nullopt;
  if (mods.shift) {
    if (!std::isalpha(c)) return std::nullopt;
    c = static_cast<unsigned char>(std::toupper(c));
  }
  if (mods.ctrl) {
    if (!std::isalpha(c)) return std::nullopt;
    c = static_cast<unsigned char>(std::toupper(c) & 0x1f);
  } else if (mods.alt && std::isalpha(c) && !mods.shift) {
    // Alt+X and Alt+x are the same key to the program: the terminal sends the lower case.
    c = static_cast<unsigned char>(std::tolower(c));
  }
  return WithAlt(mods, std::string(1, static_cast<char>(c)));
}

}  // namespace e2e
