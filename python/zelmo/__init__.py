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

``python3 -m zelmo list X.DAT`` lists a container as ``zelmo list`` does.

The package runs on libzelmo.so.1: the one of its installation, or the one the environment
variable ZELMO_LIBRARY names, else the system's.
"""

from __future__ import annotations

from ._container import Container, Entry, EntryIO, Form, StrPath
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
    "library_version",
    "open",
    "write",
]


def open(path: StrPath) -> Container:  # noqa: A001 - the module's own open, as zipfile's
    """Opens and checks the container at path; usable in ``with``.

    Raises :class:`ZelmoError` when it cannot be read or is not an intact container.
    """
    return Container(path)


def default_key() -> int:
    """The key byte :func:`write` encrypts with when none is given."""
    return int(_lib.zelmo_default_key())


def library_version() -> str:
    """The version of the libzelmo the package runs on, as "major.minor.patch"."""
    number = int(_lib.zelmo_version())
    return f"{number // 10000}.{number // 100 % 100}.{number % 100}"


__version__ = library_version()
"""The version of the libzelmo the package runs on (the package is part of it)."""
