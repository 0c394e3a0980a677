/*
 * Prints a sub-file's bytes as numbers, waits for a key, then raises one of its own error numbers
 * to show the reporting path. StartDemo must run before RunDemo: it registers DemoErrorText, which
 * turns that number and the detail string into the message.
 */
#include "run_demo.h"

#include <cstdint>

#include "container/dat_file.h"
#include "container/error_report.h"
#include "dos/console.h"
#include "dos/cp437.h"

namespace demo {

using namespace dos::literals;

dos::String255 DemoErrorText(std::string_view detail) {
  switch (container::ErrorNumber) {
    case 8000: {
      dos::String255 line = container::ErrorPrefix();
      line += "Test-Fehler 01 erzeugt, kein String übergeben."_cp437;
      return line;
    }
    case 8001:
      return container::DetailMessage("Test-Fehler 02 erzeugt, String ", detail,
                                      "übergeben."_cp437);
    case 8002:
      return container::DetailMessage("Test-Fehler 03 erzeugt, String ", detail,
                                      "übergeben."_cp437);
    // Numbers outside 8000 to 8002 yield an empty text.
    default:
      return {};
  }
}

void DemoCleanup() {}

void StartDemo() {
  container::RegisterCleanup(DemoCleanup);
  container::RegisterErrorText(DemoErrorText);
}

void RunDemo() {
  dos::ConsoleClearScreen();

  container::DatFile& d = container::DefaultDatFile;
  container::DatAssign(d, "EXAMP001.DAT");
  container::DatReset(d);
  container::DatAssignSub(d, "SUB01.TXT");
  container::DatResetSub(d, 1);
  // For the content "Hi" the loop prints 72 and 105, each on its own line.
  while (!container::DatEof(d)) {
    std::uint8_t b = 0;
    container::DatBlockRead(d, &b, 1);
    dos::ConsoleWriteNumber(b);
    dos::ConsoleWriteLine();
  }
  container::DatCloseSub(d);
  container::DatClose(d);

  dos::ConsoleWrite("\r\n\r\n<Taste!>");
  dos::ConsoleFlush();
  // Keys typed while the bytes were shown must not end the wait; the key that ends it
  // stays in the buffer.
  dos::FlushKeyboard();
  dos::WaitForKey();

  // Set before the call, since DemoErrorText picks its message by this number; the string passed
  // next arrives there as detail.
  container::ErrorNumber = 8002;
  container::ReportError("Übergabestring"_cp437);
}

}  // namespace demo
