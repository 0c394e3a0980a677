#!/usr/bin/env bash
# make-workspace.sh BUILD_DIR WORKSPACE_DIR
# Fills WORKSPACE_DIR with a sample project folder: a few small files to pack and the demo's
# EXAMP001.DAT, written by the build's own tool. Running it again gives the same folder.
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

# Files to pack, in code page 437 with CR LF line ends, as a DOS editor would have left them.
printf 'Hi' >"$workspace/SUB01.TXT"
printf 'Gr\x81\xe1e aus dem Beispielprojekt.\r\nDiese Datei wird in den Container gepackt.\r\n' \
  >"$workspace/LIESMICH.TXT"
printf 'Nr;Artikel;Menge\r\n1;Schrauben;250\r\n2;Muttern;250\r\n3;Unterlegscheiben;500\r\n' \
  >"$workspace/DATEN.CSV"

"$maker" "$workspace" >/dev/null

# The editor's help file, which it reads from its current directory.
help="$build/editor/help/ZELMHLP2.HLP"
if [ -f "$help" ]; then
  cp "$help" "$workspace/ZELMHLP2.HLP"
else
  echo "$help is missing: the editor's help (F1) will say it cannot open it" >&2
fi
