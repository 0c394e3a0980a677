// Ending the program when one of the framework's streams fails.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/cp437.h"
#include "editor/app/editor_app.h"
#include "tui/core/screen.h"
#include "tui/data/stream.h"

namespace editor {

std::string_view StreamErrorText(int status) {
  switch (status) {
    case tui::stError:
      return "Fehler beim Zugriff auf Stream.";
    case tui::stInitError:
      return "Initialisierung des Streams fehlgeschlagen.";
    case tui::stReadError:
      return "Leseversuch jenseits des Stream-Endes.";
    case tui::stWriteError:
      return "Erweiterung des Streams fehlgeschlagen.";
    case tui::stGetError:
      return "Nicht registrierten Typ aus dem Stream gelesen.";
    case tui::stPutError:
      return "Nicht registrierten Typ in den Stream geschrieben.";
    default:
      return {};
  }
}

void ReportStreamError(tui::TStream& stream) {
  int status = stream.Status;
  // The message must land on the plain terminal, not on the full-screen picture.
  tui::TScreen::Done();
  std::string line = "Fehler: ";
  line += StreamErrorText(status);
  std::string out = dos::Cp437ToUtf8(line);
  std::size_t written = 0;
  while (written < out.size()) {
    ssize_t n = ::write(STDOUT_FILENO, out.data() + written, out.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to say it; the exit status still tells
    written += static_cast<std::size_t>(n);
  }
  std::exit(static_cast<std::uint8_t>(status));
}

}  // namespace editor
