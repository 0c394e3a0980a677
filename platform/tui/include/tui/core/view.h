// The text-mode application framework: views.
//
// Overview for readers of this folder
// - A TView is a rectangle of the screen that draws itself (Draw) and answers events
//   (HandleEvent). Coordinates are relative to the owner: Origin is the top-left corner in the
//   owner, Size the width and height; TRect's right and bottom are exclusive.
// - A TGroup (group.h) owns the views inserted into it (Insert takes a unique_ptr and hands back
//   the plain pointer; Delete hands ownership back). Insertion order is the Tab order and the
//   drawing order: a later view lies on top of earlier ones.
// - Colours: a view names palette indices (GetColor(1), GetColor(0x0201) for a pair); its
//   palette (GetPalette) maps them to its owner's indices, up to the application's palette,
//   whose entries are attributes. palette.h documents the standard layout.
// - Drawing writes straight into the screen buffer (WriteBuf/WriteLine/WriteStr/WriteChar),
//   clipped to the owner chain and to the views lying on top; the event loop flushes the
//   changed cells to the terminal before it waits for input (TScreen::Flush does it on demand).
// - Events: keyboard and command events go along the focus chain (Current of each group) with
//   the pre-process and post-process phases (ofPreProcess/ofPostProcess views see them before
//   and after the focused one); mouse events go to the topmost view under the mouse;
//   broadcasts go to every view. Modal views run their own loop (TGroup::Execute) until
//   EndModal; TProgram (program.h) is the outermost one.
// - Heap: views are counted by the heap account (heap.h) through TView's operator new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tui/core/commands.h"
#include "tui/core/draw_buffer.h"
#include "tui/core/event.h"
#include "tui/core/geometry.h"
#include "tui/core/palette.h"

namespace tui {

class TGroup;

// State flags (TView::State; change them with SetState).
inline constexpr std::uint16_t sfVisible = 0x0001;
inline constexpr std::uint16_t sfSelected = 0x0002;  // the current view of its owner
inline constexpr std::uint16_t sfFocused = 0x0004;   // selected, and every owner focused
inline constexpr std::uint16_t sfActive = 0x0008;    // the active window and everything in it
inline constexpr std::uint16_t sfModal = 0x0010;     // running its own event loop
inline constexpr std::uint16_t sfDisabled = 0x0020;  // takes no focused or mouse events
inline constexpr std::uint16_t sfShadow = 0x0040;    // casts a shadow to the right and below
inline constexpr std::uint16_t sfCursorVis = 0x0080;
inline constexpr std::uint16_t sfCursorIns = 0x0100;  // insert (block) cursor shape
inline constexpr std::uint16_t sfDragging = 0x0200;
inline constexpr std::uint16_t sfExposed = 0x0400;  // inserted into the program's tree

// Option flags (TView::Options).
inline constexpr std::uint16_t ofSelectable = 0x0001;
inline constexpr std::uint16_t ofFirstClick = 0x0002;  // the click that selects it is handled too
inline constexpr std::uint16_t ofTopSelect = 0x0004;   // selecting brings it to the top
inline constexpr std::uint16_t ofPreProcess = 0x0008;
inline constexpr std::uint16_t ofPostProcess = 0x0010;
inline constexpr std::uint16_t ofFramed = 0x0020;
inline constexpr std::uint16_t ofCenterX = 0x0040;  // centred in the owner on insertion
inline constexpr std::uint16_t ofCenterY = 0x0080;
inline constexpr std::uint16_t ofCentered = ofCenterX | ofCenterY;
inline constexpr std::uint16_t ofValidate =
    0x0100;  // asked Valid(cmReleasedFocus) before losing focus
inline constexpr std::uint16_t ofTileable = 0x0200;

// Grow modes (TView::GrowMode): which edges follow the owner's bottom-right corner when the
// owner changes size. gfGrowRel scales instead.
inline constexpr std::uint8_t gfGrowLoX = 0x01;
inline constexpr std::uint8_t gfGrowHiX = 0x02;
inline constexpr std::uint8_t gfGrowLoY = 0x04;
inline constexpr std::uint8_t gfGrowHiY = 0x08;
inline constexpr std::uint8_t gfGrowAll = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;
inline constexpr std::uint8_t gfGrowRel = 0x10;

// Drag modes (TView::DragMode and DragView).
inline constexpr std::uint8_t dmDragMove = 0x01;
inline constexpr std::uint8_t dmDragGrow = 0x02;
inline constexpr std::uint8_t dmLimitLoX = 0x10;
inline constexpr std::uint8_t dmLimitLoY = 0x20;
inline constexpr std::uint8_t dmLimitHiX = 0x40;
inline constexpr std::uint8_t dmLimitHiY = 0x80;
inline constexpr std::uint8_t dmLimitAll = dmLimitLoX | dmLimitLoY | dmLimitHiX | dmLimitHiY;

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Views are counted by the heap account.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  // Fields. State is read here and changed through SetState. Owner is the group the view is
  // inserted into (it owns the view), null while the view is not inserted.
  TGroup* Owner = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;  // cursor position inside the view
  std::uint16_t State = sfVisible;
  std::uint16_t Options = 0;
  std::uint16_t EventMask = evMouseDown | evKeyDown | evCommand;
  std::uint8_t GrowMode = 0;
  std::uint8_t DragMode = dmLimitLoY;
  std::uint16_t HelpCtx = hcNoContext;

