#include "run_demo.h"

#include <cstdint>

#include "dos/console.h"
#include "dos/cp437.h"
#include "library/dat_file.h"
#include "library/error_report.h"

namespace zelmo {

using namespace dos::literals;

dos::String255 DemoErrorText(std::string_view detail) {
  switch (ErrorNumber) {
    case 8000: {
      dos::String255 line = ErrorPrefix();
      line += "Test-Fehler 01 erzeugt, kein String übergeben."_cp437;
      return line;
    }
    case 8001:
      return DetailMessage("Test-Fehler 02 erzeugt, String ", detail, "übergeben."_cp437);
    case 8002:
      return DetailMessage("Test-Fehler 03 erzeugt, String ", detail, "übergeben."_cp437);
    default:
      return {};
  }
}

void DemoCleanup() {}

void StartDemo() {
  RegisterCleanup(DemoCleanup);
  RegisterErrorText(DemoErrorText);
}

void RunDemo() {
  dos::ConsoleClearScreen();

  DatFile& d = DefaultDatFile;
  DatAssign(d, "EXAMP001.DAT");
  DatReset(d);
  DatAssignSub(d, "SUB01.TXT");
  DatResetSub(d, 1);
  while (!DatEof(d)) {
    std::uint8_t b = 0;
    DatBlockRead(d, &b, 1);
    dos::ConsoleWriteNumber(b);
    dos::ConsoleWriteLine();
  }
  DatCloseSub(d);
  DatClose(d);

  dos::ConsoleWrite("\r\n\r\n<Taste!>");
  dos::ConsoleFlush();
  // Keys typed while the bytes were shown must not end the wait; the key that ends it
  // stays in the buffer.
  dos::FlushKeyboard();
  dos::WaitForKey();

  ErrorNumber = 8002;
  ReportError("Übergabestring"_cp437);
}

}  // namespace zelmo
