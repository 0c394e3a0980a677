"""Writing: the golden bytes, the bytes `zelmo pack` writes, and what is read back."""

from __future__ import annotations

import random
import shutil
import signal
import subprocess
import sys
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

    def test_a_stopped_write_keeps_the_old_container(self) -> None:
        big = self.put("GROSS.BIN", bytes(3 * 1024 * 1024))
        old = self.put("ALT.DAT", GOLDEN["key"].read_bytes())

        def raises(done: int, total: int) -> None:
            raise RuntimeError("genug")

        cases = [
            ("raises", raises, RuntimeError, "genug"),
            ("False", lambda done, total: False, zelmo.ZelmoError, "Fehler Nr. 211 : Schreiben von "),
            # The last call comes when the new container is complete, before it replaces the old.
            ("False at the end", lambda done, total: done < total, zelmo.ZelmoError, "211"),
        ]
        for what, progress, cls, message in cases:
            for target in (old, self.folder / "NEU.DAT"):
                with self.subTest(what=what, target=target.name):
                    with self.assertRaisesRegex(cls, message) as caught:
                        zelmo.write(target, [big], progress=progress)
                    if cls is zelmo.ZelmoError:
                        self.assertEqual((caught.exception.code, caught.exception.subject),
                                         (211, str(target)))
                    self.assertEqual(old.read_bytes(), GOLDEN["key"].read_bytes())
                    self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                                     ["ALT.DAT", "GROSS.BIN"])

    def test_ctrl_c_stops_a_large_write_and_keeps_the_old_container(self) -> None:
        big = self.folder / "GROSS.BIN"
        with open(big, "wb") as f:
            f.truncate(256 * 1024 * 1024)  # sparse: read fast, and only a few blocks are written
        old = self.put("ALT.DAT", GOLDEN["key"].read_bytes())
        # The child says when it is writing and waits for the parent's line, which comes only
        # after the signal is sent: the signal surely reaches it while zelmo.write runs.
        script = (
            "import sys, zelmo\n"
            "told = []\n"
            "def progress(done, total):\n"
            "    if not told:\n"
            "        told.append(done)\n"
            "        print('schreibt', flush=True)\n"
            "        sys.stdin.readline()\n"
            "zelmo.write(sys.argv[1], [sys.argv[2]], progress=progress)\n"
            "print('fertig', flush=True)\n"
        )
        child = subprocess.Popen([sys.executable, "-c", script, str(old), str(big)],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            self.assertEqual(child.stdout.readline(), b"schreibt\n")
            child.send_signal(signal.SIGINT)
            out, err = child.communicate(b"weiter\n", timeout=120)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.assertEqual(child.returncode, -signal.SIGINT, err.decode(errors="replace"))
        self.assertIn(b"KeyboardInterrupt", err)
        self.assertEqual(out, b"")
        self.assertEqual(old.read_bytes(), GOLDEN["key"].read_bytes())
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), ["ALT.DAT", "GROSS.BIN"])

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
