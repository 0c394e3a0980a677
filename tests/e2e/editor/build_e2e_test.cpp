// A build in a real terminal: F9 on a saved script joins the container, shows the window with
// the interpreter's output and the result, waits for a key or a click, and cleans up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/container_format.h"
#include "container/key_file.h"
#include "editor_fixture.h"
#include "project/script/script_writer.h"

namespace editor_e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class E2eBuild : public EditorTest {
 protected:
  // The script TEST.SCT with the given files (written too) and key setting.
  void WriteProject(const std::vector<std::pair<std::string, std::string>>& files, bool encrypt) {
    std::vector<std::string_view> names;
    for (const auto& [name, content] : files) {
      std::ofstream(Dir() / name, std::ios::binary) << content;
      names.push_back(name);
    }
    ASSERT_TRUE(project::WriteScript(DosDir() + "\\TEST.SCT", names, encrypt ? 1 : 0).ok());
  }

  bool TempFilesPresent() {
    for (const char* name : {"MAINHEAD.001", "MAINFOLL.001", "SUBHEAD.001"})
      if (!fs::exists(Dir() / name)) return false;
    return true;
  }
  bool AnyTempFileLeft() {
    for (const auto& e : fs::directory_iterator(Dir())) {
      const std::string n = e.path().filename().string();
      if (n.starts_with("MAINHEAD.") || n.starts_with("MAINFOLL.") || n.starts_with("SUBHEAD."))
        return true;
    }
    return false;
  }
};

TEST_F(E2eBuild, SuccessfulBuildShowsOutputAndResultThenCleansUp) {
  WriteProject({{"SUB01.TXT", "Hallo Welt"}, {"SUB02.TXT", std::string(3000, 'x')}}, false);
  StartWith({});
  NewProject("test");
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  // The window: title in the frame on row 2, the container named on row 4, the result pair
  // centred on row 20 in white on blue, "Taste drücken" blinking.
  EXPECT_NE(RowFrom(10, 2, 60).find("Projekt erstellen"), std::string::npos) << T().Dump();
  EXPECT_EQ(RowFrom(13, 4, 10), "Erstelle: ");
  EXPECT_NE(RowFrom(13, 4, 54).find("TEST.DAT"), std::string::npos) << T().Dump();
  EXPECT_EQ(RowFrom(22, 20, 35), "Erfolgreich erstellt: Taste drücken");
  EXPECT_EQ(Hex(Attr(22, 20)), "0x1F");
  EXPECT_EQ(Hex(Attr(44, 20)), "0x9F");
  // What the interpreter said lands in the region from its top-left corner, in black on grey:
  // the first DEL finds no container yet.
  EXPECT_EQ(RowFrom(13, 6, 31), "Datei nicht gefunden - TEST.DAT") << T().Dump();
  EXPECT_EQ(Hex(Attr(13, 6)), "0x70");
  EXPECT_TRUE(TempFilesPresent());

  const std::vector<std::uint8_t> dat = ReadAll(Dir() / "TEST.DAT");
  ASSERT_EQ(dat.size(), 50u + 200u + 10u + 3000u);
  EXPECT_EQ(container::MainHead::Parse(std::span<const std::uint8_t, 50>(dat.data(), 50)),
            container::MainHead::Make("TEST.DAT", 3260, 2));
  EXPECT_EQ(container::MainFoll::Parse(std::span<const std::uint8_t, 50>(dat.data() + 100, 50)),
            container::MainFoll::Make(2, "SUB02.TXT", 150 + 50 + 10, true));
  EXPECT_EQ(std::string(dat.begin() + 200, dat.begin() + 210), "Hallo Welt");

  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_FALSE(T().Contains("Erstelle: "));
  EXPECT_FALSE(AnyTempFileLeft());
  // The key that ended the wait was consumed: the editor is back in its loop.
  OpenProjectMenu();
  Esc();
  QuitCleanly();
}

TEST_F(E2eBuild, ASecondBuildShowsOnlyItsOwnOutput) {
  WriteProject({{"SUB01.TXT", "eins"}, {"SUB02.TXT", "zwei"}}, false);
  StartWith({});
  NewProject("test");
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  ASSERT_EQ(RowFrom(13, 6, 31), "Datei nicht gefunden - TEST.DAT") << T().Dump();
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  // Now the DEL finds the container and says nothing: seven copies, one line each, in a
  // region that started blank.
  const std::string copied = "1 Datei(en) kopiert";
  EXPECT_EQ(RowFrom(13, 6, 54),
            std::string(8, ' ') + copied + std::string(54 - 8 - copied.size(), ' '))
      << T().Dump();
  for (int y = 7; y <= 12; ++y)
    EXPECT_EQ(RowFrom(13, y, 54),
              std::string(9, ' ') + copied + std::string(54 - 9 - copied.size(), ' '))
        << "row " << y;
  for (int y = 13; y <= 19; ++y) EXPECT_EQ(RowFrom(13, y, 54), std::string(54, ' ')) << "row " << y;
  T().Press("Enter");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  QuitCleanly();
}

TEST_F(E2eBuild, EncryptedBuildEndsWithAClick) {
  WriteProject({{"SUB01.TXT", "geheim"}}, true);
  StartWith({});
  NewProject("test");
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  const std::vector<std::uint8_t> dat = ReadAll(Dir() / "TEST.DAT");
  ASSERT_EQ(dat.size(), 50u + 50u + 100u + 6u);
  const auto head = container::KeyHead::Parse(std::span<const std::uint8_t, 50>(dat.data(), 50));
  EXPECT_EQ(head, container::KeyHead::Make(head.Key));
  std::string content;
  for (auto it = dat.end() - 6; it != dat.end(); ++it) content += static_cast<char>(*it ^ head.Key);
  EXPECT_EQ(content, "geheim");
  EXPECT_FALSE(fs::exists(Dir() / "TEST.001"));
  T().Click(40, 12);
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_FALSE(AnyTempFileLeft());
  QuitCleanly();
}

TEST_F(E2eBuild, InterpreterThatCannotStartFailsTheBuild) {
  WriteProject({{"SUB01.TXT", "x"}}, false);
  StartWith({{"COMSPEC", (Dir() / "NO-SUCH-SHELL").string()}});
  NewProject("test");
  T().Press("F9");
  ASSERT_TRUE(T().WaitForText("Taste drücken"));
  EXPECT_EQ(RowFrom(20, 20, 40), "Erstellung fehlgeschlagen: Taste drücken");
  T().Press("x");
  ASSERT_TRUE(T().WaitForTextGone("Taste drücken"));
  EXPECT_FALSE(AnyTempFileLeft());
  EXPECT_FALSE(fs::exists(Dir() / "TEST.DAT"));
  QuitCleanly();
}

TEST_F(E2eBuild, TemporaryFileThatCannotBeWrittenEndsTheProgram) {
  WriteProject({{"SUB01.TXT", "x"}}, false);
  std::ofstream(Dir() / "MAINHEAD.001") << "left over, write-protected";
  chmod((Dir() / "MAINHEAD.001").c_str(), 0444);
  StartWith({});
  NewProject("test");
  T().Press("F9");
  const e2e::ExitResult result = T().WaitExit();
  EXPECT_TRUE(result.ExitedWith(5)) << result.Describe();
  EXPECT_TRUE(T().Restored());
  EXPECT_TRUE(T().Contains("Fehler Nr. 5 : ")) << T().Dump();
  EXPECT_TRUE(T().Contains("MAINHEAD.001")) << T().Dump();
}

}  // namespace
}  // namespace editor_e2e
