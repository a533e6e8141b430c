#!/usr/bin/env bash
# Makes the demo's small generated resources: the two marker textures and the music
# track (a short synthesised piece). Needs sox, lame and python3; the results are
# committed, so builds never run this.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resource

python3 - "$out/textures" <<'PY'
import struct, sys, zlib
def png(path, size, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * size for _ in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
png(sys.argv[1] + "/white.png", 4, (255, 255, 255, 255))
png(sys.argv[1] + "/normal_void.png", 4, (128, 128, 255, 255))  # the flat normal (0, 0, 1)
PY

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A slow arpeggio over four chords, each note a plucked string with a soft pad below.
chords=("A3 C4 E4 A4" "F3 A3 C4 F4" "C3 E3 G3 C4" "G3 B3 D4 G4")
parts=()
i=0
for chord in "${chords[@]}" "${chords[@]}"; do
  for note in $chord $chord; do
    f="$work/n$i.wav"
    sox -n -r 22050 -c 1 "$f" synth 0.5 pluck "$note" fade 0 0.5 0.3 vol 0.5
    parts+=("$f")
    i=$((i + 1))
  done
done
sox "${parts[@]}" "$work/melody.wav"
sox "$work/melody.wav" "$work/music.wav" reverb 40 norm -3
lame --quiet -m m -b 32 "$work/music.wav" "$out/sounds/snowflake.mp3"
ls -l "$out/sounds/snowflake.mp3" "$out/textures/white.png" "$out/textures/normal_void.png"
