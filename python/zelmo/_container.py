"""Reading containers: Container, Entry and the binary file object of an entry."""

from __future__ import annotations

import ctypes
import enum
import io
import os

from . import _extract
from . import _library as L
from ._errors import ENTRY_NOT_FOUND, Status, ZelmoError, _make, thread_status
from ._library import lib

# typing, dataclasses and their imports cost more than the rest of the package's start;
# the names below serve type checkers only, and the aliases are built from builtins.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Iterable, Iterator

StrPath = str | bytes | os.PathLike[str] | os.PathLike[bytes]


class Form(enum.Enum):
    """The two forms of a container."""

    PLAIN = L.FORM_PLAIN
    """Stored as it is."""
    KEY = L.FORM_KEY
    """Behind a key header, every byte XORed with the key byte."""


class Entry:
    """One packed file, as the container's directory lists it.

    ``number`` counts from 1 in the container's order, ``name`` is the stored name read as
    code page 437, ``raw_name`` its bytes, ``size`` the packed file's size in bytes and
    ``offset`` the place of its header in the plain container. Entries are immutable and
    compare equal when all five are.
    """

    __slots__ = ("number", "name", "size", "offset", "raw_name")
    __match_args__ = __slots__

    number: int
    name: str
    size: int
    offset: int
    raw_name: bytes

    def __init__(self, number: int, name: str, size: int, offset: int, raw_name: bytes) -> None:
        for field, value in zip(self.__slots__, (number, name, size, offset, raw_name)):
            object.__setattr__(self, field, value)

    def _fields(self) -> tuple[int, str, int, int, bytes]:
        return (self.number, self.name, self.size, self.offset, self.raw_name)

    def __setattr__(self, field: str, value: object) -> None:
        raise AttributeError(f"cannot assign to field {field!r}")

    def __delattr__(self, field: str) -> None:
        raise AttributeError(f"cannot delete field {field!r}")

    def __eq__(self, other: object) -> bool:
        if other.__class__ is not self.__class__:
            return NotImplemented
        return self._fields() == other._fields()  # type: ignore[attr-defined]

    def __hash__(self) -> int:
        return hash(self._fields())

    def __repr__(self) -> str:
        shown = ", ".join(f"{field}={getattr(self, field)!r}" for field in self.__slots__)
        return f"{self.__class__.__qualname__}({shown})"

    def __reduce__(self) -> tuple[type[Entry], tuple[int, str, int, int, bytes]]:
        return (self.__class__, self._fields())

    # The names zipfile's ZipInfo gives the same facts, for code written against it.
    @property
    def filename(self) -> str:
        """The stored name, as :attr:`name` (zipfile's ``ZipInfo.filename``)."""
        return self.name

    @property
    def file_size(self) -> int:
        """The size in bytes, as :attr:`size` (zipfile's ``ZipInfo.file_size``)."""
        return self.size


NameOrEntry = str | bytes | Entry


def _refusal(entry: Entry) -> str:
    return f"entry {entry.number}: stored name {entry.name!r} is not a plain 8.3 name; not written"


def host_path(path: StrPath) -> bytes:
    """A path as the system spells it, refused when it holds a NUL."""
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise ValueError("embedded null byte")
    return raw


def _name_argument(name: str | bytes) -> tuple[bytes, int]:
    """A name as the library takes it: str in UTF-8, bytes as code page 437."""
    if isinstance(name, str):
        raw, names = name.encode("utf-8", "surrogatepass"), L.NAMES_UTF8
    elif isinstance(name, (bytes, bytearray)):
        raw, names = bytes(name), L.NAMES_CP437
    else:
        raise TypeError(f"name must be str, bytes or Entry, not {type(name).__name__}")
    if b"\0" in raw:
        raise ValueError("embedded null character")
    return raw, names


