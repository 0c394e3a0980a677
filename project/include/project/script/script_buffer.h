// The fixed buffer a script is assembled in before it goes to disk in one write. It keeps no
// length: the byte 0xFF marks free space and the text is everything in front of the first one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace project {

inline constexpr std::size_t kScriptBufferSize = 24001;  // positions 0 to 24000
inline constexpr std::uint8_t kBufFree = 0xFF;
// The position that appends at the end of the text (a caller's -1).
inline constexpr std::uint16_t kBufAppend = 0xFFFF;

// Static for the whole run, so assembling a script never allocates.
extern std::array<std::uint8_t, kScriptBufferSize> ScriptBuffer;

// Marks every byte free; the text is then empty.
void BufClear();
// Position of the first free byte, or 24001 when the buffer is full.
std::uint16_t BufLength();
// Moves the text behind pos count bytes towards the end, as far as the buffer reaches. Does
// nothing when pos or pos + count reaches 24000. The bytes of the gap keep their old values.
void BufOpenGap(std::uint16_t pos, std::uint16_t count);
// Puts text (cut to 255 bytes) at pos, after opening a gap for it when makeRoom is set. A
// position behind the text appends; what does not fit before the buffer's end is cut off.
void BufInsert(std::string_view text, std::uint16_t pos, bool makeRoom);
// Writes the text to path (cut to 79 characters) and answers 1 when every byte reached the
// file, -1 for an empty text (nothing is touched), else the I/O result code of the step that
// failed (0 for a write that stored fewer bytes without a code). The bytes go to a new file
// beside the target first, which then replaces it: a failure leaves an existing file as it was.
std::int16_t BufWriteFile(std::string_view path);

// Start-up of the buffer unit. It has no clean-up to do and no numbers of its own, so it
// registers nothing with the error reporting; it gives the buffer its empty state.
void StartScriptBuffer();

}  // namespace project
