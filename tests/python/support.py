"""What the Python tests share: the golden files, the command-line tool, scratch folders."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import zelmo

DATA = Path(os.environ["ZELMO_TEST_DATA"])
SOURCES = DATA / "sources"
GOLDEN = {"key": DATA / "key" / "GOLD.DAT", "plain": DATA / "plain" / "GOLD.DAT"}
GOLDEN_FILES = ["SUB01.TXT", "SUB02.TXT", "BILD.BIN"]
CLI = os.environ["ZELMO_CLI"]


def tool_env(**extra: str) -> dict[str, str]:
    """The environment for the tool: without the runtime the Python process preloads."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    env.update(LC_ALL="C.UTF-8")
    env.update(extra)
    return env


def zelmo_tool(*args: str | os.PathLike[str], cwd: str | os.PathLike[str] | None = None) -> str:
    """Runs the command-line tool and answers its standard output; fails on a failure."""
    done = subprocess.run([CLI, *map(str, args)], capture_output=True, env=tool_env(), cwd=cwd)
    if done.returncode != 0:
        raise AssertionError(f"zelmo {args}: {done.returncode}: {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def listing(path: os.PathLike[str] | str) -> list[tuple[int, str, int, int]]:
    """(number, name, size, offset) of every entry as `zelmo list` shows them."""
    rows = zelmo_tool("list", path).splitlines()[1:-1]
    out = []
    for row in rows:
        number, name, size, offset = row.split()
        out.append((int(number), name, int(size), int(offset)))
    return out


class ScratchCase(unittest.TestCase):
    """A test case with a folder of its own under /tmp, removed afterwards."""

    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="zelmo-py-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def put(self, name: str, data: bytes) -> Path:
        path = self.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def packed(self, target: str, *files: Path, plain: bool = False) -> Path:
        """A container `zelmo pack` makes of files."""
        out = self.folder / target
        out.parent.mkdir(parents=True, exist_ok=True)
        zelmo_tool("pack", out, *files, *(["--plain"] if plain else []))
        return out


__all__ = ["zelmo"]
