"""What zipfile users reach for: namelist, infolist, getinfo, extract, extractall, __version__,
and extraction by the rules of ``zelmo extract``."""

from __future__ import annotations

import os
import subprocess
import unittest

from support import CLI, GOLDEN, GOLDEN_FILES, SOURCES, ScratchCase, listing, tool_env, zelmo


def crafted(path: os.PathLike[str], entries: list[tuple[bytes, bytes]]) -> None:
    """A plain container whose stored names are the given bytes, as an old or foreign writer
    may have left them: written with placeholders, whose name fields are then overwritten."""
    folder = os.path.dirname(path)
    items = []
    for i, (_, data) in enumerate(entries):
        source = os.path.join(folder, f"source{i}")
        with open(source, "wb") as f:
            f.write(data)
        items.append((f"PLACE{i:03}.TXT", source))
    zelmo.write(path, items, plain=True)
    with open(path, "rb") as f:
        raw = f.read()
    for i, (name, _) in enumerate(entries):
        placeholder = f"PLACE{i:03}.TXT".encode()
        assert len(name) <= len(placeholder) and raw.count(placeholder) == 2
        raw = raw.replace(placeholder, name.ljust(len(placeholder), b"\0"))
    with open(path, "wb") as f:
        f.write(raw)


def files_in(folder: os.PathLike[str]) -> dict[str, bytes]:
    out = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


class Listing(ScratchCase):
    def test_namelist_infolist_and_getinfo_agree_with_zelmo_list(self) -> None:
        for form, path in GOLDEN.items():
            with self.subTest(form=form), zelmo.open(path) as c:
                self.assertEqual(c.namelist(), GOLDEN_FILES)
                shown = [(i.number, i.filename, i.file_size, i.offset) for i in c.infolist()]
                self.assertEqual(shown, listing(path))
                self.assertEqual(c.infolist(), c.entries())
                # Found as the reader finds a name: exactly, then ignoring the case of a-z.
                self.assertEqual(c.getinfo("sub01.txt"), c.entry(1))
                self.assertEqual(c.getinfo(b"BILD.BIN").file_size, 14)
                with self.assertRaises(KeyError) as caught:
                    c.getinfo("NOPE.TXT")
                self.assertEqual(caught.exception.code, 204)
                self.assertTrue(str(caught.exception).startswith("Fehler Nr. 204 : "), caught.exception)

    def test_a_name_two_entries_share_stands_twice(self) -> None:
        path = self.folder / "ZWEI.DAT"
        crafted(path, [(b"X.TXT", b"1"), (b"X.TXT", b"2")])
        with zelmo.open(path) as c:
            self.assertEqual(c.namelist(), ["X.TXT", "X.TXT"])
            self.assertEqual(c.getinfo("X.TXT").number, 1)

    def test_version_and_reprs(self) -> None:
        done = subprocess.run([CLI, "--version"], capture_output=True, text=True, env=tool_env())
        self.assertEqual(done.stdout, f"zelmo {zelmo.__version__}\n")
        self.assertEqual(zelmo.__version__, zelmo.library_version())
        c = zelmo.open(GOLDEN["key"])
        self.assertEqual(repr(c), f"<zelmo.Container {str(GOLDEN['key'])!r} KEY 3 entries>")
        c.close()
        self.assertEqual(repr(c), f"<zelmo.Container {str(GOLDEN['key'])!r} KEY closed>")


