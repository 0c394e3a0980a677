"""Changing a container without repacking it: Editor, edit() and open(path, "a")."""

from __future__ import annotations

import ctypes
import os
import threading

from . import _library as L
from ._container import Entry, Form, StrPath, host_path
from ._errors import Status
from ._library import lib
from ._writer import _stored_name

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterator

    Progress = Callable[[int, int], object]
    Source = StrPath | bytes | bytearray | memoryview | object

EDIT_EXISTING = 0
EDIT_CREATE = 1

# Answers 0 to go on; anything else cancels the commit.
COMMIT_PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_uint64, ctypes.c_uint64)

_P = ctypes.c_void_p
_S = ctypes.c_size_t
_C = ctypes.c_char_p
_I = ctypes.c_int

for _name, _restype, _argtypes in [
    ("zelmo_edit_open", _I, [_C, _I, ctypes.POINTER(_P), _P]),
    ("zelmo_edit_discard", None, [_P]),
    ("zelmo_edit_form", _I, [_P]),
    ("zelmo_edit_key", ctypes.c_uint8, [_P]),
    ("zelmo_edit_name", _S, [_P, _I, ctypes.c_char_p, _S]),
    ("zelmo_edit_entry_count", _S, [_P]),
    ("zelmo_edit_entry", _I, [_P, _S, ctypes.POINTER(L.EntryInfo), _P]),
    ("zelmo_edit_find", _I, [_P, _C, _I, ctypes.POINTER(_S), _P]),
    ("zelmo_edit_add", _I, [_P, _C, _I, _C, _P]),
    ("zelmo_edit_add_bytes", _I, [_P, _C, _I, _P, _S, _P]),
    ("zelmo_edit_replace_at", _I, [_P, _S, _C, _P]),
    ("zelmo_edit_replace_bytes_at", _I, [_P, _S, _P, _S, _P]),
    ("zelmo_edit_remove_at", _I, [_P, _S, _P]),
    ("zelmo_edit_rename_at", _I, [_P, _S, _C, _I, _P]),
    ("zelmo_edit_set_name", _I, [_P, _C, _I, _P]),
    ("zelmo_edit_set_form", _I, [_P, _I, ctypes.c_uint8, _P]),
    ("zelmo_edit_commit", _I, [_P, COMMIT_PROGRESS, _P, _P]),
]:
    _function = getattr(lib, _name)
    _function.restype = _restype
    _function.argtypes = _argtypes

NameOrEntry = str | bytes | Entry