  // Geometry.
  TRect GetBounds() const;  // in the owner's coordinates
  void GetBounds(TRect& bounds) const { bounds = GetBounds(); }
  TRect GetExtent() const;  // (0, 0, Size.x, Size.y)
  void GetExtent(TRect& extent) const { extent = GetExtent(); }
  TRect GetClipRect() const;  // the part inside the owners, in own coordinates
  // Moves and sizes the view within its size limits and redraws what changed.
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  // Takes new bounds without any limit (groups lay their views out again here).
  virtual void ChangeBounds(const TRect& bounds);
  // Bounds after the owner's size changed by delta, by GrowMode.
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void SetBounds(const TRect& bounds);  // just the fields, no drawing
  TPoint MakeGlobal(TPoint local) const;
  TPoint MakeLocal(TPoint global) const;
  bool MouseInView(TPoint global) const;
  bool ContainsMouse(const TEvent& event) const;

  // Drawing.
  virtual void Draw();
  // Draws the view when it is on the screen, and its shadow.
  void DrawView();
  // True when the view is visible and at least partly on the screen.
  bool Exposed() const;
  void WriteBuf(int x, int y, int w, int h, const TScreenCell* cells);
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
    WriteBuf(x, y, w, h, buf.Data());
  }
  // Writes the same row of w cells on h rows.
  void WriteLine(int x, int y, int w, int h, const TScreenCell* cells);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
    WriteLine(x, y, w, h, buf.Data());
  }
  // Writes count characters c in the view's colour index color.
  void WriteChar(int x, int y, char c, std::uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view text, std::uint8_t color);

  // Colours.
  virtual const TPalette& GetPalette() const;
  // Low byte: the attribute of palette index (color & 0xFF); high byte: of (color >> 8).
  TAttrPair GetColor(std::uint16_t color) const;
  std::uint8_t MapColor(std::uint8_t index) const;
  // True in black-and-white and monochrome mode, where markers replace colour differences.
  static bool ShowMarkers;

  // Cursor.
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void NormalCursor();
  void BlockCursor();

  // State.
  virtual void SetState(std::uint16_t flag, bool enable);
  bool GetState(std::uint16_t mask) const { return (State & mask) == mask; }
  void Show();
  void Hide();
  // Makes the view the current one of its owner (when ofSelectable), bringing it to the top
  // first when ofTopSelect.
  void Select();
  // Selects the view and its owners, asking the current views to let go; false if one refused.
  bool Focus();
  // Puts the view on top of its siblings (and last in the Tab order).
  void MakeFirst();
  void PutInFrontOf(TView* target);  // directly below target; nullptr: on top
  TView* NextView() const;           // the next sibling in Tab order, or nullptr
  TView* PrevView() const;
  // The modal view that currently runs its event loop.
  TView* TopView() const;

  // Data record.
  virtual std::size_t DataSize() const;
  virtual void GetData(void* record);
  virtual void SetData(const void* record);
  virtual bool Valid(std::uint16_t command);

  // Events.
  virtual void HandleEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  void ClearEvent(TEvent& event);
  // Reads events until one of mask or a mouse release arrives; false for the release.
  bool MouseEvent(TEvent& event, std::uint16_t mask);
  // Reads events until a key arrives.
  void KeyEvent(TEvent& event);
  virtual void EndModal(std::uint16_t command);
  virtual std::uint16_t Execute();
  virtual std::uint16_t GetHelpCtx();
  // Moves or sizes the view with the mouse (event is the press) or, for a key event, with
  // the arrow keys (Shift+arrows size), Enter accepting and Esc restoring.
  void DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  // The command set (one for the whole program).
  static bool CommandEnabled(std::uint16_t command);
  static void EnableCommand(std::uint16_t command);
  static void DisableCommand(std::uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static TCommandSet GetCommands();
  static void GetCommands(TCommandSet& commands) { commands = GetCommands(); }
  static void SetCommands(const TCommandSet& commands);
  // True after a change, until the program's Idle has broadcast cmCommandSetChanged.
  static bool CommandSetChanged;

 protected:
  // The modal view whose loop runs now (set by ExecView).
  static TView* TheTopView;

 private:
  friend class TGroup;
  // Redraws the owner where the view and its shadow lie (after it moved, showed or hid).
  void DrawUnder(const TRect& ownerArea);
  TRect ShadowedBounds() const;
};

// Sends an event to receiver's HandleEvent; gives the infoPtr of the event after handling
// when a view cleared it (views answer broadcasts that way), otherwise nullptr.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);

}  // namespace tui
