// libFuzzer target: any bytes as a help file. The reader must refuse or read them without
// reading outside what it was given, and every topic it hands out must lay out for any width.
#include <cstdint>
#include <memory>
#include <string>

#include "tui/data/memory_stream.h"
#include "tui/data/stream.h"
#include "tui/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    tui::RegisterHelpFile();
    return true;
  }();
  (void)registered;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  tui::THelpFile file(std::make_unique<tui::TMemoryStream>(bytes));
  if (file.Stream().Status != tui::stOk) return 0;
  // The editor's contexts, and two that the bytes name.
  std::uint16_t contexts[] = {0, 1, 5000, 5007, 5014, 0, 0};
  if (size >= 4) {
    contexts[5] = static_cast<std::uint16_t>(data[size - 1] | (data[size - 2] << 8));
    contexts[6] = static_cast<std::uint16_t>(data[size - 3] | (data[size - 4] << 8));
  }
  for (std::uint16_t context : contexts) {
    std::unique_ptr<tui::THelpTopic> topic = file.GetTopic(context);
    if (topic == nullptr) __builtin_trap();
    for (int width : {1, 7, 40, 78}) {
      const int lines = topic->NumLines(width);
      if (lines < 0) __builtin_trap();
      for (int line = 0; line < lines && line < 2000; ++line) (void)topic->GetLine(line, width);
      for (int i = 0; i < topic->NumCrossRefs(); ++i) {
        const tui::THelpRefPlace place = topic->GetCrossRef(i, width);
        if (place.Line < 0 || place.Column < 0 || place.Length < 0) __builtin_trap();
      }
    }
  }
  return 0;
}
