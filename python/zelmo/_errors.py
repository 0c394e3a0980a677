"""ZelmoError: a failure the library reported, with its number, subject and errno."""

from __future__ import annotations

import ctypes
import errno as _errno
import os
import threading

from ._library import lib


class ZelmoError(Exception):
    """A failure the zelmo library reported.

    ``code`` is the library's error number (the exit status the zelmo programs end with),
    ``errno`` the system's error number behind it (0 when the system did not fail),
    ``subject`` what it concerns (the container's path, the entry's name or an item's file,
    as it was given; "" when nothing named). ``str()`` is the library's German message line.
    """

    def __init__(self, code: int, message: str, subject: str = "", errno: int = 0) -> None:
        super().__init__(message)
        self.code = code
        self.message = message
        self.subject = subject
        self.errno = errno
        if isinstance(self, OSError):
            self.strerror = os.strerror(errno) if errno else message
            self.filename = subject or None

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):  # type: ignore[no-untyped-def]
        return (_make, (self.code, self.message, self.subject, self.errno))


class ZelmoFileNotFoundError(ZelmoError, FileNotFoundError):
    """A file or folder the call needed does not exist (errno ENOENT)."""


class ZelmoPermissionError(ZelmoError, PermissionError):
    """The system refused the access (errno EACCES or EPERM)."""


class ZelmoIsADirectoryError(ZelmoError, IsADirectoryError):
    """A folder stands where a file belongs (errno EISDIR)."""


class ZelmoNotADirectoryError(ZelmoError, NotADirectoryError):
    """A file stands where a folder belongs on the way (errno ENOTDIR)."""


class ZelmoOSError(ZelmoError, OSError):
    """Another failure of the system (errno set)."""


class EntryNotFoundError(ZelmoError, KeyError):
    """No entry of the container has the name asked for (code 204)."""


ENTRY_NOT_FOUND = 204

_BY_ERRNO = {
    _errno.ENOENT: ZelmoFileNotFoundError,
    _errno.EACCES: ZelmoPermissionError,
    _errno.EPERM: ZelmoPermissionError,
    _errno.EISDIR: ZelmoIsADirectoryError,
    _errno.ENOTDIR: ZelmoNotADirectoryError,
}


def _make(code: int, message: str, subject: str, errno: int) -> ZelmoError:
    if code == ENTRY_NOT_FOUND:
        cls: type[ZelmoError] = EntryNotFoundError
    elif errno:
        cls = _BY_ERRNO.get(errno, ZelmoOSError)
    else:
        cls = ZelmoError
    return cls(code, message, subject, errno)


def _text(raw: bytes) -> str:
    return raw.decode("utf-8", "surrogateescape")


class Status:
    """A C status object for one call at a time.

    :func:`thread_status` lends each thread one for the calls made often, so that a read does
    not make and free a status of its own.
    """

    __slots__ = ("handle",)

    def __init__(self) -> None:
        self.handle = lib.zelmo_status_new()
        if not self.handle:
            raise MemoryError

    def __del__(self) -> None:
        if self.handle:
            lib.zelmo_status_free(self.handle)
            self.handle = None

    def error(self) -> ZelmoError:
        """The ZelmoError of the failure the status holds."""
        length = lib.zelmo_message(self.handle, None, 0)
        buffer = ctypes.create_string_buffer(length + 1)
        lib.zelmo_message(self.handle, buffer, length + 1)
        subject = lib.zelmo_status_subject(self.handle) or b""
        return _make(
            lib.zelmo_status_code(self.handle),
            _text(buffer.value),
            os.fsdecode(subject),
            lib.zelmo_status_errno(self.handle),
        )

    def check(self, code: int) -> None:
        """Raises the status's error unless code is 0."""
        if code != 0:
            raise self.error()


_local = threading.local()


def thread_status() -> Status:
    """This thread's status object, for one call at a time (a call may not nest another)."""
    status = getattr(_local, "status", None)
    if status is None:
        status = _local.status = Status()
    return status