class Container:
    """An open container; made by :func:`zelmo.open`.

    ``len()`` counts its entries, iteration yields them in order, ``name in container`` and
    ``container[name]`` look a name up as the library does: exactly, then ignoring the case
    of a-z and of the accented letters code page 437 holds in both cases, so ``"grüße.txt"``
    finds ``GRÜßE.TXT`` (a ``str`` is the name in Unicode, ``bytes`` its code page 437 bytes).
    Entries opened with :meth:`open_entry` stay readable after the container is closed.
    """

    def __init__(self, path: StrPath) -> None:
        self._handle: int | None = None
        raw = host_path(path)
        self.path = os.fsdecode(raw)
        """The path the container was opened by."""
        status = Status()
        handle = ctypes.c_void_p()
        status.check(lib.zelmo_open(raw, ctypes.byref(handle), status.handle))
        self._handle = handle.value
        self.form = Form(lib.zelmo_form(self._handle))
        """:class:`Form` of the container."""
        self.name = self._stored_name(L.NAMES_UTF8).decode("utf-8")
        """The name its main header stores, read as code page 437."""
        self.raw_name = self._stored_name(L.NAMES_CP437)
        """That name's bytes."""
        self._entries = self._read_directory()

    def _read_directory(self) -> list[Entry]:
        info = L.EntryInfo()
        ref = ctypes.byref(info)
        lib.zelmo_entry_info_init(ref)
        entry_at = lib.zelmo_entry
        entries = []
        for number in range(1, lib.zelmo_entry_count(self._handle) + 1):
            if entry_at(self._handle, number, ref, None) != 0:
                # Numbers within the count always answer; ask again to learn why not.
                status = Status()
                status.check(entry_at(self._handle, number, ref, status.handle))
            entries.append(Entry(info.number, info.name_utf8.decode("utf-8"), info.size, info.offset, info.name))
        return entries

    def _stored_name(self, names: int) -> bytes:
        buffer = ctypes.create_string_buffer(37)
        lib.zelmo_name(self._handle, names, buffer, len(buffer))
        return buffer.value

    @property
    def closed(self) -> bool:
        """True once :meth:`close` was called."""
        return self._handle is None

    def close(self) -> None:
        """Closes the container; entries opened from it stay readable. A second call does nothing."""
        handle, self._handle = self._handle, None
        if handle is not None:
            lib.zelmo_close(handle)

    def __enter__(self) -> Container:
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None) is not None:
            self.close()

    def __repr__(self) -> str:
        count = len(self._entries)
        state = "closed" if self.closed else f"{count} {'entry' if count == 1 else 'entries'}"
        return f"<zelmo.Container {self.path!r} {self.form.name} {state}>"

    def _open_handle(self) -> int:
        if self._handle is None:
            raise ValueError("I/O operation on closed container")
        return self._handle

    def __len__(self) -> int:
        return len(self._entries)

    def __iter__(self) -> Iterator[Entry]:
        return iter(self._entries)

    def entries(self) -> list[Entry]:
        """Every entry in the container's order."""
        return list(self._entries)

    def namelist(self) -> list[str]:
        """Every entry's name in the container's order, as zipfile's ``namelist()``; a name
        two entries share stands twice."""
        return [entry.name for entry in self._entries]

    def infolist(self) -> list[Entry]:
        """Every :class:`Entry` in the container's order, as zipfile's ``infolist()``."""
        return list(self._entries)

    def getinfo(self, name: str | bytes) -> Entry:
        """The :class:`Entry` found under name, as ``container[name]`` finds it;
        EntryNotFoundError (a KeyError) when there is none."""
        if isinstance(name, Entry):
            raise TypeError("name must be str or bytes, not Entry")
        return self._resolve(name)

    def extract(self, member: NameOrEntry, path: StrPath | None = None) -> str:
        """Writes one entry, by name or :class:`Entry`, into the folder path (the current
        one by default, made if missing) under its stored name; answers the file's path.

        As ``zelmo extract`` does, only a stored name that is a plain 8.3 name becomes a file
        (ValueError otherwise), so nothing is written outside the folder; the file is written
        under a temporary name and replaces one of its name only when it is complete.
        """
        entry = self._resolve(member)
        if not _extract.is_extractable(entry.raw_name):
            raise ValueError(_refusal(entry))
        folder = os.getcwd() if path is None else os.fsdecode(host_path(path))
        fd = _extract.open_folder(folder)
        try:
            _extract.write_entry(self, entry, fd)
        finally:
            os.close(fd)
        return os.path.join(folder, entry.name)

    def extractall(self, path: StrPath | None = None, members: Iterable[NameOrEntry] | None = None) -> None:
        """Writes every entry, or those of members (names or entries), as :meth:`extract`
        does, into the folder path.

        As ``zelmo extract`` does, an entry whose stored name is not a plain 8.3 name, and a
        later entry under a name written already, is not written; the others are, and then a
        ValueError names each entry left out. A member the container lacks raises
        EntryNotFoundError before anything is written.
        """
        chosen = self.infolist() if members is None else [self._resolve(m) for m in members]
        folder = os.getcwd() if path is None else os.fsdecode(host_path(path))
        refused = []
        written: set[str] = set()
        done: set[int] = set()
        fd = _extract.open_folder(folder)
        try:
            for entry in chosen:
                if entry.number in done:  # the same entry named twice
                    continue
                done.add(entry.number)
                if not _extract.is_extractable(entry.raw_name):
                    refused.append(_refusal(entry))
                elif entry.name in written:
                    refused.append(f"entry {entry.number}: {entry.name!r} came with an earlier entry; not written")
                else:
                    written.add(entry.name)
                    _extract.write_entry(self, entry, fd)
        finally:
            os.close(fd)
        if refused:
            raise ValueError("; ".join(refused))

    def entry(self, number: int) -> Entry:
        """The entry of that number (from 1); IndexError outside 1..len()."""
        if not isinstance(number, int) or isinstance(number, bool):
            raise TypeError("entry number must be int")
        if not 1 <= number <= len(self._entries):
            raise IndexError(f"entry number {number} outside 1..{len(self._entries)}")
        return self._entries[number - 1]

    def _find(self, name: str | bytes) -> Entry | None:
        raw, names = _name_argument(name)
        number = ctypes.c_size_t()
        code = lib.zelmo_find(self._open_handle(), raw, names, ctypes.byref(number), None)
        return self._entries[number.value - 1] if code == 0 else None

    def _holds(self, entry: Entry) -> bool:
        number = entry.number
        if not 1 <= number <= len(self._entries):
            return False
        held = self._entries[number - 1]
        return held is entry or held == entry

    def __contains__(self, name: object) -> bool:
        if isinstance(name, Entry):
            return self._holds(name)
        if not isinstance(name, (str, bytes, bytearray)):
            return False
        try:
            return self._find(name) is not None
        except ValueError:
            return False

    def __getitem__(self, name: str | bytes) -> Entry:
        """The entry found under name; EntryNotFoundError (a KeyError) when there is none."""
        return self._resolve(name)

    def _resolve(self, item: NameOrEntry) -> Entry:
        if isinstance(item, Entry):
            if not self._holds(item):
                raise ValueError(f"{item.name} is no entry of {self.path}")
            return item
        found = self._find(item)
        if found is not None:
            return found
        # The library says why: the name is not there, or it cannot be a stored name.
        raw, names = _name_argument(item)
        status = Status()
        reader = ctypes.c_void_p()
        code = lib.zelmo_open_entry(self._open_handle(), raw, names, ctypes.byref(reader), status.handle)
        if code == 0:  # pragma: no cover - the directory and the lookup disagree
            lib.zelmo_reader_close(reader)
            raise _make(ENTRY_NOT_FOUND, str(item), str(item), 0)
        raise status.error()

    def open_entry(self, item: NameOrEntry, buffering: int = -1) -> io.BufferedReader | EntryIO:
        """A binary file object over one entry, by name or :class:`Entry`.

        ``read``, ``readinto``, ``seek`` (also from the end), ``tell``, ``readline`` and line
        iteration behave as for a file opened with ``open(..., 'rb')``. ``buffering=0`` gives
        the unbuffered :class:`EntryIO`, else an ``io.BufferedReader`` over it. Several may be
        open at once; each stays readable after the container is closed.
        """
        raw = EntryIO(self, self._resolve(item))
        if buffering == 0:
            return raw
        return io.BufferedReader(raw, buffering if buffering > 1 else io.DEFAULT_BUFFER_SIZE)

    def read(self, item: NameOrEntry) -> bytes:
        """The bytes of one entry, by name or :class:`Entry`."""
        entry = self._resolve(item)
        status = thread_status()
        reader = ctypes.c_void_p()
        status.check(lib.zelmo_open_entry_at(self._open_handle(), entry.number, ctypes.byref(reader), status.handle))
        try:
            # The directory knows the size: one buffer, one call. A bytearray is made without
            # the array type a ctypes buffer of each new size would need.
            data = bytearray(max(entry.size, 1))
            done = ctypes.c_size_t()
            target = ctypes.byref(ctypes.c_char.from_buffer(data))
            status.check(lib.zelmo_reader_read(reader, target, entry.size, ctypes.byref(done), status.handle))
            del target  # lets go of the bytearray's buffer
            return bytes(data) if done.value == entry.size and entry.size else bytes(data[: done.value])
        finally:
            lib.zelmo_reader_close(reader)


