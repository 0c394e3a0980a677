#!/usr/bin/env bash
# Writes the golden containers from the files in sources/, byte by byte from the layout
# (printf for the records, perl for the XOR of the KEY form), without any code of this
# project, so that readers and writers are tested against an independent rendering.
#   bash tests/data/make-golden.sh      (run from anywhere; rewrites plain/ and key/)
set -euo pipefail
cd "$(dirname "$0")"
key=165
names=(SUB01.TXT SUB02.TXT BILD.BIN)

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
zeros() { head -c "$1" /dev/zero; }
# A name field: the characters, zero bytes up to 12 (the names here are short 8.3 names).
field() { printf '%s' "$1"; zeros $((12 - ${#1})); }

n=${#names[@]}
sizes=()
total=$((50 + 100 * n))
for f in "${names[@]}"; do
  s=$(stat -c %s "sources/$f")
  sizes+=("$s")
  total=$((total + s))
done

{
  printf 'QX\001DAT'; le32 $total; field GOLD.DAT; le16 $n; zeros 26
  offset=$((50 + 50 * n))
  for i in $(seq 1 $n); do
    le16 $i; field "${names[$((i - 1))]}"; le32 $offset
    if [ $i -eq $n ]; then printf '\001'; else printf '\000'; fi
    zeros 31
    offset=$((offset + 50 + ${sizes[$((i - 1))]}))
  done
  for i in $(seq 1 $n); do
    printf 'QX\001SUB'; le32 ${sizes[$((i - 1))]}; field "${names[$((i - 1))]}"; zeros 28
    cat "sources/${names[$((i - 1))]}"
  done
} > plain/GOLD.DAT

{
  printf 'QX\001KEY'; printf "\\x$(printf %02x $key)"; zeros 43
  perl -e 'binmode STDIN; binmode STDOUT; local $/; my $d = <STDIN>; my $k = chr(shift); $d ^= ($k x length $d); print $d' \
    $key < plain/GOLD.DAT
} > key/GOLD.DAT
echo "plain/GOLD.DAT $(stat -c %s plain/GOLD.DAT) bytes, key/GOLD.DAT $(stat -c %s key/GOLD.DAT) bytes"
