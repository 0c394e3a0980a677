#include <iostream>
#include "editor_fixture.h"
namespace editor_e2e {
namespace {
class E2eEditorShell : public EditorTest {};
TEST_F(E2eEditorShell, Explore) {
  Start();
  T().Press("F10");
  T().WaitSettled();
  std::cerr << T().RowText(0) << "\n" << T().RowText(1) << "\n" << T().RowText(2) << "\n" << T().RowText(24) << "\n";
  T().Press("Esc");
  T().Press("Alt+H");
  T().WaitSettled();
  for (int r = 0; r < 8; ++r) std::cerr << T().RowText(r) << "\n";
  std::cerr << T().RowText(24) << "\n";
  T().Press("Esc");
  T().Press("Esc");
  T().Press("Alt+H");
  T().Press("I");
  T().WaitSettled();
  std::cerr << T().Dump();
  T().Press("Enter");
  T().Press("F3");
  T().WaitSettled();
  std::cerr << T().Dump();
  T().Press("Esc");
  QuitCleanly();
}
}  // namespace
}  // namespace editor_e2e
