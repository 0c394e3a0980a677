// The fixed texts of a script file, shared by its writer and its two readers.
#pragma once

#include <string_view>

#include "dos/cp437.h"

namespace project::script {

using namespace dos::literals;

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';
inline constexpr char kTab = '\t';
inline constexpr char kEndMark = '\x7F';  // DEL, the last byte of a script
inline constexpr std::string_view kLineEnd = "\r\n";

inline constexpr std::string_view kHeaderLine = "# Script-Datei erzeugt mit ZELMO EDITOR";
// The comment of line 2. The readers search their keys anywhere in the file, so this text
// must not hold any of them.
inline constexpr std::string_view kCommentLine =
    "# Projektdatei des ZELMO EDITOR, bitte nicht von Hand ändern"_cp437;

// "=" stands in the seventh column of every key line.
inline constexpr std::string_view kDirKey = "DIR   = ";
inline constexpr std::string_view kProjKey = "PROJ  = $(DIR)";
inline constexpr std::string_view kKeyKey = "KEY   = ";
inline constexpr std::string_view kFilesLine = "FILES =";
// What the build's reader looks for: the FILES line with the blank that begins its first entry.
inline constexpr std::string_view kFilesKey = "FILES = ";
inline constexpr std::string_view kFilesWord = "FILES";  // at a line start, in either case

inline constexpr std::string_view kEntryStart = " $(DIR)";
inline constexpr std::string_view kContinuation = "\\\r\n\t";
inline constexpr int kEntriesPerLine = 3;

}  // namespace project::script
