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

# The script of the project GOLD (KEY = 1, the three files in container order) as the editor's
# dialog writes it, CR LF line ends and the DEL end mark. Its DIR names C:\GOLD\; a writer
# writes its own folder there, so tests put theirs in before comparing.
{
  printf '# Script-Datei erzeugt mit ZELMO EDITOR\r\n'
  printf '# Projektdatei des ZELMO EDITOR, bitte nicht von Hand \x84ndern\r\n'
  printf '\r\n\r\n'
  printf 'DIR   = C:\\GOLD\\\r\n\r\n'
  printf 'PROJ  = $(DIR)GOLD.DAT\r\n\r\n'
  printf 'KEY   = 1\r\n\r\n'
  printf 'FILES ='
  for f in "${names[@]}"; do printf ' $(DIR)%s' "$f"; done
  printf '\r\n\x7f'
} > GOLD.SCT

# The compiled form of GOLD.HLP.txt, laid out by hand from the help file layout: the topics
# and cross references below are what that source says, written out in code page 437.
perl -e '
  binmode STDOUT;
  sub w { pack "v", shift } sub l { pack "V", shift }
  # A topic: [wrap, text] paragraphs and [target, text before the reference, its text] refs.
  sub topic {
    my ($paras, $refs) = @_;
    my $all = join "", map { $_->[1] } @$paras;
    my $out = w(10000) . w(scalar @$paras);
    $out .= chr($_->[0]) . w(length $_->[1]) . $_->[1] for @$paras;
    $out .= w(scalar @$refs);
    for my $r (@$refs) {
      my $at = index $all, $r->[1] . $r->[2];
      die "reference not in its topic" if $at < 0;
      $out .= w($r->[0]) . w($at + length $r->[1]) . chr(length $r->[2]);
    }
    return $out;
  }
  my $first = "Willkommen in der Hilfe. Siehe die \x9Abersicht f\x81r Gr\x94\xE1en und K\x81rzel.";
  my $fixed = "  Fest: nicht umbrochen, {Klammer}\r  zweite feste Zeile";
  my $second = "Die \x9Abersicht: \x84 \x94 \x81 \xE1 \x8E \x99 \x9A. Zur\x81ck zum Inhalt.";
  my $t1 = topic([[1, $first], [0, ""], [0, $fixed]], [[2, "Siehe die ", "\x9Abersicht"]]);
  my $t2 = topic([[1, $second]], [[1, "Zur\x81ck zum ", "Inhalt"]]);
  my $p1 = 10; my $p2 = $p1 + length $t1; my $pi = $p2 + length $t2;
  my $index = w(10001) . w(3) . w(1) . l($p1) . w(2) . l($p2) . w(3) . l($p2);
  print "ZHLP", w(1), l($pi), $t1, $t2, $index;
' > GOLD.HLP
echo "GOLD.SCT $(stat -c %s GOLD.SCT) bytes, GOLD.HLP $(stat -c %s GOLD.HLP) bytes"
