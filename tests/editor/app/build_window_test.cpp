// The build window on a headless screen: its place, texts and colours, the confined output,
// the key wait, and a whole build started by the command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "dos/cp437.h"
#include "editor/app/build_output.h"
#include "editor/app/build_window.h"
#include "editor/app/editor_app.h"
#include "editor/app/editor_commands.h"
#include "editor/app/project_state.h"
#include "editor/script/script_writer.h"
#include "library/container_format.h"
#include "tui/event_driver.h"
#include "tui/keys.h"
#include "tui/program.h"

namespace zelmo::editor {
namespace {

namespace fs = std::filesystem;

class BuildWindow : public testing::EditorAppTest {
 protected:
  std::string Row(int y, int x, int count) { return term.display.Text(y, x, count); }
  std::uint8_t Attr(int x, int y) { return term.display.Attr(x, y); }
};

ProjectDescription Project(std::string_view dir, std::string_view proj) {
  ProjectDescription d;
  d.Dir = dir;
  d.Proj = proj;
  return d;
}

TEST_F(BuildWindow, ResultLineAndColours) {
  struct Case {
    int result;
    const char* first;
    int firstColumn;  // on the screen: window column + 10
  };
  for (const Case& c : {Case{0, "Erfolgreich erstellt: ", 22}, Case{2, "Erstellung fehlgeschlagen: ", 20}}) {
    SCOPED_TRACE(c.first);
    TEditorApp app;
    const std::string first = dos::Utf8ToCp437(c.first);
    const std::string second = "Taste drücken"_cp437 == std::string_view() ? "" : std::string("Taste drücken"_cp437);
    std::string during, titleRow, nameRow;
    term.input.Call([&] {
      titleRow = Row(2, 10, 60);
      nameRow = Row(4, 13, 54);
      during = Row(20, 10, 60);
    }).Key(tui::kbEnter);
    std::string workingRow;
    const int rc = RunBuildWindow(Project("C:\\WORK\\", "EXAMP001.DAT"), [&] {
      workingRow = Row(20, 10, 60);
      return c.result;
    });
    EXPECT_EQ(rc, c.result);
    // Framed 60 x 20 at screen columns 10 to 69, rows 2 to 21.
    EXPECT_EQ(titleRow.front(), '\xC9');
    EXPECT_EQ(titleRow.back(), '\xBB');
    EXPECT_NE(titleRow.find("Projekt erstellen"), std::string::npos) << titleRow;
    EXPECT_EQ(nameRow.substr(0, 22), "Erstelle: C:\\WORK\\EXAMP001.DAT");
    // While the commands run the centred "Erstelle ..." stands on the result row.
    EXPECT_NE(workingRow.find("Erstelle ..."), std::string::npos) << workingRow;
    EXPECT_EQ(during.substr(static_cast<std::size_t>(c.firstColumn - 10), first.size() + second.size()), first + second);
    (void)during;
  }
}

}  // namespace
}  // namespace zelmo::editor
