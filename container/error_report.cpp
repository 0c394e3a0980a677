#include "container/error_report.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "container/error_table.h"
#include "container/utility.h"
#include "dos/console.h"
#include "dos/cp437.h"

namespace zelmo::internal::container {

using namespace dos::literals;

std::int16_t ErrorNumber = 0;

namespace {

// Function-local statics, so that a unit may register before this one has started (and
// before any other static object of this library is constructed).
std::vector<CleanupProcedure>& CleanupChain() {
  static std::vector<CleanupProcedure> chain;
  return chain;
}
std::vector<ErrorTextFunction>& ErrorTextChain() {
  static std::vector<ErrorTextFunction> chain;
  return chain;
}

dos::ShortString<8> Decimal(long value) {
  char digits[8];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return dos::ShortString<8>(
      std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace

void RegisterCleanup(CleanupProcedure procedure) { CleanupChain().push_back(procedure); }

void RegisterErrorText(ErrorTextFunction function) { ErrorTextChain().push_back(function); }

void RunCleanups() {
  // Indexed, not iterated: a clean-up that registers another must not invalidate the walk.
  auto& chain = CleanupChain();
  for (std::size_t i = 0; i < chain.size(); ++i) chain[i]();
}

dos::String255 ErrorText(std::string_view detail) {
  auto& chain = ErrorTextChain();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    dos::String255 answer = chain[i](detail);
    if (!answer.empty()) return answer;
  }
  return {};
}

std::span<const CleanupProcedure> RegisteredCleanups() { return CleanupChain(); }
std::span<const ErrorTextFunction> RegisteredErrorTexts() { return ErrorTextChain(); }

dos::String255 ErrorPrefix() {
  dos::String255 prefix("Fehler Nr. ");
  prefix += Decimal(ErrorNumber);
  prefix += " : ";
  return prefix;
}

std::string_view DetailSeparator(std::string_view detail) { return detail.empty() ? "" : " "; }

dos::String255 DetailMessage(std::string_view before, std::string_view detail,
                             std::string_view after) {
  dos::String255 named(detail);
  named += DetailSeparator(detail);
  dos::String255 line = ErrorPrefix();
  line += before;
  line += UpperCase(named);
  line += after;
  return line;
}

dos::String255 ReportLine(std::string_view detail) {
  dos::String255 line = ErrorText(detail);
  if (line.empty()) {
    line = ErrorPrefix();
    line += "Unbekannter Fehler.";
  }
  return line;
}

void ReportError(std::string_view detail) {
  if (ErrorNumber == 0) return;
  const std::int16_t number = ErrorNumber;
  // The detail may live in a record that a clean-up clears, so the line is made first.
  const dos::String255 line = ReportLine(detail);
  RunCleanups();
  dos::ConsoleClearScreen();
  dos::ConsoleWriteLine(line);
  dos::ConsoleFlush();
  std::exit(static_cast<std::uint8_t>(number));
}

// The texts are the table's (error_table.cpp); this function answers the numbers of the
// operating system's file services and of the run time's I/O checks.
dos::String255 StdErrorText(std::string_view detail) {
  return OwnedErrorLine(ErrorOwner::Standard, detail);
}

void ResetTextMode() { dos::ResetTextScreen(); }

void StartErrorReporting() {
  RegisterCleanup(ResetTextMode);
  RegisterErrorText(StdErrorText);
}

dos::String255 OwnedErrorLine(ErrorOwner owner, std::string_view detail) {
  const ErrorTableEntry* entry = FindErrorEntry(ErrorNumber);
  if (entry == nullptr || entry->owner != owner) return {};
  dos::String255 line = ErrorPrefix();
  line += entry->before;
  if (entry->shape == DetailShape::None) return line;
  // The separator follows the detail as given, also when the part shown is empty.
  dos::String255 shown;
  switch (entry->shape) {
    case DetailShape::NameExt:
      shown = NamePart(detail);
      shown += ExtPart(detail);
      break;
    case DetailShape::Folder:
      shown = DirPart(detail);
      break;
    default:
      shown = detail;
      break;
  }
  shown += DetailSeparator(detail);
  line += UpperCase(shown);
  line += entry->after;
  return line;
}

}  // namespace zelmo::internal::container
