"""Failures: their numbers, the system's errno, their subject, the German message, and the
built-in exception they also are."""

from __future__ import annotations

import errno
import os
import pickle
import subprocess
import sys
import unittest

import zelmo
from support import GOLDEN, SOURCES, ScratchCase

SUB01 = SOURCES / "SUB01.TXT"


def reason(err: int) -> str:
    """The system's words for err, as the library adds them."""
    return os.strerror(err)


class Failures(ScratchCase):
    def check(self, call, cls, code, err, subject, message) -> zelmo.ZelmoError:  # type: ignore[no-untyped-def]
        with self.assertRaises(cls) as caught:
            call()
        error = caught.exception
        self.assertIsInstance(error, zelmo.ZelmoError)
        self.assertEqual((error.code, error.errno, error.subject), (code, err, subject))
        self.assertEqual(str(error), message)
        return error

    def test_missing_file(self) -> None:
        missing = self.folder / "fehlt.dat"
        error = self.check(lambda: zelmo.open(missing), FileNotFoundError, 2, errno.ENOENT,
                           str(missing),
                           f"Fehler Nr. 2 : Datei {missing} nicht gefunden ({reason(errno.ENOENT)}).")
        self.assertEqual(error.filename, str(missing))
        self.assertIsInstance(error, zelmo.ZelmoFileNotFoundError)

    def test_damaged_container(self) -> None:
        cut = self.put("KAPUTT.DAT", GOLDEN["plain"].read_bytes()[:350])
        error = self.check(lambda: zelmo.open(cut), zelmo.ZelmoError, 201, 0, str(cut),
                           f"Fehler Nr. 201 : Datei {cut} ist unvollständig.")
        self.assertNotIsInstance(error, OSError)
        junk = self.put("TEXT.DAT", b"kein Container" * 10)
        self.check(lambda: zelmo.open(junk), zelmo.ZelmoError, 200, 0, str(junk),
                   f"Fehler Nr. 200 : Datei {junk} hat nicht das DAT-Format.")

    def test_folder_as_container(self) -> None:
        self.check(lambda: zelmo.open(self.folder), IsADirectoryError, 5, errno.EISDIR,
                   str(self.folder),
                   f"Fehler Nr. 5 : Dateizugriff verweigert: {self.folder} ist ein Ordner "
                   f"({reason(errno.EISDIR)}).")

    def test_missing_entry(self) -> None:
        with zelmo.open(GOLDEN["key"]) as c:
            for call in (lambda: c.read("NICHDA.TXT"), lambda: c.open_entry("NICHDA.TXT"),
                         lambda: c["NICHDA.TXT"]):
                self.check(call, KeyError, 204, 0, "NICHDA.TXT",
                           "Fehler Nr. 204 : Datei NICHDA.TXT ist nicht im Container.")
            # A name code page 437 cannot spell is no stored name at all.
            self.check(lambda: c.read("PREIS€.TXT"), zelmo.ZelmoError, 205, 0, "PREIS€.TXT",
                       "Fehler Nr. 205 : Name PREIS€.TXT ist kein gültiger DOS-Dateiname.")
            with self.assertRaises(ValueError):
                c.read("SUB01.TXT\0")
            with self.assertRaises(TypeError):
                c.read(1)  # type: ignore[arg-type]

    def test_unwritable_target(self) -> None:
        folder = self.folder / "ZIEL.DAT"
        folder.mkdir()
        cases = [
            # A missing folder is a missing path (3), as the tool says.
            (self.folder / "fehlt" / "X.DAT", FileNotFoundError, 3, errno.ENOENT,
             f"Fehler Nr. 3 : Pfad {self.folder / 'fehlt'}/ nicht gefunden ({reason(errno.ENOENT)})."),
            (folder, IsADirectoryError, 5, errno.EISDIR,
             f"Fehler Nr. 5 : Dateizugriff verweigert: {folder} ist ein Ordner "
             f"({reason(errno.EISDIR)})."),
            # Refused to everyone, also to root.
            ("/sys/ZELMO.DAT", PermissionError, 5, errno.EACCES,
             f"Fehler Nr. 5 : Dateizugriff verweigert: /sys/ZELMO.DAT ({reason(errno.EACCES)})."),
        ]
        for target, cls, code, err, message in cases:
            with self.subTest(target=target):
                self.check(lambda: zelmo.write(target, [SUB01]), cls, code, err, str(target), message)

    def test_refused_items_leave_the_target_as_it_was(self) -> None:
        target = self.folder / "ALT.DAT"
        zelmo.write(target, [SUB01], plain=True)
        before = target.read_bytes()
        missing = self.folder / "fehlt.txt"
        folder = self.folder / "ORDNER.TXT"
        folder.mkdir()
        cases = [
            ([("ZU-LANGER.TXT", SUB01)], {}, None, 205, 0, "ZU-LANGER.TXT",
             "Fehler Nr. 205 : Name ZU-LANGER.TXT ist kein gültiger DOS-Dateiname."),
            ([("PREIS€.TXT", SUB01)], {}, None, 205, 0, "PREIS€.TXT",
             "Fehler Nr. 205 : Name PREIS€.TXT ist kein gültiger DOS-Dateiname."),
            ([SUB01, ("A.TXT", missing)], {}, FileNotFoundError, 2, errno.ENOENT, str(missing),
             f"Fehler Nr. 2 : Datei {missing} nicht gefunden ({reason(errno.ENOENT)})."),
            ([SUB01], {"name": "ÜBER-LANG.DAT"}, None, 205, 0, "ÜBER-LANG.DAT",
             "Fehler Nr. 205 : Name ÜBER-LANG.DAT ist kein gültiger DOS-Dateiname."),
            ([folder], {}, IsADirectoryError, 5, errno.EISDIR, str(folder),
             f"Fehler Nr. 5 : Dateizugriff verweigert: {folder} ist ein Ordner "
             f"({reason(errno.EISDIR)})."),
        ]
        for items, options, cls, code, err, subject, message in cases:
            with self.subTest(subject=subject):
                self.check(lambda: zelmo.write(target, items, **options), cls or zelmo.ZelmoError, code, err,
                           subject, message)
                self.assertEqual(target.read_bytes(), before)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), ["ALT.DAT", "ORDNER.TXT"])

    def full_disk(self) -> tuple[Path, int, bool]:
        """A folder that is full after a few blocks: a small tmpfs where this process may mount
        one (root), else one whose writes a child interpreter limits by RLIMIT_FSIZE."""
        point = self.folder / "voll"
        point.mkdir()
        mounted = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(point)], capture_output=True
        ).returncode == 0
        if mounted:
            self.addCleanup(subprocess.run, ["umount", "-l", str(point)], capture_output=True)
        return point, errno.ENOSPC if mounted else errno.EFBIG, mounted

    def test_message_table(self) -> None:
        """The table of tests/api/api_message_table_test.cpp, through Python."""
        (self.folder / "ordner.dat").mkdir()
        os.mkfifo(self.folder / "rohr.dat")
        big = self.put("gross.bin", os.urandom(256 * 1024))
        point, full_errno, mounted = self.full_disk()
        target = point / "VOLL.DAT"
        d = str(self.folder)
        cases = [
            (f"{d}/fehlt/x.dat", FileNotFoundError, 3, errno.ENOENT,
             f"Fehler Nr. 3 : Pfad {d}/fehlt/ nicht gefunden ({reason(errno.ENOENT)})."),
            (f"{d}/ordner.dat", IsADirectoryError, 5, errno.EISDIR,
             f"Fehler Nr. 5 : Dateizugriff verweigert: {d}/ordner.dat ist ein Ordner "
             f"({reason(errno.EISDIR)})."),
            (f"{d}/rohr.dat", zelmo.ZelmoOSError, 5, errno.ESPIPE,
             f"Fehler Nr. 5 : Dateizugriff verweigert: {d}/rohr.dat ist eine Pipe "
             f"({reason(errno.ESPIPE)})."),
            (f"{d}/a\x1b[2Jb.dat", FileNotFoundError, 2, errno.ENOENT,
             f"Fehler Nr. 2 : Datei {d}/a\\x1B[2Jb.dat nicht gefunden ({reason(errno.ENOENT)})."),
        ]
        for path, cls, code, err, message in cases:
            with self.subTest(path=path):
                self.check(lambda: zelmo.open(path), cls, code, err, path, message)
        # The full disk, in a child where a size limit stands in for it.
        script = (
            "import resource, signal, sys, zelmo\n"
            "if sys.argv[3] == 'limit':\n"
            "    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
            "    resource.setrlimit(resource.RLIMIT_FSIZE, (65536, 65536))\n"
            "try:\n"
            "    zelmo.write(sys.argv[1], [('DATEN.BIN', sys.argv[2])])\n"
            "except zelmo.ZelmoError as e:\n"
            "    print(e.code, e.errno, e.subject, sep='\\n')\n"
            "    print(e, end='')\n"
        )
        done = subprocess.run([sys.executable, "-c", script, str(target), str(big), "tmpfs" if mounted else "limit"],
                              capture_output=True, env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode().split("\n"), [
            "101", str(full_errno), str(target),
            f"Fehler Nr. 101 : Fehler beim Schreiben auf Diskette/Festplatte: {target} ({reason(full_errno)})."])
        self.assertFalse(target.exists())

    def test_wrong_calls(self) -> None:
        target = self.folder / "X.DAT"
        for items, options, cls in [
            ([("A.TXT\0", SUB01)], {}, ValueError),
            ([SUB01], {"key": 256}, ValueError),
            ([SUB01], {"key": True}, TypeError),
            ([SUB01], {"plain": True, "key": 7}, ValueError),
            ([("A.TXT", SUB01, "x")], {}, TypeError),
            ([(7, SUB01)], {}, TypeError),
        ]:
            with self.subTest(items=items, options=options), self.assertRaises(cls):
                zelmo.write(target, items, **options)  # type: ignore[arg-type]
        self.assertFalse(target.exists())

    def test_errors_pickle_with_their_fields(self) -> None:
        with self.assertRaises(zelmo.ZelmoError) as caught:
            zelmo.open(self.folder / "fehlt.dat")
        again = pickle.loads(pickle.dumps(caught.exception))
        self.assertIsInstance(again, FileNotFoundError)
        self.assertEqual((again.code, again.errno, again.subject, str(again)),
                         (2, errno.ENOENT, caught.exception.subject, str(caught.exception)))


if __name__ == "__main__":
    unittest.main()
