// The programs' answer: the DOS layer's list, which their handler of terminating signals
// empties (dos/scratch_files.h), so that `zelmo pack` ended by a signal leaves no file behind.
#include "container_file.h"
#include "dos/scratch_files.h"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

namespace {

constexpr doscore::ScratchNotes kSignalNotes{dos::NoteScratch, dos::ForgetScratch};

}  // namespace

const doscore::ScratchNotes* detail::TemporaryFileNotes() { return &kSignalNotes; }

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
