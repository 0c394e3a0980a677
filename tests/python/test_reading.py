"""Reading: the golden containers and containers `zelmo pack` made, entry by entry and as
file objects."""

from __future__ import annotations

import io
import pickle
import random
import subprocess
import sys
import unittest

import zelmo
from support import GOLDEN, GOLDEN_FILES, SOURCES, ScratchCase, listing


class GoldenContainers(unittest.TestCase):
    def test_directory_and_bytes_in_both_forms(self) -> None:
        for form, path in GOLDEN.items():
            with self.subTest(form=form), zelmo.open(path) as c:
                self.assertIs(c.form, zelmo.Form.KEY if form == "key" else zelmo.Form.PLAIN)
                self.assertEqual(c.name, "GOLD.DAT")
                self.assertEqual(c.raw_name, b"GOLD.DAT")
                self.assertEqual(len(c), 3)
                self.assertEqual(
                    [(e.number, e.name, e.size, e.offset) for e in c], listing(path)
                )
                for entry, name in zip(c, GOLDEN_FILES):
                    self.assertEqual(entry.name, name)
                    data = (SOURCES / name).read_bytes()
                    self.assertEqual(c.read(name), data)
                    self.assertEqual(c.read(entry), data)
                    self.assertEqual(entry.size, len(data))
                    self.assertIs(c.entry(entry.number), entry)

    def test_lookup_is_exact_then_ignores_the_case_of_a_to_z(self) -> None:
        with zelmo.open(GOLDEN["key"]) as c:
            for name in ["SUB01.TXT", "sub01.txt", "Sub01.Txt", b"sub01.txt"]:
                with self.subTest(name=name):
                    self.assertIn(name, c)
                    self.assertEqual(c[name].number, 1)
            for name in ["SUB01", "SUB01.TXT ", "", "PREIS€.TXT", "A\0B", 7]:
                with self.subTest(name=name):
                    self.assertNotIn(name, c)
            with self.assertRaises(KeyError):
                c["NICHDA.TXT"]
            for number in (0, 4, -1):
                with self.assertRaises(IndexError):
                    c.entry(number)

    def test_closed_container(self) -> None:
        c = zelmo.open(GOLDEN["plain"])
        c.close()
        c.close()
        self.assertTrue(c.closed)
        self.assertEqual(len(c), 3)  # the directory was read at the start
        with self.assertRaises(ValueError):
            c.read("SUB01.TXT")
        with self.assertRaises(ValueError):
            c.open_entry("SUB01.TXT")


class EntryFiles(unittest.TestCase):
    """The file object against what open(..., 'rb') does with the same bytes."""

    def setUp(self) -> None:
        self.container = zelmo.open(GOLDEN["key"])
        self.addCleanup(self.container.close)
        self.text = (SOURCES / "SUB01.TXT").read_bytes()
        self.binary = (SOURCES / "BILD.BIN").read_bytes()

    def test_seek_tell_and_read_as_a_file_does(self) -> None:
        for buffering in (-1, 0):
            with self.subTest(buffering=buffering):
                with self.container.open_entry("bild.bin", buffering=buffering) as f, open(
                    SOURCES / "BILD.BIN", "rb", buffering=buffering
                ) as plain:
                    steps = [
                        (0, io.SEEK_END, 5),
                        (-4, io.SEEK_END, 10),
                        (3, io.SEEK_SET, 4),
                        (2, io.SEEK_CUR, 100),
                        (20, io.SEEK_SET, 3),  # past the end: nothing to read
                        (-14, io.SEEK_END, -1),
                    ]
                    for offset, whence, count in steps:
                        self.assertEqual(f.seek(offset, whence), plain.seek(offset, whence))
                        self.assertEqual(f.tell(), plain.tell())
                        self.assertEqual(f.read(count), plain.read(count))
                        self.assertEqual(f.tell(), plain.tell())
                    self.assertTrue(f.seekable() and f.readable())
                    self.assertFalse(f.writable())
                    with self.assertRaises(OSError):
                        f.seek(-1)
                    with self.assertRaises(ValueError):
                        f.seek(0, 3)

    def test_read_past_the_end_and_readinto(self) -> None:
        f = self.container.open_entry("BILD.BIN", buffering=0)
        self.assertIsInstance(f, io.RawIOBase)
        buffer = bytearray(10)
        self.assertEqual(f.readinto(buffer), 10)
        self.assertEqual(bytes(buffer), self.binary[:10])
        view = memoryview(bytearray(8))
        self.assertEqual(f.readinto(view), 4)
        self.assertEqual(view[:4].tobytes(), self.binary[10:])
        self.assertEqual(f.readinto(buffer), 0)
        self.assertEqual(f.read(), b"")
        self.assertEqual(f.read(5), b"")
        f.seek(0)
        self.assertEqual(f.readall(), self.binary)
        f.close()
        self.assertTrue(f.closed)
        with self.assertRaises(ValueError):
            f.read()

    def test_lines(self) -> None:
        with self.container.open_entry("SUB01.TXT") as f:
            self.assertEqual(list(f), self.text.splitlines(keepends=True))
        with self.container.open_entry("SUB01.TXT") as f:
            first = f.readline()
            self.assertEqual(first, self.text.splitlines(keepends=True)[0])
            self.assertEqual(f.read(), self.text[len(first) :])
        with self.container.open_entry("SUB01.TXT") as f:
            wrapped = io.TextIOWrapper(f, encoding="cp437", newline="")
            self.assertEqual(wrapped.read(), self.text.decode("cp437"))

    def test_several_at_once_and_after_the_container_closed(self) -> None:
        a = self.container.open_entry("SUB01.TXT")
        b = self.container.open_entry("BILD.BIN")
        c = self.container.open_entry("SUB01.TXT")
        self.container.close()
        self.assertEqual(a.read(5), self.text[:5])
        self.assertEqual(b.read(3), self.binary[:3])
        self.assertEqual(c.read(), self.text)
        self.assertEqual(a.read(), self.text[5:])
        self.assertEqual(b.read(), self.binary[3:])
        for f in (a, b, c):
            f.close()

    def test_empty_entry(self) -> None:
        with self.container.open_entry("SUB02.TXT") as f:
            self.assertEqual(f.read(), b"")
            self.assertEqual(f.seek(0, io.SEEK_END), 0)
        self.assertEqual(self.container.read("SUB02.TXT"), b"")


