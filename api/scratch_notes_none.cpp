// The library's answer to who keeps a list of the writer's temporary files: nobody. An
// application's signals are its own; a write that is stopped removes its file itself.
#include "container_file.h"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

const doscore::ScratchNotes* detail::TemporaryFileNotes() { return nullptr; }

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
