// What the tool says to people, and how: code page 437 inside, UTF-8 on the way out when the
// locale asks for it (as the console layer does), standard output for results, standard error
// for problems. Packed bytes never pass through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zelmo/error.hpp"

namespace zelmo::cli {

inline constexpr int kSucceeded = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// Results on standard output; buffered until FlushOut or the next Err.
void Out(std::string_view cp437);
// False when standard output could not take everything.
bool FlushOut();
// A problem on standard error, at once (what was said before it on standard output first).
void Err(std::string_view cp437);

// A message of the library (UTF-8) as the program's own text.
std::string FromUtf8(std::string_view utf8);
// A host path or name as the program's own text, for messages.
inline std::string HostText(std::string_view host) { return FromUtf8(host); }

// A stored name as it may be shown: a crafted container can hold any bytes there, and control
// characters must not reach the terminal as commands, so each is shown as "?".
std::string Shown(std::string_view stored);

// The library's numbered line for status, in the program's text. Where the library's text
// does not name the file (access denied, read and write errors), the file follows in
// parentheses, since the user must learn which one it was.
std::string StatusLine(const Status& status);
std::string StatusLine(Error code, std::string_view hostFile);

// Reports status on standard error and answers kFailed.
int Fail(const Status& status);

// A usage error: the problem and the one-line hint to the help, on standard error; kUsage.
int UsageError(std::string_view problem);

// A literal of the program's text as a string, for joining.
inline std::string Str(std::string_view cp437) { return std::string(cp437); }

// A decimal number.
std::string Number(std::uint64_t value);

}  // namespace zelmo::cli
