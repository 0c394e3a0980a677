// The one message table of the library: every number it reports, which unit's message
// function answers it in the programs, and how its text names the file concerned.
#pragma once

#include <span>
#include <string_view>

#include "container/error_codes.h"

namespace zelmo::internal::container {

// Whose message function answers a number in the chain of a program. The API's own numbers
// are answered by no function of the chain: the programs never meet them.
enum class ErrorOwner { Standard, KeyFile, DatFile, Keyboard, Api };

// Which part of the detail a text shows.
enum class DetailShape {
  None,     // the text alone
  NameExt,  // the file's name and extension, without its folder
  Folder,   // only the folder
  Whole,    // the detail as given
};

struct ErrorTableEntry {
  Error code;
  ErrorOwner owner;
  DetailShape shape;
  std::string_view before;  // code page 437; for DetailShape::None the whole text
  std::string_view after;   // code page 437, after the detail and its separator
};

std::span<const ErrorTableEntry> ErrorTable();
const ErrorTableEntry* FindErrorEntry(int code);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
