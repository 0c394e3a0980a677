"""python3 -m zelmo list: what `zelmo list` shows."""

from __future__ import annotations

import errno
import os
import subprocess
import sys
import unittest

from support import GOLDEN, CLI, ScratchCase, tool_env


def run(*args: str, **env: str) -> subprocess.CompletedProcess[bytes]:
    environment = dict(os.environ, LC_ALL="C.UTF-8", **env)
    return subprocess.run([sys.executable, "-m", "zelmo", *args], capture_output=True, env=environment)


class ListCommand(ScratchCase):
    def test_same_listing_as_the_tool(self) -> None:
        umlaut = self.packed("GRUSS.DAT", self.put("grüße.txt", b"x" * 12345), self.put("b.txt", b""))
        for path in [*GOLDEN.values(), umlaut]:
            with self.subTest(path=path):
                done = run("list", str(path))
                self.assertEqual(done.returncode, 0, done.stderr)
                tool = subprocess.run([CLI, "list", str(path)], capture_output=True, env=tool_env())
                self.assertEqual(done.stdout, tool.stdout)
                self.assertIn("GRÜßE.TXT".encode() if path == umlaut else b"BILD.BIN", done.stdout)

    def test_failures_and_wrong_calls(self) -> None:
        missing = self.folder / "fehlt.dat"
        done = run("list", str(missing))
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(),
                         f"zelmo: Fehler Nr. 2 : Datei {missing} nicht gefunden ({os.strerror(errno.ENOENT)}).\n")
        self.assertEqual(done.stdout, b"")
        for args in [(), ("list",), ("lsit", str(GOLDEN["key"])), ("list", "a", "b")]:
            with self.subTest(args=args):
                done = run(*args)
                self.assertEqual(done.returncode, 2)
                self.assertIn(b"python3 -m zelmo list CONTAINER", done.stderr)

    def test_help_is_readable(self) -> None:
        import pydoc

        import zelmo

        text = pydoc.render_doc(zelmo, renderer=pydoc.plaintext)
        for word in ["open(path", "write(path", "ZelmoError", "open_entry", "python3 -m zelmo list"]:
            self.assertTrue(word in text, f"{word!r} missing from help(zelmo)")


if __name__ == "__main__":
    unittest.main()
