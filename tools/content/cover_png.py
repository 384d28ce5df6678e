"""Song covers: a diagonal gradient in the category's colours, a soft glow, a keyboard strip
along the bottom and a white motif per category. Written as 8-bit RGB PNG with zlib."""

import math
import struct
import zlib
import hashlib

SIZE = 256
_SAMPLES = 2  # samples per pixel side, for smooth edges

# Top-left and bottom-right colours of each category.
PALETTES = {
    "classical": ((92, 26, 48), (214, 156, 72)),
    "reclassical": ((40, 36, 110), (38, 160, 170)),
    "pop": ((176, 34, 116), (250, 150, 60)),
    "training": ((24, 74, 66), (118, 206, 158)),
    "intro": ((22, 44, 104), (108, 178, 236)),
    "children": ((236, 104, 120), (252, 200, 80)),
    "reward": ((140, 84, 14), (250, 214, 90)),
}


def png_bytes(width, height, rows):
    """rows: one bytes object of width * 3 RGB values per row."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# Motif shapes, in unit coordinates (0..1 across the cover); each returns True inside.
def _ellipse(x, y, cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1


def _rect(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def _note_head(x, y, cx, cy):
    return _ellipse(x, y, cx, cy, 0.075, 0.055, -0.45)


def _eighth(x, y, cx, cy):
    stem = cx + 0.068
    flag = (x > stem + 0.01 and _ellipse(x, y, stem + 0.05, cy - 0.25, 0.065, 0.12, 0.45) and
            not _ellipse(x, y, stem + 0.03, cy - 0.22, 0.055, 0.11, 0.45))
    return _note_head(x, y, cx, cy) or _rect(x, y, stem - 0.01, cy - 0.36, stem + 0.01, cy - 0.01) or flag


def _beamed(x, y, cx, cy):
    left, right = cx - 0.13, cx + 0.13
    return (_note_head(x, y, left, cy) or _note_head(x, y, right, cy - 0.06) or
            _rect(x, y, left + 0.058, cy - 0.36, left + 0.078, cy) or
            _rect(x, y, right + 0.058, cy - 0.42, right + 0.078, cy - 0.06) or
            (left + 0.058 <= x <= right + 0.078 and
             0 <= (y - (cy - 0.36 - (x - left - 0.058) * 0.06 / 0.26)) <= 0.05))


def _quarter(x, y, cx, cy):
    return _note_head(x, y, cx, cy) or _rect(x, y, cx + 0.058, cy - 0.34, cx + 0.078, cy - 0.01)


def _rings(x, y, cx, cy):
    r = math.hypot(x - cx, y - cy)
    return r <= 0.045 or 0.11 <= r <= 0.13 or 0.18 <= r <= 0.195 or 0.245 <= r <= 0.26


def _steps(x, y, cx, cy):
    for i in range(5):
        x0 = cx - 0.25 + i * 0.105
        if _rect(x, y, x0, cy + 0.1 - i * 0.07, x0 + 0.08, cy + 0.16):
            return True
    return False


def _star(x, y, cx, cy):
    angle = math.atan2(y - cy, x - cx) + math.pi / 2
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    limit = 0.1 + 0.14 * abs(1 - 2 * sector) ** 1.6
    return math.hypot(x - cx, y - cy) <= limit


def _coin(x, y, cx, cy):
    r = math.hypot(x - cx, y - cy)
    return r <= 0.2 and not (0.15 <= r <= 0.165)


MOTIFS = {"classical": _eighth, "reclassical": _beamed, "pop": _rings, "training": _steps,
          "intro": _quarter, "children": _star, "reward": _coin}

_BLACK_KEYS = {1, 3, 6, 8, 10}


def _keyboard(x, y):
    """Colour weight of the keyboard strip at (x, y): None above it, else (is_black_key)."""
    if y < 0.84:
        return None
    white = int(x * 14)
    edge = (x * 14) % 1
    if y < 0.93:
        pos = x * 14
        for k in range(15):
            semitone = (0, 2, 4, 5, 7, 9, 11)[k % 7]
            if semitone + 1 in _BLACK_KEYS and abs(pos - (k + 1)) < 0.3:
                return True
    return edge < 0.06 and white > 0


def cover(seed_text, category, size=SIZE):
    """PNG bytes of one cover; the seed moves the glow and the motif a little per song."""
    seed = hashlib.sha256(seed_text.encode()).digest()
    top, bottom = PALETTES[category]
    # Each song leans its gradient its own way and lightens or darkens its colours a little.
    angle = seed[4] / 255 * math.pi / 2
    along_x, along_y = math.cos(angle), math.sin(angle)
    shade = 0.88 + seed[5] / 255 * 0.24
    top = tuple(min(255.0, c * shade) for c in top)
    glow_x, glow_y = 0.25 + seed[0] / 255 * 0.5, 0.2 + seed[1] / 255 * 0.3
    motif_x, motif_y = 0.45 + seed[2] / 255 * 0.1, 0.52 + seed[3] / 255 * 0.06
    motif = MOTIFS[category]
    show_keys = category != "reward"
    rows = []
    n = _SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size
                    colour = _mix(top, bottom, (x * along_x + y * along_y) / (along_x + along_y))
                    glow = max(0.0, 1 - math.hypot(x - glow_x, y - glow_y) / 0.55)
                    colour = _mix(colour, (255, 255, 255), 0.35 * glow * glow)
                    key = _keyboard(x, y) if show_keys else None
                    if key is not None:
                        colour = _mix(colour, (20, 20, 28) if key else (255, 255, 255), 0.85 if key else 0.55)
                    elif motif(x, y, motif_x, motif_y):
                        colour = _mix(colour, (255, 255, 255), 0.9)
                    for i in range(3):
                        acc[i] += colour[i]
            row += bytes(min(255, int(round(c / (n * n)))) for c in acc)
        rows.append(bytes(row))
    return png_bytes(size, size, rows)
