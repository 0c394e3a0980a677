// Numbered error reporting shared by both programs: every unit registers a clean-up
// procedure and a message function at start-up; a report turns ErrorNumber into one German
// line, runs the clean-ups, shows the line on a cleared console and ends the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "container/error_table.h"
#include "dos/short_string.h"

namespace zelmo::internal::container {

// The pending error: 0, an I/O result code, or a unit's own number.
extern std::int16_t ErrorNumber;

using CleanupProcedure = void (*)();
// Takes the detail text (as a rule a file name) and answers the complete message line for a
// number its unit knows, or the empty string. Reads ErrorNumber itself.
using ErrorTextFunction = dos::String255 (*)(std::string_view detail);

// Both chains only grow: entries are appended in registration order and live until the end.
void RegisterCleanup(CleanupProcedure procedure);
void RegisterErrorText(ErrorTextFunction function);
void RunCleanups();
// The first non-empty answer of the message chain, asked in registration order.
dos::String255 ErrorText(std::string_view detail);

// Returns at once when ErrorNumber is 0; otherwise never returns: the exit status is the
// number's low 8 bits.
void ReportError(std::string_view detail);

// The line ReportError would show for the pending number: the chain's answer, or the
// "Unbekannter Fehler." line when no function knows the number. Changes nothing.
dos::String255 ReportLine(std::string_view detail);

// The message function for the operating system's and the run time's I/O codes.
dos::String255 StdErrorText(std::string_view detail);

// Clean-up procedure of this unit: leaves full-screen mode and clears a terminal.
void ResetTextMode();

// Registers ResetTextMode, then StdErrorText.
void StartErrorReporting();

// What the chains hold, for checking the start-up orders.
std::span<const CleanupProcedure> RegisteredCleanups();
std::span<const ErrorTextFunction> RegisteredErrorTexts();

// The line a message function of owner answers for the pending ErrorNumber, in code page
// 437 and cut at 255 characters as the programs show it; empty for a number owner does not
// answer.
dos::String255 OwnedErrorLine(ErrorOwner owner, std::string_view detail);

// Pieces every message function builds its line from.
// "Fehler Nr. " + ErrorNumber in decimal + " : ".
dos::String255 ErrorPrefix();
// " " for a non-empty detail, else empty.
std::string_view DetailSeparator(std::string_view detail);
// prefix + before + UpperCase(detail + sep) + after: the shape of every message that names
// the file concerned.
dos::String255 DetailMessage(std::string_view before, std::string_view detail,
                             std::string_view after);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
