// What the tool says to people, and how: UTF-8 inside the tool, in the locale's character set
// on the way out, standard output for results, standard error for problems. Packed bytes
// never pass through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "locale_text.h"
#include "zelmo/error.hpp"

namespace cli {

inline constexpr int kSucceeded = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
// verify: the structure is sound, but not every entry is reached or written by its name.
inline constexpr int kNamesOnly = 3;

// The character set of the output; ASCII until the program learns its locale.
void SetCharset(Charset charset);
Charset OutputCharset();

// -q: no progress and no report of what went well.
void SetQuiet(bool quiet);
bool Quiet();

// Results on standard output; buffered until FlushOut or the next Err.
void Out(std::string_view utf8);
// Writes what Out collected; false when standard output took it not (or failed before).
bool FlushOut();
// Whether a write to standard output has failed so far.
bool OutputFailed();
// A write to standard output made elsewhere failed with err.
void NoteOutputFailure(int err);
// The end of every command: flushes standard output, and where it could not be written says
// so and makes a success a failure.
int FinishOutput(int status);
// A message on standard error, at once (what was said before it on standard output first).
// Every line begins with "zelmo: ", as the messages of the system's other tools do.
void Err(std::string_view utf8);
// Text on standard error as it is, without the program's name: the progress line, which
// redraws itself in place.
void ErrAsIs(std::string_view utf8);

// A stored name (code page 437) as it is shown.
std::string Shown(std::string_view stored);

// The numbered line of code with the file it concerns as the user gave it: the path itself
// where the message names a file, its folder part where it names a folder, and in
// parentheses behind a message that names none.
std::string StatusLine(zelmo::Error code, std::string_view given);
std::string StatusLine(const zelmo::Status& status);

// Reports status on standard error and answers kFailed.
int Fail(const zelmo::Status& status);
// A line of the tool's own on standard error; kFailed.
int FailWith(std::string_view line);

// A usage error: the problem and the one-line hint to the help, on standard error; kUsage.
int UsageError(std::string_view problem);

// A decimal number.
std::string Number(std::uint64_t value);

}  // namespace cli
