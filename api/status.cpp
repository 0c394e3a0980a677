// What the API says about itself: its version and its answer to a Result used without a test.
#include <cstdio>
#include <cstdlib>

#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

std::uint32_t Version() noexcept { return ZELMO_VERSION_NUMBER; }

BadResultAccess::BadResultAccess(Status status)
    : std::logic_error("zelmo::Result ohne Wert: " + status.Message()),
      status_(std::move(status)) {}

// Defined here, so that the class's type information is the library's one for every program.
BadResultAccess::~BadResultAccess() = default;

namespace detail {

void FailResultAccess(const Status& status) {
  std::fprintf(stderr, "zelmo::Result ohne Wert: %s\n", status.Message().c_str());
  std::abort();
}

}  // namespace detail
}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
