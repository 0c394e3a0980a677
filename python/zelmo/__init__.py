"""Containers (.DAT) of the zelmo library from Python.

Reading::

    import zelmo
    with zelmo.open("GOLD.DAT") as container:
        print(container.form, container.name, len(container))
        for entry in container:
            print(entry.number, entry.name, entry.size, entry.offset)
        text = container.read("sub01.txt")          # bytes; names as the reader finds them
        with container.open_entry("BILD.BIN") as f:  # a binary file object
            f.seek(-4, 2)
            tail = f.read()
        container.extractall("aus")                  # as zelmo extract writes them

As zipfile's, ``namelist()``, ``infolist()`` and ``getinfo(name)`` list and find entries
(an :class:`Entry` also answers ``filename`` and ``file_size``), and ``extract()`` and
``extractall()`` write them out; only a stored name that is a plain 8.3 name becomes a file,
so nothing leaves the target folder.

Writing::

    zelmo.write("NEU.DAT", ["texte/sub01.txt", ("BILD.BIN", "bilder/b.bin")], plain=True)

Names are ``str`` read from or converted to code page 437 (``bytes`` are taken as code
page 437 bytes). Failures raise :class:`ZelmoError` with the library's number (``code``), the
system's ``errno`` and the ``subject`` it concerns; its ``str()`` is the library's German
message. One caused by the system is also the matching built-in exception
(``FileNotFoundError``, ``PermissionError``, ...); a name that is not in a container is also a
``KeyError``.

Changing::

    with zelmo.edit("GOLD.DAT") as e:             # committed on leaving, discarded on an exception
        e.add("texte/neu.txt")                     # stored as NEU.TXT, after the last entry
        e.replace("SUB01.TXT", b"neuer Inhalt")   # bytes, a binary file object or a path
        e.rename("BILD.BIN", "FOTO.BIN")
        e.remove("SUB02.TXT")

``zelmo.open(path, "a")`` gives the same :class:`Editor` (``write``, ``writestr``, ``close``
commits), starting an empty container where none is.

``python3 -m zelmo list X.DAT`` lists a container as ``zelmo list`` does.

The package runs on libzelmo.so.1: the one of its installation, or the one the environment
variable ZELMO_LIBRARY names, else the system's.
"""

from __future__ import annotations

from ._container import Container, Entry, EntryIO, Form, StrPath
from ._editor import Editor, edit
from ._errors import (
    EntryNotFoundError,
    ZelmoError,
    ZelmoFileNotFoundError,
    ZelmoIsADirectoryError,
    ZelmoNotADirectoryError,
    ZelmoOSError,
    ZelmoPermissionError,
)
from ._library import lib as _lib
from ._writer import write

__all__ = [
    "Container",
    "Editor",
    "Entry",
    "EntryIO",
    "EntryNotFoundError",
    "Form",
    "ZelmoError",
    "ZelmoFileNotFoundError",
    "ZelmoIsADirectoryError",
    "ZelmoNotADirectoryError",
    "ZelmoOSError",
    "ZelmoPermissionError",
    "__version__",
    "default_key",
    "edit",
    "library_version",
    "open",
    "write",
]


def open(path: StrPath, mode: str = "r") -> Container | Editor:  # noqa: A001 - as zipfile's
    """Opens the container at path; usable in ``with``.

    Mode ``"r"`` reads it (a :class:`Container`, checked in full); mode ``"a"`` changes it (an
    :class:`Editor`, as :func:`edit` gives, but starting an empty container where none is,
    as zipfile does). Raises :class:`ZelmoError` when it cannot be read or is not an intact
    container.
    """
    if mode == "r":
        return Container(path)
    if mode == "a":
        return Editor(path, create=True)
    raise ValueError(f"mode must be 'r' or 'a', not {mode!r}")


def default_key() -> int:
    """The key byte :func:`write` encrypts with when none is given."""
    return int(_lib.zelmo_default_key())


def library_version() -> str:
    """The version of the libzelmo the package runs on, as "major.minor.patch"."""
    number = int(_lib.zelmo_version())
    return f"{number // 10000}.{number // 100 % 100}.{number % 100}"


__version__ = library_version()
"""The version of the libzelmo the package runs on (the package is part of it)."""