class EntryIO(io.RawIOBase):
    """The unbuffered binary file object of one entry (see :meth:`Container.open_entry`)."""

    def __init__(self, container: Container, entry: Entry) -> None:
        super().__init__()
        self._reader: int | None = None
        self.entry = entry
        """The :class:`Entry` it reads."""
        self.name = entry.name
        status = Status()
        reader = ctypes.c_void_p()
        status.check(
            lib.zelmo_open_entry_at(container._open_handle(), entry.number, ctypes.byref(reader), status.handle)
        )
        self._reader = reader.value
        self._size = lib.zelmo_reader_size(self._reader)
        self._position = 0
        self._status = status

    mode = "rb"

    def readable(self) -> bool:
        self._check()
        return True

    def seekable(self) -> bool:
        self._check()
        return True

    def _check(self) -> int:
        if self._reader is None:
            raise ValueError("I/O operation on closed file")
        return self._reader

    def close(self) -> None:
        reader, self._reader = self._reader, None
        if reader is not None:
            lib.zelmo_reader_close(reader)
        super().close()

    def tell(self) -> int:
        self._check()
        return self._position

    def seek(self, offset: int, whence: int = io.SEEK_SET) -> int:
        reader = self._check()
        if whence == io.SEEK_SET:
            position = offset
        elif whence == io.SEEK_CUR:
            position = self._position + offset
        elif whence == io.SEEK_END:
            position = self._size + offset
        else:
            raise ValueError(f"invalid whence ({whence}, should be 0, 1 or 2)")
        if position < 0:
            raise OSError(22, "Invalid argument")
        # Past the end is allowed, as for a file: reads there answer nothing.
        self._status.check(lib.zelmo_reader_seek(reader, min(position, self._size), self._status.handle))
        self._position = position
        return position

    def readinto(self, buffer: "bytearray | memoryview") -> int:  # type: ignore[override]
        reader = self._check()
        view = memoryview(buffer).cast("B")
        count = len(view)
        if count == 0 or self._position >= self._size:
            return 0
        target = (ctypes.c_char * count).from_buffer(view)
        done = ctypes.c_size_t()
        self._status.check(
            lib.zelmo_reader_read(reader, ctypes.addressof(target), count, ctypes.byref(done), self._status.handle)
        )
        self._position += done.value
        return done.value

    def readall(self) -> bytes:
        self._check()
        left = max(self._size - self._position, 0)
        buffer = bytearray(left)
        got = self.readinto(buffer) if left else 0
        while got < left:
            more = self.readinto(memoryview(buffer)[got:])
            if more == 0:
                break
            got += more
        del buffer[got:]
        return bytes(buffer)

    def __repr__(self) -> str:
        return f"<zelmo.EntryIO name={self.name!r} size={self._size}>"
