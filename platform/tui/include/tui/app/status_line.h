// The status line over the bottom row. Definitions are chosen by the current help context
// (the first whose range Min..Max holds it); each holds items of text (hot key between tildes),
// key code and command. Items are laid out from column 0, each taking its text length without
// tildes plus 2 columns (a blank on each side); items with empty text take no columns and only
// answer their keys. After the items comes the hint of the context (Hint), after a separator.
// Keys and left-button clicks on items are turned into their commands in the program's
// GetEvent, before any view sees them, also while a dialog runs; other buttons do nothing on
// the status line. Disabled commands are greyed and do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tui/core/view.h"

namespace tui {

struct TStatusItem {
  std::unique_ptr<TStatusItem> Next;
  std::string Text;  // code page 437, may be empty
  std::uint16_t KeyCode = 0;
  std::uint16_t Command = 0;
};

struct TStatusDef {
  std::unique_ptr<TStatusDef> Next;
  std::uint16_t Min = 0;
  std::uint16_t Max = 0;
  std::unique_ptr<TStatusItem> Items;
};

std::unique_ptr<TStatusDef> NewStatusDef(std::uint16_t min, std::uint16_t max,
                                         std::unique_ptr<TStatusItem> items,
                                         std::unique_ptr<TStatusDef> next = nullptr);
std::unique_ptr<TStatusItem> NewStatusKey(std::string_view text, std::uint16_t keyCode,
                                          std::uint16_t command,
                                          std::unique_ptr<TStatusItem> next = nullptr);
// The standard keys, all without text: Alt+X cmQuit, F10 cmMenu, Alt+F3 cmClose, F5 cmZoom,
// Ctrl+F5 cmResize, F6 cmNext, Shift+F6 cmPrev, followed by next.
std::unique_ptr<TStatusItem> StdStatusKeys(std::unique_ptr<TStatusItem> next = nullptr);

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, std::unique_ptr<TStatusDef> defs);
  ~TStatusLine() override;

  TStatusItem* Items = nullptr;  // the items of the definition in force (not owned)

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette& GetPalette() const override;
  // The hint text for a help context (code page 437); the standard line has none.
  virtual std::string Hint(std::uint16_t helpCtx);
  // Follows the current help context of the program: picks the definition and redraws when
  // the context changed.
  void Update();

  // The item whose columns hold column x of the line, or nullptr (for tests and clicks).
  TStatusItem* ItemAt(int x) const;
  // First column of an item and its width (text length without tildes + 2; 0 for no text).
  static int ItemWidth(const TStatusItem& item);
  std::uint16_t CurrentHelpCtx() const { return helpCtx_; }

 private:
  void FindItems();
  void DrawSelect(TStatusItem* selected);

  std::unique_ptr<TStatusDef> defs_;
  std::uint16_t helpCtx_ = 0xFFFF;  // forces the first update
};

}  // namespace tui
