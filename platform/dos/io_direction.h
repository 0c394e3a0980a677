// The direction an I/O call was moving bytes in, for the errno table: the same errno can be a
// short read or a short write.
#pragma once

namespace dos {

enum class IoDirection { None, Read, Write };
int IoCodeFromErrno(int err, IoDirection direction);

}  // namespace dos
