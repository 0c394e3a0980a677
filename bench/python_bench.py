#!/usr/bin/python3
"""The Python package's two speed rows, on a Release build:

  ZELMO_LIBRARY=build-release/api/libzelmo.so.1 PYTHONPATH=python \\
      /usr/bin/python3 bench/python_bench.py [--runs N]

1. Every entry of a 999-entry container (KEY form) read with Container.read, against zipfile
   reading every member of a stored (uncompressed) zip of the same files. Aim: no slower.
2. A 64 MiB entry of a plain container read in 1 MiB chunks through open_entry, against the
   same bytes read from a file with open(..., 'rb') in 1 MiB chunks. Aim: within 1.2x.

Each row shows the least time of the runs; the files live in a scratch folder under /tmp.
"""

from __future__ import annotations

import argparse
import os
import random
import shutil
import tempfile
import time
import zipfile

import zelmo

CHUNK = 1 << 20


def least(runs: int, work) -> float:  # type: ignore[no-untyped-def]
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="zelmo-pybench-")
    try:
        rng = random.Random(999)
        files = []
        for i in range(999):
            path = os.path.join(folder, f"F{i:05d}.BIN")
            with open(path, "wb") as f:
                f.write(rng.randbytes(rng.randrange(0, 16384)))
            files.append(path)
        container = os.path.join(folder, "VIELE.DAT")
        zelmo.write(container, files)
        archive = os.path.join(folder, "viele.zip")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as z:
            for path in files:
                z.write(path, os.path.basename(path))
        total = sum(os.path.getsize(p) for p in files)

        def read_container() -> None:
            with zelmo.open(container) as c:
                for entry in c:
                    c.read(entry)

        def read_zip() -> None:
            with zipfile.ZipFile(archive) as z:
                for info in z.infolist():
                    z.read(info)

        ours, theirs = least(args.runs, read_container), least(args.runs, read_zip)
        print(f"999 entries ({total / 2**20:.1f} MiB): zelmo {ours * 1e3:.1f} ms, "
              f"zipfile {theirs * 1e3:.1f} ms, ratio {ours / theirs:.2f} (aim <= 1.00)")

        big = os.path.join(folder, "GROSS.BIN")
        with open(big, "wb") as f:
            f.write(rng.randbytes(64 * CHUNK))
        plain = os.path.join(folder, "GROSS.DAT")
        zelmo.write(plain, [big], plain=True)

        def read_entry() -> None:
            with zelmo.open(plain) as c, c.open_entry("GROSS.BIN") as f:
                while f.read(CHUNK):
                    pass

        def read_file() -> None:
            with open(big, "rb") as f:
                while f.read(CHUNK):
                    pass

        ours, theirs = least(args.runs, read_entry), least(args.runs, read_file)
        print(f"64 MiB entry in 1 MiB chunks: zelmo {ours * 1e3:.1f} ms, open() {theirs * 1e3:.1f} ms, "
              f"ratio {ours / theirs:.2f} (aim <= 1.20)")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
