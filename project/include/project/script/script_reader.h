// The two readers of a script: the edit dialog's, which takes back only the FILES list, and
// the build's, which takes DIR, PROJ, KEY and FILES and measures every listed file. Both read
// byte by byte, use the path's first 79 characters and never read past the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "project/script/project_description.h"

namespace project {

// Receives each name of the FILES list; the edit dialog's sorted list inserts it there.
using ScriptNameSink = std::function<void(std::string_view name)>;

// Hands every FILES entry to add. Reads nothing from a script whose first line is not the
// header, or that is missing or empty.
void LoadScriptFiles(std::string_view path, const ScriptNameSink& add);

// Position just behind the first occurrence of key (cut to 255 bytes, case-sensitive,
// anywhere in the file), or -1: not found, no such file, or an empty file.
std::int32_t FindScriptKey(std::string_view path, std::string_view key);

// Fills desc from the script: false only when the script cannot be opened. Keys not found
// leave their fields as they were. Each file is measured in Dir; one that cannot be measured
// is kept with the size kSizeUnknown.
bool ParseScript(std::string_view path, ProjectDescription& desc);

// The KEY value as the build takes it: true for exactly "1", false for any other value;
// nothing when the script or its KEY is missing.
std::optional<bool> ReadScriptEncrypt(std::string_view path);

// The file's size in bytes, or kSizeUnknown when it cannot be opened for reading or does not
// fit 32 bits.
std::int32_t SizeOfFile(std::string_view path);

}  // namespace project
