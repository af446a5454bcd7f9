#!/usr/bin/env python3
"""Every kind of chart --svg writes, rendered by a real renderer: it renders
without error, at the size the file asks for (16 cm wide), and the picture
is not blank. Usage: svg_render_test.py BIN_DIR rsvg-convert|chromium; exit
77 (skipped) when the renderer is not installed."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import svg_charts as sc  # noqa: E402

BIN = RENDERER = None
DPI = 96  # CSS pixels: 16 cm are 604.7 of them


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    assert depth == 8 and interlace == 0 and colour in (0, 2, 4, 6), (depth, colour, interlace)
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([rgba(line[x * channels:(x + 1) * channels]) for x in range(width)])
        prev = line
    return width, height, rows


def rgba(px):
    if len(px) == 1:
        return (px[0], px[0], px[0], 255)
    if len(px) == 2:
        return (px[0], px[0], px[0], px[1])
    return tuple(px) + ((255,) if len(px) == 3 else ())


def size_px(root):
    """The size the file asks for, in CSS pixels (of 1/96 inch)."""
    mm = [float(root.get(k).removesuffix("mm")) for k in ("width", "height")]
    return [round(v * DPI / 25.4) for v in mm]


def inked(rows):
    """The box around every pixel that is neither transparent nor white,
    the number of them and how many colours they take."""
    xs, ys, colours, n = [], [], set(), 0
    for y, row in enumerate(rows):
        for x, (r, g, b, a) in enumerate(row):
            if a > 0 and (r, g, b) != (255, 255, 255):
                xs.append(x)
                ys.append(y)
                colours.add((r >> 4, g >> 4, b >> 4))
                n += 1
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None, n, len(colours)


def render_rsvg(svg, png):
    r = subprocess.run(["rsvg-convert", "-o", png, svg], capture_output=True, timeout=120)
    return r.returncode, r.stderr


def render_chromium(svg, png, window):
    with tempfile.TemporaryDirectory(prefix="px-chromium-") as profile:
        args = ["chromium", "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                "--hide-scrollbars", "--force-device-scale-factor=1", "--screenshot=" + png,
                "--window-size=%d,%d" % tuple(window), "file://" + svg]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        r = subprocess.run(args, capture_output=True, timeout=120)
    return r.returncode, r.stderr


class Render(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.survey = sc.Survey(BIN)
        for program, answers, name in [("px-freq1", sc.FREQ_A, "freq.svg"), ("px-freq1", sc.FREQ_W, "wide.svg"),
                                       ("px-cross", sc.CROSS_BC, "cross.svg"), ("px-stats", sc.STATS_XY, "stats.svg")]:
            r = cls.survey.run(program, answers, "--svg", name)
            assert r.returncode == 0, (program, r.stderr)
        cls.charts = ["freq.svg", "wide.svg", "cross.svg", "stats.svg", "stats-2.svg", "stats-3.svg"]

    @classmethod
    def tearDownClass(cls):
        cls.survey.close()

    def test_every_chart_renders_at_its_size_and_is_not_blank(self):
        for name in self.charts:
            with self.subTest(chart=name):
                svg = self.survey.file(name)
                want = size_px(sc.parse(svg))
                self.assertEqual(want[0], 605)
                png = svg[:-4] + "." + RENDERER + ".png"
                if RENDERER == "chromium":
                    # The page is larger than the picture: the picture is what is inked.
                    window = [want[0] + 100, want[1] + 100]
                    status, err = render_chromium(svg, png, window)
                    self.assertEqual(status, 0, err)
                    width, height, rows = read_png(png)
                    self.assertEqual([width, height], window)
                else:
                    status, err = render_rsvg(svg, png)
                    self.assertEqual((status, err), (0, b""))
                    width, height, rows = read_png(png)
                    # Renderers round a part of a pixel up or to the nearest.
                    self.assertLessEqual(abs(width - want[0]) + abs(height - want[1]), 2, (width, height, want))
                box, n, colours = inked(rows)
                self.assertIsNotNone(box, "blank")
                # Drawn over most of its width, within the size it asked for.
                self.assertLess(box[2], want[0] + 2)
                self.assertLess(box[3], want[1] + 2)
                self.assertGreater(box[2] - box[0], want[0] * 0.8)
                self.assertGreater(n, width * height // 100)
                self.assertGreaterEqual(colours, 3)  # text, grid, bars or points at least


if __name__ == "__main__":
    BIN, RENDERER = sys.argv.pop(1), sys.argv.pop(1)
    if shutil.which(RENDERER) is None:
        print("SKIP: %s is not installed (Debian: %s)" % (RENDERER, "librsvg2-bin" if RENDERER == "rsvg-convert"
                                                          else "chromium"))
        sys.exit(77)
    unittest.main()