class PackedByTheTool(ScratchCase):
    def test_every_entry_of_a_packed_container(self) -> None:
        rng = random.Random(25)
        files = [
            self.put("texte/brief.txt", b"Hallo\r\nWelt\r\n"),
            self.put("leer.bin", b""),
            self.put("gross.bin", rng.randbytes(3 * 1024 * 1024 + 17)),
            self.put("grüße.txt", "Grüße aus Köln\n".encode("cp437")),
        ]
        for plain in (False, True):
            with self.subTest(plain=plain):
                path = self.packed("plain/ALLE.DAT" if plain else "ALLE.DAT", *files, plain=plain)
                with zelmo.open(path) as c:
                    self.assertEqual(c.name, "ALLE.DAT")
                    self.assertEqual([(e.number, e.name, e.size, e.offset) for e in c], listing(path))
                    for entry, source in zip(c, files):
                        data = source.read_bytes()
                        self.assertEqual(c.read(entry), data)
                        with c.open_entry(entry) as f:
                            chunks = iter(lambda: f.read(65536), b"")
                            self.assertEqual(b"".join(chunks), data)

    def test_umlaut_name(self) -> None:
        source = self.put("grüße.txt", b"ae oe ue ss\n")
        path = self.packed("GRUSS.DAT", source)
        with zelmo.open(path) as c:
            entry = c.entry(1)
            # Packing upper-cases ü to Ü as the editor does; ß has no capital and stays.
            self.assertEqual(entry.name, "GRÜßE.TXT")
            self.assertEqual(entry.raw_name, b"GR\x9a\xe1E.TXT")
            for name in ["GRÜßE.TXT", "grüße.txt", "GRüßE.TXT", b"gr\x81\xe1e.txt"]:
                self.assertEqual(c.read(name), b"ae oe ue ss\n", name)
            self.assertNotIn("GRÜSSE.TXT", c)


class ImportCost(unittest.TestCase):
    def test_import_pulls_in_no_heavy_modules(self) -> None:
        # These cost more than the whole package's start; a fresh interpreter without site
        # shows what importing zelmo alone loads.
        heavy = ["ast", "dataclasses", "inspect", "pathlib", "typing"]
        code = f"import sys, zelmo; print([m for m in {heavy!r} if m in sys.modules])"
        done = subprocess.run([sys.executable, "-S", "-c", code], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.strip(), "[]")

    def test_entries_are_immutable_values(self) -> None:
        with zelmo.open(GOLDEN["plain"]) as c:
            entry = c.entry(1)
            copy = zelmo.Entry(entry.number, entry.name, entry.size, entry.offset, entry.raw_name)
        self.assertEqual(copy, entry)
        self.assertEqual(hash(copy), hash(entry))
        self.assertEqual(pickle.loads(pickle.dumps(entry)), entry)
        self.assertNotEqual(entry, zelmo.Entry(entry.number, entry.name, entry.size + 1, entry.offset, entry.raw_name))
        self.assertEqual(repr(entry), f"Entry(number=1, name={entry.name!r}, size={entry.size}, "
                         f"offset={entry.offset}, raw_name={entry.raw_name!r})")
        with self.assertRaises(AttributeError):
            entry.size = 0  # type: ignore[misc]


if __name__ == "__main__":
    unittest.main()
