"""Finding libzelmo and declaring the C calls the package makes."""

from __future__ import annotations

import ctypes
import os

# The major version whose calls the package makes.
SONAME = "libzelmo.so.1"

NAMES_CP437 = 0
NAMES_UTF8 = 1
FORM_PLAIN = 0
FORM_KEY = 1


class EntryInfo(ctypes.Structure):
    _fields_ = [
        ("struct_size", ctypes.c_size_t),
        ("number", ctypes.c_uint16),
        ("name", ctypes.c_char * 13),
        ("size", ctypes.c_uint32),
        ("offset", ctypes.c_uint32),
        ("name_utf8", ctypes.c_char * 37),
    ]


class PackItem(ctypes.Structure):
    _fields_ = [("stored_name", ctypes.c_char_p), ("host_file", ctypes.c_char_p)]


PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_uint64, ctypes.c_uint64)


class WriteOptions(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("form", ctypes.c_int),
        ("key", ctypes.c_uint8),
        ("names", ctypes.c_int),
        ("container_name", ctypes.c_char_p),
        ("progress", PROGRESS),
        ("progress_context", ctypes.c_void_p),
    ]


def _candidates() -> list[str]:
    """Where the library is looked for, in this order."""
    found = []
    explicit = os.environ.get("ZELMO_LIBRARY")
    if explicit:
        found.append(explicit)
    try:
        # Written by the install step: the library's folder, relative to this package.
        from . import _installed  # type: ignore[attr-defined]

        if _installed.LIBDIR is not None:
            here = os.path.dirname(os.path.realpath(__file__))
            found.append(os.path.join(here, _installed.LIBDIR, SONAME))
    except ImportError:
        pass
    found.append(SONAME)  # the system's search path
    return found


def _load() -> ctypes.CDLL:
    errors = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            errors.append(f"{candidate}: {error}")
    raise ImportError(f"{SONAME} not found: " + "; ".join(errors))


lib = _load()

_P = ctypes.c_void_p
_S = ctypes.c_size_t
_C = ctypes.c_char_p
_I = ctypes.c_int

for _name, _restype, _argtypes in [
    ("zelmo_version", ctypes.c_ulong, []),
    ("zelmo_status_new", _P, []),
    ("zelmo_status_free", None, [_P]),
    ("zelmo_status_code", _I, [_P]),
    ("zelmo_status_errno", _I, [_P]),
    ("zelmo_status_subject", _C, [_P]),
    ("zelmo_message", _S, [_P, ctypes.c_char_p, _S]),
    ("zelmo_open", _I, [_C, ctypes.POINTER(_P), _P]),
    ("zelmo_close", None, [_P]),
    ("zelmo_form", _I, [_P]),
    ("zelmo_name", _S, [_P, _I, ctypes.c_char_p, _S]),
    ("zelmo_entry_count", _S, [_P]),
    ("zelmo_entry_info_init", None, [ctypes.POINTER(EntryInfo)]),
    ("zelmo_entry", _I, [_P, _S, ctypes.POINTER(EntryInfo), _P]),
    ("zelmo_find", _I, [_P, _C, _I, ctypes.POINTER(_S), _P]),
    ("zelmo_open_entry", _I, [_P, _C, _I, ctypes.POINTER(_P), _P]),
    ("zelmo_open_entry_at", _I, [_P, _S, ctypes.POINTER(_P), _P]),
    ("zelmo_reader_close", None, [_P]),
    ("zelmo_reader_read", _I, [_P, _P, _S, ctypes.POINTER(_S), _P]),
    ("zelmo_reader_seek", _I, [_P, ctypes.c_uint64, _P]),
    ("zelmo_reader_tell", ctypes.c_uint64, [_P]),
    ("zelmo_reader_size", ctypes.c_uint64, [_P]),
    ("zelmo_default_key", ctypes.c_uint8, []),
    ("zelmo_write_options_init", None, [ctypes.POINTER(WriteOptions)]),
    (
        "zelmo_write_with",
        _I,
        [_C, ctypes.POINTER(PackItem), _S, ctypes.POINTER(WriteOptions), _P],
    ),
]:
    _function = getattr(lib, _name)
    _function.restype = _restype
    _function.argtypes = _argtypes
