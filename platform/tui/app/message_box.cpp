/*
 * Builds a dialog from a text and option bits, runs it modally and returns the command that ended
 * it. MessageBox only works out a centred rectangle and leaves the rest to MessageBoxRect. Without
 * an application there is nothing to run the dialog, and the answer is cmCancel.
 */
#include "tui/app/message_box.h"

#include <memory>
#include <string_view>
#include <vector>

#include "dos/cp437.h"
#include "tui/app/dialog.h"
#include "tui/app/program.h"
#include "tui/controls/button.h"
#include "tui/controls/static_text.h"

namespace tui {

using namespace dos::literals;

std::uint16_t MessageBoxRect(const TRect& bounds, std::string_view message, std::uint16_t options) {
  static constexpr std::string_view kTitles[] = {"Warnung"_cp437, "Fehler"_cp437,
                                                 "Information"_cp437, "Bestätigung"_cp437};
  struct ButtonChoice {
    std::uint16_t flag;
    std::string_view title;
    std::uint16_t command;
  };
  static constexpr ButtonChoice kButtons[] = {{mfYesButton, "~J~a"_cp437, cmYes},
                                              {mfNoButton, "~N~ein"_cp437, cmNo},
                                              {mfOKButton, "O~K~"_cp437, cmOK},
                                              {mfCancelButton, "Abbruch"_cp437, cmCancel}};
  constexpr int kButtonWidth = 10;
  constexpr int kGap = 2;

  // The two lowest option bits pick the title, so the index stays within 0 to 3.
  auto dialog = std::make_unique<TDialog>(bounds, kTitles[options & 3]);
  TPoint size = dialog->Size;
  dialog->Insert(std::make_unique<TStaticText>(TRect(3, 2, size.x - 2, size.y - 3), message));

  std::vector<const ButtonChoice*> chosen;
  for (const auto& b : kButtons)
    if (options & b.flag) chosen.push_back(&b);
  // The gap after the last button does not count: two buttons take 2 * 12 - 2 = 22 columns, which
  // in a box 40 wide start at column 9 and column 21.
  int total = static_cast<int>(chosen.size()) * (kButtonWidth + kGap) - kGap;
  int x = (size.x - total) / 2;
  bool first = true;
  for (const ButtonChoice* b : chosen) {
    // The first chosen button in table order becomes the default.
    dialog->Insert(std::make_unique<TButton>(TRect(x, size.y - 3, x + kButtonWidth, size.y - 1),
                                             b->title, b->command, first ? bfDefault : bfNormal));
    first = false;
    x += kButtonWidth + kGap;
  }
  dialog->SelectNext(false);
  if (TProgram::Application == nullptr) return cmCancel;
  // The dialog stays owned here and is destroyed on return.
  return TProgram::Application->ExecView(dialog.get());
}

std::uint16_t MessageBox(std::string_view message, std::uint16_t options) {
  TRect r(0, 0, 40, 9);
  if (TProgram::Application != nullptr) {
    TPoint s = TProgram::Application->Size;
    r.Move((s.x - r.Width()) / 2, (s.y - r.Height()) / 2);
  }
  return MessageBoxRect(r, message, options);
}

}  // namespace tui
