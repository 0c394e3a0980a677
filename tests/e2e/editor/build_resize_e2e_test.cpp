// A terminal resized while the build window waits for its key: the screen is laid out for the
// new size at once, the window centred again with the interpreter's output in it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor_fixture.h"
#include "project/script/script_writer.h"

namespace editor_e2e {
namespace {

class E2eBuildResize : public EditorTest {};

TEST_F(E2eBuildResize, AResizeDuringTheKeyWaitIsRedrawnAtOnce) {
  std::ofstream(Dir() / "SUB01.TXT", std::ios::binary) << "Hallo";
  const std::vector<std::string_view> files = {"SUB01.TXT"};
  ASSERT_TRUE(project::WriteScript(DosDir() + "\\TEST.SCT", files, 0).ok());
  Start();
  NewProject("test");
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  ASSERT_EQ(RowFrom(13, 6, 31), "Datei nicht gefunden - TEST.DAT") << T().Dump();

  T().Resize(100, 30);
  // Desktop 100 x 28: the window at x = 20, y = 4, on screen columns 20 to 79, rows 5 to 24.
  ASSERT_TRUE(
      T().WaitUntil([&] { return T().CellAt(20, 5).text == "╔" && T().CellAt(79, 24).text == "╝"; },
                    "the window centred on the new desktop"));
  EXPECT_TRUE(T().RowText(29).starts_with(" F1 Hilfe  F3"))
      << "the status line on the new last row";
  EXPECT_EQ(RowFrom(23, 7, 10), "Erstelle: ");
  EXPECT_EQ(RowFrom(23, 9, 31), "Datei nicht gefunden - TEST.DAT") << "the region's text kept\n"
                                                                   << T().Dump();
  EXPECT_EQ(RowFrom(32, 23, 35), "Erfolgreich erstellt: Taste drücken");
  EXPECT_EQ(RowFrom(10, 2, 10), "░░░░░░░░░░") << "nothing left where the window stood";
  EXPECT_EQ(Hex(Attr(33, 23)), "0x1F");

  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_EQ(T().CellAt(20, 5).text, "░");
  QuitCleanly();
}

}  // namespace
}  // namespace editor_e2e
