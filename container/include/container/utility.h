// Small routines both programs carry: the DOS path split, upper-casing for messages, the file
// test, and the demo's keyboard setting with its clean-up and message text.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/short_string.h"

namespace zelmo::internal::container {

using dos::DirString;
using dos::ExtString;
using dos::NameString;
using dos::PathString;

// Each routine first cuts path to 79 characters. The directory runs up to and including the
// last "\" or ":"; the name runs to the first dot after it; the extension is the rest.
DirString DirPart(std::string_view path);
NameString NamePart(std::string_view path);
ExtString ExtPart(std::string_view path);

// a-z become A-Z; every other byte, umlauts included, stays. Cut at 255 characters.
dos::String255 UpperCase(std::string_view text);

// True when path is not empty and names a file that opens for reading and writing (so a
// write-protected file, a directory or a missing file give false). Nothing is read or changed.
bool FileExists(std::string_view path);

// The demo's keyboard codes: delay code 1 (500 ms), rate code 12 (10 repeats per second).
extern std::uint8_t TypematicDelay;
extern std::uint8_t TypematicRate;
void SetTypematicDefaults(std::uint8_t& delay, std::uint8_t& rate);
// True on a machine whose BIOS model byte says AT class. The host has no BIOS model byte.
bool IsATClass();
// Sets the key repeat codes where a keyboard service for them exists; always leaves
// ErrorNumber 0.
void SetTypematic(std::uint8_t delay, std::uint8_t rate);
// The demo's clean-up procedure: SetTypematic(TypematicDelay, TypematicRate).
void ApplyTypematic();
// Message function for number 500.
dos::String255 KbdErrorText(std::string_view detail);

// Start-up of this unit. The demo's variant sets the keyboard codes and registers
// ApplyTypematic and KbdErrorText; the editor's registers nothing.
void StartUtilityForDemo();
void StartUtilityForEditor();

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
