"""Changing containers: each change and refusal with its error, each commit checked by
`zelmo verify` and against the bytes `zelmo pack` makes; commit on leaving, discard on an
exception, Ctrl-C during a commit."""

from __future__ import annotations

import io
import os
import signal
import subprocess
import sys
import time

import zelmo
from support import CLI, ScratchCase, tool_env, zelmo_tool

# Each starts from C.DAT packed of A.TXT, B.TXT and C.TXT (KEY form); a change with its
# error (code, subject) or the files pack makes the same container of.
CASES = [
    ("add a file", lambda e: e.add("D.TXT"), None, ["A.TXT", "B.TXT", "C.TXT", "D.TXT"]),
    ("add bytes", lambda e: e.add("D.TXT", b"vierte Datei\n"), None, ["A.TXT", "B.TXT", "C.TXT", "D.TXT"]),
    ("add a file object", lambda e: e.add("D.TXT", io.BytesIO(b"vierte Datei\n")), None,
     ["A.TXT", "B.TXT", "C.TXT", "D.TXT"]),
    ("add, replacing", lambda e: e.add("b.txt", "NEU/B.TXT", replace=True), None, ["A.TXT", "NEU/B.TXT", "C.TXT"]),
    ("replace by name", lambda e: e.replace("b.txt", b"ersetzt"), None, ["A.TXT", "NEU/B.TXT", "C.TXT"]),
    ("replace an Entry", lambda e: e.replace(e[b"B.TXT"], "NEU/B.TXT"), None, ["A.TXT", "NEU/B.TXT", "C.TXT"]),
    ("remove", lambda e: e.remove("B.TXT"), None, ["A.TXT", "C.TXT"]),
    ("rename", lambda e: e.rename("B.TXT", "E.TXT"), None, ["A.TXT", "E.TXT", "C.TXT"]),
    ("plain", lambda e: e.set_form(zelmo.Form.PLAIN), None, ["A.TXT", "B.TXT", "C.TXT"]),
    ("zipfile's writestr", lambda e: e.writestr("D.TXT", "vierte Datei\n"), None, ["A.TXT", "B.TXT", "C.TXT", "D.TXT"]),
    ("a taken name", lambda e: e.add("b.txt", b"x"), (210, "b.txt"), None),
    ("renamed to a taken name", lambda e: e.rename("A.TXT", "C.TXT"), (210, "C.TXT"), None),
    ("no 8.3 name", lambda e: e.add("LANGERNAME.TXT", b"x"), (205, "LANGERNAME.TXT"), None),
    ("renamed to no 8.3 name", lambda e: e.rename("A.TXT", "A.B.C"), (205, "A.B.C"), None),
    ("a name code page 437 lacks", lambda e: e.add("\u20ac.TXT", b"x"), (205, "\u20ac.TXT"), None),
    ("a missing entry removed", lambda e: e.remove("X.TXT"), (204, "X.TXT"), None),
    ("a missing entry renamed", lambda e: e.rename("X.TXT", "Y.TXT"), (204, "X.TXT"), None),
    ("the 1000th entry", lambda e: e.add("G.TXT", b"x"), (206, "VOLL.DAT"), None),
    ("past 2 GiB", lambda e: e.add("ZWEI.BIN"), (207, "C.DAT"), None),
]


