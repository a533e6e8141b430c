#!/usr/bin/env bash
# Makes the demo's small generated resources: the two marker textures, a brick texture
# pair for test scenes and the music track (a short synthesised piece). Needs sox, lame and python3; the results are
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

# A brick wall for test scenes: its colour, and its relief (tangent-space normal in rgb,
# height in alpha: 1 on the bricks' faces, lower at their bevelled edges and in the joints).
python3 - "$out/textures" <<'PY'
import math, struct, sys, zlib
SIZE, BRICK_W, BRICK_H, JOINT, BEVEL = 64, 32, 16, 2, 3
def write_png(path, rows, channels):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6 if channels == 4 else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
def brick(x, y):
    row = y // BRICK_H
    shifted = (x + (BRICK_W // 2 if row % 2 else 0)) % SIZE
    return row, shifted // BRICK_W, shifted % BRICK_W, y % BRICK_H
def height(x, y):
    _, _, bx, by = brick(x % SIZE, y % SIZE)
    edge = min(bx, BRICK_W - 1 - bx, by, BRICK_H - 1 - by) - JOINT + 1
    if edge <= 0:
        return 0.35
    return 0.35 + 0.65 * min(edge / BEVEL, 1.0)
colour_rows, relief_rows = [], []
for y in range(SIZE):
    colour, relief = [], []
    for x in range(SIZE):
        row, column, _, _ = brick(x, y)
        h = height(x, y)
        if h <= 0.35:
            c = (186, 182, 172)
        else:
            shade = 0.8 + 0.2 * ((row * 7 + column * 3) % 5) / 4
            c = (int(205 * shade), int(112 * shade), int(84 * shade))
        colour += c
        dx = (height(x + 1, y) - height(x - 1, y)) * 2.0
        dy = (height(x, y + 1) - height(x, y - 1)) * 2.0
        length = math.sqrt(dx * dx + dy * dy + 1.0)
        n = (-dx / length, -dy / length, 1.0 / length)
        relief += [int(round((v * 0.5 + 0.5) * 255)) for v in n] + [int(round(h * 255))]
    colour_rows.append(colour)
    relief_rows.append(relief)
write_png(sys.argv[1] + "/bricks.png", colour_rows, 3)
write_png(sys.argv[1] + "/bricks_relief.png", relief_rows, 4)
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
ls -l "$out/sounds/snowflake.mp3" "$out"/textures/*.png
