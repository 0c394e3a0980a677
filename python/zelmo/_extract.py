"""Entries written out as files, by the rules of ``zelmo extract``.

A stored name becomes a file name only when it is a plain DOS 8.3 name: one component, no
separator, drive or dot of its own, no control character. So no name of a crafted container
reaches outside the target folder. Each file is written under a temporary name beside its
target, ``.NAME.zelmo-PID-RANDOM.tmp`` and locked while it is written, as the tool names and
locks its own (so that each leaves the other's alone while it lives), and takes the target's
name only when it is complete.
"""

from __future__ import annotations

import ctypes
import fcntl
import os

from ._errors import thread_status
from ._library import lib

TYPE_CHECKING = False
if TYPE_CHECKING:
    from ._container import Container, Entry

# Characters a DOS name cannot hold, besides the blank and the control characters.
_FORBIDDEN = frozenset(b'"*+,./:;<=>?[\\]|')
_BLOCK = 1 << 20


def is_extractable(raw_name: bytes) -> bool:
    """Whether a stored name (code page 437 bytes) may become a file name."""
    base, dot, ext = raw_name.partition(b".")
    if not base or len(base) > 8 or len(ext) > 3 or (dot and not ext):
        return False
    return all(b > 0x20 and b != 0x7F and b not in _FORBIDDEN for b in base + ext)


def _scratch(folder: int, target: str) -> tuple[int, str]:
    """A new temporary file beside target, locked; its descriptor and name."""
    for _ in range(100):
        name = f".{target}.zelmo-{os.getpid()}-{os.urandom(4).hex()}.tmp"
        try:
            fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o666, dir_fd=folder)
        except FileExistsError:
            continue
        # A run of the tool that found it unlocked may have removed it meanwhile: then it
        # is no longer the file of that name, and another is made.
        fcntl.flock(fd, fcntl.LOCK_EX)
        try:
            named = os.stat(name, dir_fd=folder, follow_symlinks=False)
        except FileNotFoundError:
            named = None
        mine = os.fstat(fd)
        if named is not None and (named.st_ino, named.st_dev) == (mine.st_ino, mine.st_dev):
            return fd, name
        os.close(fd)
    raise FileExistsError(f"no temporary file could be made for {target}")


def write_entry(container: Container, entry: Entry, folder: int) -> None:
    """Writes entry's bytes as a file of its name in the folder dirfd folder."""
    status = thread_status()
    reader = ctypes.c_void_p()
    status.check(lib.zelmo_open_entry_at(container._open_handle(), entry.number, ctypes.byref(reader), status.handle))
    fd = -1
    scratch = None
    try:
        fd, scratch = _scratch(folder, entry.name)
        buffer = bytearray(min(max(entry.size, 1), _BLOCK))
        target = ctypes.byref(ctypes.c_char.from_buffer(buffer))
        view = memoryview(buffer)
        done = ctypes.c_size_t()
        left = entry.size
        try:
            while left > 0:
                status.check(lib.zelmo_reader_read(reader, target, min(left, len(buffer)), ctypes.byref(done), status.handle))
                if done.value == 0:
                    break
                written = 0
                while written < done.value:
                    written += os.write(fd, view[written : done.value])
                left -= done.value
        finally:
            del target  # lets go of the bytearray's buffer
            view.release()
        if left:  # pragma: no cover - the container was checked in full when it was opened
            raise EOFError(f"entry {entry.number} ({entry.name}) ended after {entry.size - left} of {entry.size} bytes")
        os.close(fd)
        fd = -1
        os.replace(scratch, entry.name, src_dir_fd=folder, dst_dir_fd=folder)
        scratch = None
    finally:
        if fd >= 0:
            os.close(fd)
        if scratch is not None:
            os.unlink(scratch, dir_fd=folder)
        lib.zelmo_reader_close(reader)


def open_folder(path: str) -> int:
    """The folder path, made where it is missing (as zipfile does), opened for writing in."""
    os.makedirs(path, exist_ok=True)
    return os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