class Extracting(ScratchCase):
    def test_extractall_writes_what_zelmo_extract_writes(self) -> None:
        for form, path in GOLDEN.items():
            with self.subTest(form=form):
                ours, tools = self.folder / form / "py", self.folder / form / "tool"
                tools.mkdir(parents=True)
                subprocess.run([CLI, "extract", path, "-C", tools], check=True, env=tool_env())
                with zelmo.open(path) as c:
                    self.assertIsNone(c.extractall(ours))  # the folder is made, as zipfile does
                self.assertEqual(files_in(ours), files_in(tools))
                self.assertEqual(sorted(files_in(ours)), sorted(GOLDEN_FILES))
                self.assertEqual(files_in(ours)["SUB01.TXT"], (SOURCES / "SUB01.TXT").read_bytes())

    def test_extract_one_by_name_or_entry_into_the_current_folder(self) -> None:
        os.chdir(self.folder)
        self.addCleanup(os.chdir, "/")
        with zelmo.open(GOLDEN["plain"]) as c:
            written = c.extract("bild.bin")
            self.assertEqual(written, os.path.join(os.getcwd(), "BILD.BIN"))
            self.assertEqual(c.extract(c.entry(2), "aus"), os.path.join("aus", "SUB02.TXT"))
        self.assertEqual((self.folder / "BILD.BIN").read_bytes(), (SOURCES / "BILD.BIN").read_bytes())
        self.assertEqual((self.folder / "aus" / "SUB02.TXT").read_bytes(), b"")

    def test_an_existing_file_or_link_is_replaced_whole_and_nothing_is_left_beside_it(self) -> None:
        target = self.folder / "aus"
        outside = self.put("draussen.txt", b"bleibt")
        target.mkdir()
        (target / "SUB01.TXT").symlink_to(outside)
        (target / "BILD.BIN").write_bytes(b"alt")
        with zelmo.open(GOLDEN["key"]) as c:
            c.extractall(target, ["SUB01.TXT", "BILD.BIN"])
        self.assertEqual(outside.read_bytes(), b"bleibt")  # the link was replaced, not followed
        self.assertFalse((target / "SUB01.TXT").is_symlink())
        self.assertEqual(files_in(target), {"SUB01.TXT": (SOURCES / "SUB01.TXT").read_bytes(),
                                            "BILD.BIN": (SOURCES / "BILD.BIN").read_bytes()})

    def test_names_that_could_leave_the_folder_are_refused_as_the_tool_refuses_them(self) -> None:
        path = self.folder / "BOESE.DAT"
        names = [
            (b"SUB01.TXT", True),
            (b"..\\X", False),
            (b"../X", False),
            (b"/ETC", False),
            (b"C:X.TXT", False),
            (b"A\x1b.TXT", False),
            (b"..", False),
            (b"sub01.txt", True),  # another file where case counts
            (b"SUB01.TXT", False),  # a name written already
            (b"\x9aBER.TXT", True),  # ÜBER.TXT
            (b"LANGERNAME.T", False),
        ]
        crafted(path, [(name, b"%d" % i) for i, (name, _) in enumerate(names, 1)])
        inner = self.folder / "inner"
        ours, tools = inner / "py", inner / "tool"
        tools.mkdir(parents=True)
        done = subprocess.run([CLI, "extract", path, "-C", tools], capture_output=True, env=tool_env())
        self.assertEqual(done.returncode, 1, done.stderr)
        with zelmo.open(path) as c:
            with self.assertRaises(ValueError) as caught:
                c.extractall(ours)
            message = str(caught.exception)
            for number, (name, good) in enumerate(names, 1):
                self.assertEqual(f"entry {number}:" in message, not good, (number, message))
            self.assertIn("entry 2: stored name '..\\\\X' is not a plain 8.3 name; not written", message)
            self.assertIn("entry 9: 'SUB01.TXT' came with an earlier entry; not written", message)
            with self.assertRaises(ValueError):
                c.extract("../X", self.folder / "einzeln")
        self.assertFalse((self.folder / "einzeln").exists())
        self.assertEqual(files_in(ours), files_in(tools))
        self.assertEqual(files_in(ours), {"SUB01.TXT": b"1", "sub01.txt": b"8", "ÜBER.TXT": b"10"})
        self.assertEqual(sorted(os.listdir(inner)), ["py", "tool"])
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(["BOESE.DAT", "inner"] + [f"source{i}" for i in range(len(names))]))

    def test_a_member_the_container_lacks_writes_nothing(self) -> None:
        with zelmo.open(GOLDEN["plain"]) as c:
            with self.assertRaises(KeyError):
                c.extractall(self.folder / "aus", ["SUB01.TXT", "NOPE.TXT"])
        self.assertFalse((self.folder / "aus").exists())


if __name__ == "__main__":
    unittest.main()
