#pragma once
// The views of the test program that make its state visible: an event log on the desktop,
// coloured texts from the program's own palette entries, the status line with its hints and
// the test dialog.

#include <cstdint>
#include <string>

#include "dos/short_string.h"
#include "tui/app/dialog.h"
#include "tui/app/status_line.h"
#include "tui/controls/static_text.h"
#include "tui/core/view.h"

namespace testapp {

// Three rows at the top of the desktop: the last command the program received with the
// free heap, the result of the last dialog and message box, the last mouse press on the log.
class TEventLog : public tui::TView {
 public:
  explicit TEventLog(const tui::TRect& bounds);

  void Draw() override;
  void HandleEvent(tui::TEvent& event) override;
  const tui::TPalette& GetPalette() const override;

  void RecordCommand(std::uint16_t command);
  void RecordDialog(std::uint16_t result, std::string_view input);
  void RecordMessage(std::uint16_t result);
  // Redraws when the free heap size changed.
  void UpdateFreeMemory();

 private:
  std::uint16_t lastCommand_ = 0;
  int commandCount_ = 0;
  std::string dialogText_ = "-";
  std::string messageText_ = "-";
  std::string mouseText_ = "-";
  std::int32_t freeMemory_ = 0;
};

// A line of text in one entry of the application palette.
class TPaletteText : public tui::TView {
 public:
  TPaletteText(const tui::TRect& bounds, std::string_view text, int appEntry);
  void Draw() override;
  const tui::TPalette& GetPalette() const override;

 private:
  std::string text_;
  tui::TPalette palette_;
};

class TTestStatusLine : public tui::TStatusLine {
 public:
  using tui::TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t helpCtx) override;
};

// The record the test dialog exchanges: two input lines.
struct TestDialogData {
  dos::ShortString<20> name;
  dos::ShortString<20> place;
  static constexpr std::size_t kSize = 2 * (20 + 1);
  void ToRecord(std::uint8_t* record) const;
  void FromRecord(const std::uint8_t* record);
};

// A static text the program can change.
class TNoteText : public tui::TStaticText {
 public:
  using tui::TStaticText::TStaticText;
  void SetText(std::string_view text);
};

// Static text, two labelled input lines and three buttons; "~E~ins" only notes that it was
// pressed, "O~K~" (the default) and "Abbruch" end the dialog.
class TTestDialog : public tui::TDialog {
 public:
  TTestDialog();
  void HandleEvent(tui::TEvent& event) override;

 private:
  TNoteText* pressed_ = nullptr;  // owned by the dialog
  int pressCount_ = 0;
};

}  // namespace testapp
