// zelmodemo on a pseudo-terminal: the wait after the prompt is a real wait, and keys typed
// before the prompt do not end it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/container/container_test_support.h"
#include "support/process/pty_child.h"

namespace demo {

using namespace test_support;
namespace {

using namespace std::chrono_literals;
using test_support::ExitResult;

TEST(DemoTerminal, WaitsForAKeyPressedAfterThePrompt) {
  test_support::ScratchFolder folder;
  test_support::WriteBytes(
      folder / "EXAMP001.DAT",
      test_support::KeyFormat(test_support::PlainContainer("EXAMP001.DAT", {{"SUB01.TXT", "Hi"}}),
                              0x11));

  test_support::LaunchOptions options;
  options.program = ZELMODEMO;
  options.workingDir = folder.Host();
  options.extraEnv = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
  // Typed ahead, before the program even runs: these must be thrown away at the prompt.
  options.typedAhead = "abc";
  std::string error;
  auto child = test_support::PtyChild::Start(options, &error);
  ASSERT_NE(child, nullptr) << error;

  // Reads until text has appeared or the time is up; returns everything read.
  auto readUntil = [&](const std::string& text, std::chrono::milliseconds limit) {
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end &&
           !child->Reaped())
      seen += child->Read(20ms);
    return seen;
  };
  const std::string before = readUntil("<Taste!>", 10s);
  ASSERT_NE(before.find("<Taste!>"), std::string::npos) << before;
  EXPECT_NE(before.find("72"), std::string::npos);
  EXPECT_NE(before.find("105"), std::string::npos);

  readUntil("Fehler", 500ms);
  ASSERT_FALSE(child->TryReap().has_value()) << "the keys typed before the prompt ended the wait";

  ASSERT_TRUE(child->Write("x"));
  const std::string after = readUntil("übergeben.", 10s);
  EXPECT_NE(
      after.find("Fehler Nr. 8002 : Test-Fehler 03 erzeugt, String ÜBERGABESTRING übergeben."),
      std::string::npos)
      << after;
  std::optional<ExitResult> result;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!(result = child->TryReap()) && std::chrono::steady_clock::now() < end) child->Read(20ms);
  if (!result) result = child->Kill();
  EXPECT_TRUE(result->ExitedWith(66)) << result->Describe();
}

}  // namespace
}  // namespace demo
