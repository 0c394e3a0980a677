"""The package's ctypes mirror of the C header: the constants, the structs' sizes, their
members' names, order, offsets and sizes, as a C program built against the header measures
them."""

from __future__ import annotations

import ctypes
import os
import subprocess
import unittest

from zelmo import _errors, _library as L

# The header's structs and their mirrors.
MIRRORS = {
    "zelmo_entry_info": L.EntryInfo,
    "zelmo_pack_item": L.PackItem,
    "zelmo_write_options": L.WriteOptions,
}
# Where the package spells a constant of the header.
CONSTANTS = {
    "ZELMO_FORM_PLAIN": (L, "FORM_PLAIN"),
    "ZELMO_FORM_KEY": (L, "FORM_KEY"),
    "ZELMO_NAMES_CP437": (L, "NAMES_CP437"),
    "ZELMO_NAMES_UTF8": (L, "NAMES_UTF8"),
    "ZELMO_ENTRY_NOT_FOUND": (_errors, "ENTRY_NOT_FOUND"),
    "ZELMO_VERSION_MAJOR": (L, "SONAME"),
}


def measured() -> tuple[dict[str, int], dict[str, int], dict[str, list[tuple[str, int, int]]]]:
    """(constants, struct sizes, members in order) as the C program prints them."""
    out = subprocess.run([os.environ["ZELMO_HEADER_LAYOUT"]], capture_output=True, check=True,
                         text=True).stdout
    constants: dict[str, int] = {}
    sizes: dict[str, int] = {}
    members: dict[str, list[tuple[str, int, int]]] = {}
    for line in out.splitlines():
        kind, *fields = line.split()
        if kind == "constant":
            constants[fields[0]] = int(fields[1])
        elif kind == "struct":
            sizes[fields[0]] = int(fields[1])
        elif kind == "member":
            members.setdefault(fields[0], []).append((fields[1], int(fields[2]), int(fields[3])))
    return constants, sizes, members


class Mirror(unittest.TestCase):
    def setUp(self) -> None:
        self.constants, self.sizes, self.members = measured()

    def test_every_struct_of_the_header_is_mirrored_member_for_member(self) -> None:
        self.assertEqual(sorted(self.sizes), sorted(MIRRORS))
        for name, mirror in MIRRORS.items():
            with self.subTest(struct=name):
                self.assertEqual(ctypes.sizeof(mirror), self.sizes[name])
                got = [(field, getattr(mirror, field).offset, getattr(mirror, field).size)
                       for field, *_ in mirror._fields_]
                self.assertEqual(got, self.members[name])

    def test_constants(self) -> None:
        # Every form and spelling of names the header has, the package has too.
        header = {n for n in self.constants if n.startswith(("ZELMO_FORM_", "ZELMO_NAMES_"))}
        self.assertLessEqual(header, set(CONSTANTS))
        for name, (module, attribute) in CONSTANTS.items():
            with self.subTest(constant=name):
                value = getattr(module, attribute)
                if name == "ZELMO_VERSION_MAJOR":  # the package loads the soname of its major
                    self.assertEqual(value, f"libzelmo.so.{self.constants[name]}")
                else:
                    self.assertEqual(value, self.constants[name])


if __name__ == "__main__":
    unittest.main()
