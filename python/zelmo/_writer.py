"""Writing containers."""

from __future__ import annotations

import ctypes
import signal
import threading

from . import _library as L
from ._container import StrPath, host_path
from ._errors import Status
from ._library import lib

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterable

    Progress = Callable[[int, int], object]

Item = StrPath | tuple[str | bytes, StrPath]


def _stored_name(name: str | bytes) -> bytes:
    """A stored name as the library takes it in a UTF-8 call."""
    if isinstance(name, (bytes, bytearray)):
        # Code page 437 bytes; every byte a DOS name can hold reads the same in Python's
        # table and the library's.
        name = bytes(name).decode("cp437")
    elif not isinstance(name, str):
        raise TypeError(f"stored name must be str or bytes, not {type(name).__name__}")
    # Unpaired surrogates (from undecodable file names) stay invalid UTF-8, which the library
    # refuses as a name code page 437 cannot spell.
    raw = name.encode("utf-8", "surrogateescape")
    if b"\0" in raw:
        raise ValueError("embedded null character")
    return raw


def write(
    path: StrPath,
    items: Iterable[Item],
    *,
    plain: bool = False,
    key: int | None = None,
    name: str | bytes | None = None,
    progress: Progress | None = None,
) -> None:
    """Writes a container of items in their order.

    An item is a file's path, stored under its own file name in upper case (a-z and the
    accented letters code page 437 holds in both cases, ``ü`` to ``Ü``; as ``zelmo pack`` and
    the editor store it), or a pair ``(stored_name, path)``. A ``str`` name is converted
    to code page 437; a name it cannot spell, or one that is not a plain DOS 8.3 name, is
    refused (ZelmoError 205 naming it). ``bytes`` names are taken as code page 437 bytes.

    ``plain=True`` writes the plain form, else the KEY form with ``key`` (0-255; the
    library's default key byte when None). ``name`` is what the main header stores (default:
    the target's own file name). ``progress(written, total)`` is told after each block (bytes
    of the container without its key header) and once more with ``written == total`` when the
    new container is on the disk, just before it replaces path. The write stops when progress
    answers ``False`` (ZelmoError 211) or raises (the exception is raised again), and on Ctrl-C
    (KeyboardInterrupt is raised again): path then stays as it was and nothing is left beside
    it.

    The container is written to a new file beside path, which replaces path only when it is
    complete: on any failure path stays as it was. Failures raise :class:`ZelmoError`.
    """
    target = host_path(path)
    stored: list[bytes] = []
    hosts: list[bytes] = []
    for item in items:
        if isinstance(item, tuple):
            if len(item) != 2:
                raise TypeError("an item is a path or a pair (stored_name, path)")
            stored_name, host = item
        else:
            # An empty name: the library stores the file under its own name, upper-cased by
            # the one rule every front end shares.
            stored_name, host = "", item
        stored.append(_stored_name(stored_name))
        hosts.append(host_path(host))

    options = L.WriteOptions()
    lib.zelmo_write_options_init(ctypes.byref(options))
    options.names = L.NAMES_UTF8
    if plain:
        if key is not None:
            raise ValueError("key is for the KEY form only")
        options.form = L.FORM_PLAIN
    else:
        options.form = L.FORM_KEY
        if key is not None:
            if isinstance(key, bool) or not isinstance(key, int):
                raise TypeError("key must be int")
            if not 0 <= key <= 255:
                raise ValueError("key must be 0 to 255")
            options.key = key
    if name is not None:
        options.container_name = _stored_name(name)

    raised: list[BaseException] = []
    interrupted: list[int] = []

    def told(_context: object, written: int, total: int) -> int:
        if raised or interrupted:
            return 1
        if progress is None:
            return 0
        try:
            if progress(written, total) is False:
                return 1
        except BaseException as error:  # raised again once the library has returned
            raised.append(error)
            return 1
        return 0

    callback = L.PROGRESS(told)
    options.progress = callback

    array = (L.PackItem * max(len(hosts), 1))()
    for i, (raw, host) in enumerate(zip(stored, hosts)):
        array[i].stored_name = raw
        array[i].host_file = host
    status = Status()
    # Python raises KeyboardInterrupt wherever its code runs, also on the way into the callback,
    # where ctypes would print and drop it and the write would go on. While the library writes,
    # Ctrl-C is only noted; the next call of the callback stops the write (the last one comes
    # just before the new container replaces the old), and KeyboardInterrupt is raised once the
    # library has returned. A handler of the program's own stays as it is.
    noted = (
        threading.current_thread() is threading.main_thread()
        and signal.getsignal(signal.SIGINT) is signal.default_int_handler
    )
    if noted:
        previous = signal.signal(signal.SIGINT, lambda number, _frame: interrupted.append(number))
    try:
        code = lib.zelmo_write_with(target, array, len(hosts), ctypes.byref(options), status.handle)
    finally:
        if noted:
            signal.signal(signal.SIGINT, previous)
    if interrupted:
        raise KeyboardInterrupt
    if raised:
        raise raised[0]
    status.check(code)