def _content(source: object) -> tuple[bytes | None, bytes | None]:
    """(host file, bytes) of a source: bytes-like are the bytes, a file object is read to its
    end, a str or os.PathLike is a host file."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        return None, bytes(source)
    if hasattr(source, "read"):
        data = source.read()  # type: ignore[attr-defined]
        if isinstance(data, str) or not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError("a file object must be opened in binary mode")
        return None, bytes(data)
    if isinstance(source, (str, os.PathLike)):
        return host_path(source), None
    raise TypeError(f"source must be a path, bytes or a binary file object, not {type(source).__name__}")


class Editor:
    """Staged changes of one container; made by :func:`zelmo.edit` or ``zelmo.open(path, "a")``.

    Each change is checked when it is made and raises :class:`ZelmoError` when refused (a
    name another entry has: code 210; no plain 8.3 name: 205; a missing entry: 204, also a
    ``KeyError``; the 1000th entry: 206; 2 GiB or more: 207); a refused change changes
    nothing. :meth:`commit` writes them all as one new container that takes the old one's
    place only when it is complete and on the disk; until then, and after a failed or
    cancelled commit, the old container is as it was. An editor that goes away without a
    commit (or :meth:`discard`) changes nothing.

    ``len()``, iteration, ``in`` and ``[name]`` see the entries as the commit writes them
    (:class:`Entry`, numbered from 1 in their new order). A name is found as the reader finds
    it: exactly, then ignoring case. A source is bytes (the entry's bytes), a
    binary file object (read at once) or a path (``str`` or ``os.PathLike``: a host file,
    read at the commit).
    """

    def __init__(self, path: StrPath, *, create: bool = False) -> None:
        self._handle: int | None = None
        raw = host_path(path)
        self.path = os.fsdecode(raw)
        """The path the container was opened by."""
        self._status = Status()
        handle = ctypes.c_void_p()
        mode = EDIT_CREATE if create else EDIT_EXISTING
        self._status.check(lib.zelmo_edit_open(raw, mode, ctypes.byref(handle), self._status.handle))
        self._handle = handle.value
        self._committed = False

    # -- what the commit writes --

    def _open_handle(self) -> int:
        if self._handle is None:
            raise ValueError("editor already committed or discarded")
        return self._handle

    @property
    def form(self) -> Form:
        """:class:`Form` the commit writes."""
        return Form(lib.zelmo_edit_form(self._open_handle()))

    @property
    def key(self) -> int:
        """The key byte of the KEY form (0 for the plain form)."""
        return int(lib.zelmo_edit_key(self._open_handle()))

    @property
    def name(self) -> str:
        """The name the main header stores, read as code page 437."""
        buffer = ctypes.create_string_buffer(37)
        lib.zelmo_edit_name(self._open_handle(), L.NAMES_UTF8, buffer, len(buffer))
        return buffer.value.decode("utf-8")

    def entries(self) -> list[Entry]:
        """Every entry as the commit writes it, in its order."""
        handle = self._open_handle()
        info = L.EntryInfo()
        lib.zelmo_entry_info_init(ctypes.byref(info))
        out = []
        for number in range(1, lib.zelmo_edit_entry_count(handle) + 1):
            self._status.check(lib.zelmo_edit_entry(handle, number, ctypes.byref(info), self._status.handle))
            out.append(Entry(info.number, info.name_utf8.decode("utf-8"), info.size, info.offset, info.name))
        return out

    def __len__(self) -> int:
        return int(lib.zelmo_edit_entry_count(self._open_handle()))

    def __iter__(self) -> Iterator[Entry]:
        return iter(self.entries())

    def _number(self, item: NameOrEntry) -> int:
        """The number of the staged entry item names, or the library's refusal."""
        if isinstance(item, Entry):
            if item not in self.entries():
                raise ValueError(f"{item.name} is no entry of {self.path}")
            return item.number
        number = ctypes.c_size_t()
        self._status.check(
            lib.zelmo_edit_find(self._open_handle(), _stored_name(item), L.NAMES_UTF8, ctypes.byref(number),
                                self._status.handle)
        )
        return number.value

    def __contains__(self, item: object) -> bool:
        if not isinstance(item, (str, bytes, bytearray, Entry)):
            return False
        number = ctypes.c_size_t()
        if isinstance(item, Entry):
            return item in self.entries()
        try:
            raw = _stored_name(item)
        except ValueError:
            return False
        return lib.zelmo_edit_find(self._open_handle(), raw, L.NAMES_UTF8, ctypes.byref(number), None) == 0

    def __getitem__(self, item: str | bytes) -> Entry:
        """The staged entry found under item; EntryNotFoundError (a KeyError) when there is none."""
        return self.entries()[self._number(item) - 1]

    # -- changes --

    def add(self, name: str | bytes | StrPath, source: Source | None = None, *, replace: bool = False) -> Entry:
        """Adds an entry after the last, and answers it.

        ``add(path)`` adds a host file under its own name in the DOS upper case (ü as Ü), as
        ``zelmo pack`` stores it; ``add(name, source)`` stores source under name (a ``str`` converted
        to code page 437, ``bytes`` taken as its bytes) exactly as given. A name another
        entry has is refused, unless ``replace=True``: then that entry gets the new bytes in
        its place.
        """
        if source is None:
            # The library stores a host file given no name under its own, by the one rule of
            # the writer; its base name finds an entry of that name, as lookups ignore case.
            source, name = name, os.path.basename(os.fsdecode(name))  # type: ignore[arg-type]
            raw = b""
        else:
            raw = _stored_name(name)  # type: ignore[arg-type]
        host, data = _content(source)
        handle = self._open_handle()
        if replace and name in self:
            return self._replace(self._number(name), host, data)  # type: ignore[arg-type]
        if host is not None:
            code = lib.zelmo_edit_add(handle, raw, L.NAMES_UTF8, host, self._status.handle)
        else:
            code = lib.zelmo_edit_add_bytes(handle, raw, L.NAMES_UTF8, data, len(data), self._status.handle)
        self._status.check(code)
        return self.entries()[-1]

    def replace(self, item: NameOrEntry, source: Source) -> Entry:
        """Gives the entry item names (a name or an :class:`Entry`) new bytes; it keeps its
        place and name. Answers it as it is now."""
        host, data = _content(source)
        return self._replace(self._number(item), host, data)

    def _replace(self, number: int, host: bytes | None, data: bytes | None) -> Entry:
        handle = self._open_handle()
        if host is not None:
            code = lib.zelmo_edit_replace_at(handle, number, host, self._status.handle)
        else:
            assert data is not None
            code = lib.zelmo_edit_replace_bytes_at(handle, number, data, len(data), self._status.handle)
        self._status.check(code)
        return self.entries()[number - 1]

    def remove(self, item: NameOrEntry) -> None:
        """Removes the entry item names; the ones behind it move up a number."""
        number = self._number(item)
        self._status.check(lib.zelmo_edit_remove_at(self._open_handle(), number, self._status.handle))

    def rename(self, item: NameOrEntry, new_name: str | bytes) -> Entry:
        """Gives the entry item names the name new_name (stored as given); it keeps its place
        and bytes. Answers it as it is now."""
        number = self._number(item)
        raw = _stored_name(new_name)
        self._status.check(
            lib.zelmo_edit_rename_at(self._open_handle(), number, raw, L.NAMES_UTF8, self._status.handle)
        )
        return self.entries()[number - 1]

    def set_name(self, name: str | bytes) -> None:
        """The name the main header stores (a plain 8.3 name)."""
        self._status.check(
            lib.zelmo_edit_set_name(self._open_handle(), _stored_name(name), L.NAMES_UTF8, self._status.handle)
        )

    def set_form(self, form: Form, key: int | None = None) -> None:
        """The form to write: :attr:`Form.PLAIN`, or :attr:`Form.KEY` with key (0-255; the
        library's default key byte when None)."""
        if not isinstance(form, Form):
            raise TypeError("form must be zelmo.Form")
        if form is Form.PLAIN:
            if key is not None:
                raise ValueError("key is for the KEY form only")
            key = 0
        elif key is None:
            key = int(lib.zelmo_default_key())
        elif isinstance(key, bool) or not isinstance(key, int):
            raise TypeError("key must be int")
        elif not 0 <= key <= 255:
            raise ValueError("key must be 0 to 255")
        self._status.check(lib.zelmo_edit_set_form(self._open_handle(), form.value, key, self._status.handle))

    # zipfile's names for the same.
    def write(self, filename: StrPath, arcname: str | bytes | None = None) -> Entry:
        """Adds the host file filename, under arcname or its own name (as :meth:`add`)."""
        if arcname is None:
            return self.add(filename)
        return self.add(arcname, os.fsdecode(filename))

    def writestr(self, arcname: str | bytes, data: bytes | str) -> Entry:
        """Adds data (a ``str`` in UTF-8, as zipfile writes it) under arcname."""
        return self.add(arcname, data.encode("utf-8") if isinstance(data, str) else data)

    def namelist(self) -> list[str]:
        """The names of the entries, in their order."""
        return [entry.name for entry in self.entries()]

    # -- the end --

    @property
    def closed(self) -> bool:
        """True once committed or discarded."""
        return self._handle is None

    def commit(self, progress: Progress | None = None) -> None:
        """Writes the changes as one new container in the old one's place.

        ``progress(written, total)`` is told after each block (bytes without the key header);
        an exception it raises, and Ctrl-C (SIGINT, in the main thread), stop the commit,
        leave the old container as it was, and are raised again. Any failure raises
        :class:`ZelmoError` and leaves the old container and the staged changes (a commit may
        be tried again). After a commit the editor is closed.
        """
        import signal  # here: the package's import stays as small as it can be

        handle = self._open_handle()
        raised: list[BaseException] = []
        interrupted: list[int] = []

        def told(_context: object, written: int, total: int) -> int:
            if interrupted:
                return 1
            try:
                if progress is not None:
                    progress(written, total)
            except BaseException as error:  # raised again once the library has returned
                raised.append(error)
                return 1
            return 0

        # Ctrl-C is noted, not raised inside the callback, where it could come before the
        # callback catches anything; the commit stops at its next block, then it is raised.
        previous = None
        if threading.current_thread() is threading.main_thread():
            current = signal.getsignal(signal.SIGINT)
            if current not in (signal.SIG_IGN, None):
                previous = signal.signal(signal.SIGINT, lambda number, _frame: interrupted.append(number))
        callback = COMMIT_PROGRESS(told)
        try:
            code = lib.zelmo_edit_commit(handle, callback, None, self._status.handle)
        finally:
            if previous is not None:
                signal.signal(signal.SIGINT, previous)
        if code == 0:
            self._committed = True
            self._release()
        if interrupted:
            # As the handler that was set would have answered it: KeyboardInterrupt as a rule.
            if previous is signal.SIG_DFL:
                os.kill(os.getpid(), signal.SIGINT)
            elif callable(previous):
                previous(signal.SIGINT, None)
        if raised:
            raise raised[0]
        self._status.check(code)

    def discard(self) -> None:
        """Forgets every staged change; the container stays as it was. A second call does nothing."""
        self._release()

    def close(self) -> None:
        """Commits, as zipfile's close writes; nothing when already committed or discarded."""
        if self._handle is not None:
            self.commit()

    def _release(self) -> None:
        handle, self._handle = self._handle, None
        if handle is not None:
            lib.zelmo_edit_discard(handle)

    def __enter__(self) -> Editor:
        return self

    def __exit__(self, kind: object, *rest: object) -> None:
        if kind is None:
            self.close()
        else:
            self.discard()

    def __del__(self) -> None:
        if getattr(self, "_handle", None) is not None:
            self._release()

    def __repr__(self) -> str:
        if self.closed:
            return f"<zelmo.Editor {self.path!r} {'geschrieben' if self._committed else 'verworfen'}>"
        return f"<zelmo.Editor {self.path!r} {self.form.name} {len(self)} Dateien>"


def edit(path: StrPath, *, create: bool = False) -> Editor:
    """An :class:`Editor` of the container at path, for ``with``: leaving the block commits the
    changes, an exception discards them (and goes on). ``create=True`` starts an empty
    container (KEY form, the file's own name) where none is."""
    return Editor(path, create=create)
