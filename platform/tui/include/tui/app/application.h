#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include "tui/core/group.h"
#include "tui/app/program.h"

namespace tui {

// The application: the program with the standard desktop, status line and menu bar; the class
// an application derives from.
class TApplication : public TProgram {
 public:
  TApplication();
  ~TApplication() override;
};

}  // namespace tui