class Editing(ScratchCase):
    def setUp(self) -> None:
        super().setUp()
        self.put("A.TXT", b"erste Datei\r\n")
        self.put("B.TXT", bytes(range(256)) * 300)
        self.put("C.TXT", b"")
        self.put("D.TXT", b"vierte Datei\n")
        self.put("E.TXT", (self.folder / "B.TXT").read_bytes())
        self.put("NEU/B.TXT", b"ersetzt")
        with open(self.folder / "ZWEI.BIN", "wb") as f:
            f.truncate(1 << 31)  # sparse: the limit is checked before anything is read
        self.cwd = os.getcwd()
        os.chdir(self.folder)
        self.addCleanup(os.chdir, self.cwd)

    def start(self, full: bool = False) -> bytes:
        if full:
            os.makedirs("VOLL", exist_ok=True)
            files = []
            for i in range(1, 1000):
                name = f"VOLL/F{i:03}.TXT"
                with open(name, "wb") as f:
                    f.write(name.encode())
                files.append(name)
            zelmo_tool("pack", "VOLL.DAT", *files)
            return (self.folder / "VOLL.DAT").read_bytes()
        zelmo_tool("pack", "C.DAT", "A.TXT", "B.TXT", "C.TXT")
        return (self.folder / "C.DAT").read_bytes()

    def packed(self, files: list[str], plain: bool) -> bytes:
        os.makedirs("PACK", exist_ok=True)
        zelmo_tool("pack", "PACK/C.DAT", *files, *(["--plain"] if plain else []))
        return (self.folder / "PACK" / "C.DAT").read_bytes()

    def test_each_change_and_refusal(self) -> None:
        for what, change, refusal, packed in CASES:
            with self.subTest(what):
                target = "VOLL.DAT" if what == "the 1000th entry" else "C.DAT"
                before = self.start(full=target == "VOLL.DAT")
                if refusal is None:
                    with zelmo.edit(target) as e:
                        change(e)
                    self.assertEqual((self.folder / target).read_bytes(), self.packed(packed, what == "plain"))
                else:
                    e = zelmo.edit(target)
                    with self.assertRaises(zelmo.ZelmoError) as caught:
                        change(e)
                    code, subject = refusal
                    self.assertEqual((caught.exception.code, caught.exception.subject), (code, subject))
                    self.assertTrue(str(caught.exception).startswith(f"Fehler Nr. {code} : "), str(caught.exception))
                    if code == 204:
                        self.assertIsInstance(caught.exception, KeyError)
                    e.commit()  # the refused change changed nothing
                    self.assertEqual((self.folder / target).read_bytes(), before)
                zelmo_tool("verify", target)
                self.assertEqual([n for n in os.listdir(".") if n.endswith(".tmp")], [])

    def test_an_exception_discards_leaving_commits(self) -> None:
        before = self.start()
        with self.assertRaises(RuntimeError):
            with zelmo.edit("C.DAT") as e:
                e.remove("A.TXT")
                self.assertEqual(e.namelist(), ["B.TXT", "C.TXT"])
                raise RuntimeError("abgebrochen")
        self.assertTrue(e.closed)
        self.assertEqual((self.folder / "C.DAT").read_bytes(), before)
        # Gone without a commit: nothing changes either.
        e = zelmo.edit("C.DAT")
        e.remove("A.TXT")
        del e
        self.assertEqual((self.folder / "C.DAT").read_bytes(), before)
        with zelmo.edit("C.DAT") as e:
            self.assertIs(e.form, zelmo.Form.KEY)
            self.assertEqual(e.key, zelmo.default_key())
            self.assertEqual(e.name, "C.DAT")
            e.add("D.TXT")
            self.assertEqual(e["d.txt"].number, 4)
            self.assertIn("d.txt", e)
            self.assertNotIn("X.TXT", e)
        with self.assertRaises(ValueError):
            e.add("X.TXT", b"")
        with zelmo.open("C.DAT") as c:
            self.assertEqual([entry.name for entry in c], ["A.TXT", "B.TXT", "C.TXT", "D.TXT"])

    def test_open_for_appending_as_zipfile_does(self) -> None:
        with zelmo.open("NEU.DAT", "a") as e:
            self.assertIsInstance(e, zelmo.Editor)
            e.write("A.TXT")
            e.write("B.TXT", "ZWEI.TXT")
            e.writestr("DREI.TXT", b"drei")
        with zelmo.open("NEU.DAT") as c:
            self.assertEqual([entry.name for entry in c], ["A.TXT", "ZWEI.TXT", "DREI.TXT"])
            self.assertEqual(c.read("drei.txt"), b"drei")
        zelmo_tool("verify", "NEU.DAT")
        with self.assertRaises(ValueError):
            zelmo.open("NEU.DAT", "w")
        with self.assertRaises(zelmo.ZelmoFileNotFoundError):
            zelmo.edit("NICHDA.DAT")

    def test_progress_and_a_cancel_by_an_exception(self) -> None:
        before = self.start()
        big = os.urandom(3 << 20)
        calls: list[tuple[int, int]] = []

        def stop(written: int, total: int) -> None:
            calls.append((written, total))
            if len(calls) == 2:
                raise LookupError("genug")

        e = zelmo.edit("C.DAT")
        e.add("GROSS.BIN", big)
        with self.assertRaises(LookupError):
            e.commit(progress=stop)
        self.assertEqual(len(calls), 2)
        self.assertEqual((self.folder / "C.DAT").read_bytes(), before)
        self.assertEqual([n for n in os.listdir(".") if n.endswith(".tmp")], [])
        calls.clear()
        e.commit(progress=lambda w, t: calls.append((w, t)))
        self.assertEqual(calls[-1], (os.path.getsize("C.DAT") - 50,) * 2)
        with zelmo.open("C.DAT") as c:
            self.assertEqual(c.read("GROSS.BIN"), big)

    def test_ctrl_c_during_a_commit_keeps_the_old_container(self) -> None:
        self.put("GROSS.BIN", b"")
        os.truncate("GROSS.BIN", 300 << 20)
        zelmo_tool("pack", "C.DAT", "A.TXT", "GROSS.BIN")
        before = (self.folder / "C.DAT").read_bytes()
        script = (
            "import sys, zelmo\n"
            "e = zelmo.edit('C.DAT')\n"
            "e.set_form(zelmo.Form.KEY, 0x3C)\n"  # every byte passes through the library
            "e.add('B.TXT')\n"
            "print('los', flush=True)\n"
            "try:\n"
            "    e.commit()\n"
            "except KeyboardInterrupt:\n"
            "    print('unterbrochen', flush=True)\n"
            "    sys.exit(3)\n"
        )
        env = dict(os.environ)
        child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, env=env)
        assert child.stdout is not None
        self.assertEqual(child.stdout.readline(), b"los\n")
        # Once its new file grows.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            grown = [n for n in os.listdir(".") if n.endswith(".tmp") and os.path.getsize(n) > (1 << 20)]
            if grown or child.poll() is not None:
                break
            time.sleep(0.001)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)
        self.assertEqual((child.returncode, out), (3, b"unterbrochen\n"))
        self.assertEqual((self.folder / "C.DAT").read_bytes(), before)
        self.assertEqual([n for n in os.listdir(".") if n.endswith(".tmp")], [])


class ToolSeesTheSame(ScratchCase):
    def test_the_tool_verifies_what_python_committed(self) -> None:
        a = self.put("A.TXT", b"a")
        zelmo_tool("pack", self.folder / "X.DAT", a)
        with zelmo.edit(self.folder / "X.DAT") as e:
            e.rename("A.TXT", "GRÜN.TXT")
        done = subprocess.run([CLI, "list", str(self.folder / "X.DAT")], capture_output=True, env=tool_env())
        self.assertIn("GRÜN.TXT", done.stdout.decode("utf-8"))
