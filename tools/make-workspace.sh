#!/usr/bin/env bash
# make-workspace.sh BUILD_DIR WORKSPACE_DIR
# Fills WORKSPACE_DIR with a sample project folder: a few small files to pack, the demo's
# EXAMP001.DAT written by the build's own tool, and the editor's help file. Running it again
# brings missing files back and updates the ones it installed, but never overwrites a file
# the user changed: what it installed last is noted (by checksum) in WORKSPACE_DIR/.installed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR WORKSPACE_DIR" >&2
  exit 2
fi
build=$1
workspace=$2

maker="$build/demo/zelmo_make_example"
if [ ! -x "$maker" ]; then
  echo "$maker is missing: build the project first" >&2
  exit 1
fi

mkdir -p "$workspace"
staging=$(mktemp -d "${TMPDIR:-/tmp}/zelmo-workspace.XXXXXX")
trap 'rm -rf "$staging"' EXIT

# Files to pack, in code page 437 with CR LF line ends, as a DOS editor would have left them.
printf 'Hi' >"$staging/SUB01.TXT"
printf 'Gr\x81\xe1e aus dem Beispielprojekt.\r\nDiese Datei wird in den Container gepackt.\r\n' \
  >"$staging/LIESMICH.TXT"
printf 'Nr;Artikel;Menge\r\n1;Schrauben;250\r\n2;Muttern;250\r\n3;Unterlegscheiben;500\r\n' \
  >"$staging/DATEN.CSV"

"$maker" "$staging" >/dev/null

# The editor's help file, which it reads from its current directory.
help="$build/editor/help/ZELMHLP2.HLP"
if [ -f "$help" ]; then
  cp "$help" "$staging/ZELMHLP2.HLP"
else
  echo "$help is missing: the editor's help (F1) will say it cannot open it" >&2
fi

notes="$workspace/.installed"
touch "$notes"
installed_sum() { awk -v n="$1" '$2 == n { print $1 }' "$notes"; }

new_notes="$staging/.installed"
: >"$new_notes"
for file in "$staging"/*; do
  name=$(basename "$file")
  current=""
  target="$workspace/$name"
  sum=$(sha256sum <"$file" | cut -d' ' -f1)
  last=$(installed_sum "$name")
  if [ -e "$target" ] || [ -L "$target" ]; then
    current=$(sha256sum <"$target" 2>/dev/null | cut -d' ' -f1 || true)
    if [ "$current" != "$last" ] && [ "$current" != "$sum" ]; then
      # Changed by the user (or there before this script): theirs stays as it is.
      echo "workspace/$name is kept as it is: it differs from what was installed" >&2
      [ -n "$last" ] && echo "$last $name" >>"$new_notes"
      continue
    fi
  fi
  if [ ! -e "$target" ] || [ "$current" != "$sum" ]; then
    cp "$file" "$target.new.$$"
    mv -f "$target.new.$$" "$target"
  fi
  echo "$sum $name" >>"$new_notes"
done
mv -f "$new_notes" "$notes"
