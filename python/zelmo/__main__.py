"""python3 -m zelmo list CONTAINER: the listing of ``zelmo list``."""

from __future__ import annotations

import sys
import unicodedata

from . import ZelmoError
from . import open as open_container

USAGE = "Aufruf: python3 -m zelmo list CONTAINER\n"


def _width(text: str) -> int:
    return sum(0 if unicodedata.combining(c) else 1 for c in text)


def _left(text: str, width: int) -> str:
    return text + " " * max(width - _width(text), 0)


def _right(text: str, width: int) -> str:
    return " " * max(width - _width(text), 0) + text


def _line(number: str, name: str, size: str, offset: str) -> str:
    return f"{_right(number, 5)}  {_left(name, 12)}  {_right(size, 10)}  {_right(offset, 10)}\n"


def main(argv: list[str] | None = None) -> int:
    """Runs the command; answers the exit status (0 done, 1 failed, 2 wrong call)."""
    args = sys.argv[1:] if argv is None else argv
    if args in (["-h"], ["--help"]):
        sys.stdout.write(USAGE)
        return 0
    if len(args) != 2 or args[0] != "list":
        sys.stderr.write(USAGE)
        return 2
    try:
        with open_container(args[1]) as container:
            out = [_line("Nr.", "Name", "Größe", "Offset")]
            total = 0
            for entry in container:
                out.append(_line(str(entry.number), entry.name, str(entry.size), str(entry.offset)))
                total += entry.size
            count = len(container)
            out.append(f"{count} {'Datei' if count == 1 else 'Dateien'}, {total} Bytes\n")
    except ZelmoError as error:
        sys.stderr.write(f"zelmo: {error}\n")
        return 1
    # Characters the locale cannot show become "?", as zelmo shows them.
    text = "".join(out)
    encoding = sys.stdout.encoding or "ascii"
    try:
        sys.stdout.buffer.write(text.encode(encoding, "replace"))
        sys.stdout.flush()
    except OSError as error:
        sys.stderr.write(f"zelmo: Standardausgabe nicht geschrieben: {error.strerror}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
