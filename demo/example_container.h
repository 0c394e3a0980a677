// The sample container the demo reads: EXAMP001.DAT in KEY format holding SUB01.TXT ("Hi")
// and a second, longer text, written through the library's own records and encryption.
#pragma once

#include <cstdint>
#include <string_view>

namespace demo {

// Writes EXAMP001.DAT into the current directory, replacing one that is there. A failure
// is reported (and ends the program) with the name of the file concerned.
void MakeExampleContainer(std::uint8_t key);

}  // namespace demo
