"""Writing: the golden bytes, the bytes `zelmo pack` writes, and what is read back."""

from __future__ import annotations

import random
import shutil
import unittest

import zelmo
from support import GOLDEN, GOLDEN_FILES, SOURCES, ScratchCase

GOLDEN_ITEMS = [(name, SOURCES / name) for name in GOLDEN_FILES]


class Writing(ScratchCase):
    def test_golden_bytes_in_both_forms(self) -> None:
        for plain in (False, True):
            with self.subTest(plain=plain):
                target = self.folder / ("plain" if plain else "key") / "GOLD.DAT"
                target.parent.mkdir()
                zelmo.write(target, GOLDEN_ITEMS, plain=plain)
                self.assertEqual(target.read_bytes(), GOLDEN["plain" if plain else "key"].read_bytes())

    def test_equal_to_zelmo_pack_and_read_back(self) -> None:
        rng = random.Random(7)
        files = [
            self.put("quelle/brief.txt", b"Brief\r\n" * 50),
            self.put("quelle/leer.dat", b""),
            self.put("quelle/daten.bin", rng.randbytes(2 * 1024 * 1024 + 3)),
            self.put("quelle/grüße.txt", "Grüße".encode("cp437")),
        ]
        for plain in (False, True):
            with self.subTest(plain=plain):
                packed = self.packed(f"{'p' if plain else 'k'}-tool/NEU.DAT", *files, plain=plain)
                target = self.folder / f"{'p' if plain else 'k'}-py" / "NEU.DAT"
                target.parent.mkdir()
                # Bare paths are stored under their own names in upper case, ü as Ü.
                zelmo.write(target, files, plain=plain)
                self.assertEqual(target.read_bytes(), packed.read_bytes())
                with zelmo.open(target) as c:
                    self.assertEqual([e.name for e in c],
                                     ["BRIEF.TXT", "LEER.DAT", "DATEN.BIN", "GRÜßE.TXT"])
                    for entry, source in zip(c, files):
                        self.assertEqual(c.read(entry), source.read_bytes())

    def test_names_of_every_spelling(self) -> None:
        target = self.folder / "NAMEN.DAT"
        sub = SOURCES / "SUB01.TXT"
        zelmo.write(target, [("GRÜßE.TXT", sub), (b"\x8eRGER.TXT", sub), ("Klein.txt", str(sub))],
                    name="ÄNDERN.DAT", plain=True)
        with zelmo.open(target) as c:
            self.assertEqual(c.name, "ÄNDERN.DAT")
            self.assertEqual(c.raw_name, b"\x8eNDERN.DAT")
            # Names given are stored as they are: no case is changed.
            self.assertEqual([e.raw_name for e in c], [b"GR\x9a\xe1E.TXT", b"\x8eRGER.TXT", b"Klein.txt"])
            for spelling in ["Ärger.txt", "ärger.txt", b"\x84rger.txt"]:
                self.assertEqual(c.read(spelling), sub.read_bytes(), spelling)
            self.assertNotIn("Aerger.txt", c)

    def test_key_of_the_callers_choice(self) -> None:
        plain = self.folder / "p" / "GOLD.DAT"
        plain.parent.mkdir()
        zelmo.write(plain, GOLDEN_ITEMS, plain=True)
        target = self.folder / "GOLD.DAT"
        zelmo.write(target, GOLDEN_ITEMS, key=0x3C)
        written = target.read_bytes()
        body = bytes(b ^ 0x3C for b in plain.read_bytes())
        self.assertEqual(written[50:], body)
        zelmo.write(target, GOLDEN_ITEMS, key=zelmo.default_key())
        self.assertEqual(target.read_bytes(), GOLDEN["key"].read_bytes())
        zelmo.write(target, GOLDEN_ITEMS, key=0x3C)
        with zelmo.open(target) as c:
            self.assertIs(c.form, zelmo.Form.KEY)
            self.assertEqual(c.read("SUB01.TXT"), (SOURCES / "SUB01.TXT").read_bytes())

    def test_progress(self) -> None:
        big = self.put("GROSS.BIN", random.Random(3).randbytes(3 * 1024 * 1024))
        target = self.folder / "GROSS.DAT"
        calls: list[tuple[int, int]] = []
        zelmo.write(target, [big], progress=lambda done, total: calls.append((done, total)))
        whole = target.stat().st_size - 50  # without the key header
        self.assertGreaterEqual(len(calls), 2)
        self.assertEqual(calls[-1], (whole, whole))
        self.assertEqual([d for d, _ in calls], sorted(set(d for d, _ in calls)))
        self.assertTrue(all(t == whole for _, t in calls))

    def test_progress_that_raises(self) -> None:
        target = self.folder / "X.DAT"

        def stop(done: int, total: int) -> None:
            raise RuntimeError("genug")

        with self.assertRaisesRegex(RuntimeError, "genug"):
            zelmo.write(target, GOLDEN_ITEMS, progress=stop)
        # The write itself was not stopped: the container is complete.
        with zelmo.open(target) as c:
            self.assertEqual(c.read("BILD.BIN"), (SOURCES / "BILD.BIN").read_bytes())

    def test_empty_container_and_replacing(self) -> None:
        target = self.folder / "LEER.DAT"
        zelmo.write(target, [])
        with zelmo.open(target) as c:
            self.assertEqual(len(c), 0)
        shutil.copy(GOLDEN["key"], target)
        zelmo.write(target, GOLDEN_ITEMS[:1], plain=True)
        with zelmo.open(target) as c:
            self.assertEqual([e.name for e in c], ["SUB01.TXT"])
        self.assertEqual([p.name for p in self.folder.iterdir()], ["LEER.DAT"])


if __name__ == "__main__":
    unittest.main()
