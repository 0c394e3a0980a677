#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "tui/app/program.h"
#include "tui/core/group.h"

namespace tui {

// The application: the program with the standard desktop, status line and menu bar; the class
// an application derives from.
class TApplication : public TProgram {
 public:
  TApplication();
  ~TApplication() override;
};

}  // namespace tui
