// The window "Projekt erstellen" that surrounds a build: it names the container, shows what
// the started programs print inside a confined region, and ends with the result and a wait
// for a key or a mouse button.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "project/script/project_description.h"
#include "tui/app/dialog.h"
#include "tui/controls/static_text.h"

namespace editor {

// A dialog whose palette adds the two build colours of the application palette (136, 137)
// as its entries 33 and 34.
class TBuildDialog : public tui::TDialog {
 public:
  TBuildDialog(const tui::TRect& bounds, std::string_view title);
  const tui::TPalette& GetPalette() const override;
};

// Static text in one of three colours of its owner: 1 the static-text colour, 2 and 3 the
// owner's entries 33 and 34 (inside a TBuildDialog: white on blue, the same blinking).
class TColorText : public tui::TStaticText {
 public:
  TColorText(const tui::TRect& bounds, std::string_view text);
  std::uint8_t ColorIndex = 1;  // 1, 2 or 3; any other value counts as 1
  void Draw() override;
  const tui::TPalette& GetPalette() const override;
};

// The concatenation the window runs while its output region is confined; answers 0 for
// success, else the code of the step that failed.
using ConcatStep = std::function<int()>;

// Shows the window centred on the desktop, runs concat inside the confinement, shows the
// result line, waits for a key (one key is consumed) or a mouse button, removes the window
// and answers concat's result.
int RunBuildWindow(const project::ProjectDescription& desc, const ConcatStep& concat);

// The editor's F9: the build of the script at scriptPath with this window around its chain,
// whose output goes into the window's region. A script that cannot be read ends it silently.
void BuildScript(std::string_view scriptPath);

// The line "Erstelle: " + the shortened project directory + the container's name.
dos::String255 BuildingText(const project::ProjectDescription& desc);

}  // namespace editor
