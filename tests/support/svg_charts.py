"""What the SVG chart tests share: a small survey written by the test, the
modules run on it with their answers on standard input, and the charts read
back with an XML parser into the figures a reader takes from them."""

import os
import subprocess
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

# Ten records of six fields: A (codes 0..5, missing code 2 inside the
# range, no case with 4), B and C (codes with 0 missing), X (1..10, the
# histogram of the worked example), Y (reals, 99 missing) and W (codes 0
# to 20 with long labels, most of them without a case).
A = [1, 1, 1, 3, 3, 2, 2, 0, 5, 1]
B = [1, 2, 3, 1, 2, 3, 1, 1, 0, 2]
C = [1, 1, 2, 4, 4, 3, 1, 2, 1, 0]
X = list(range(1, 11))
Y = [2.5, 3.9, 6.1, 8.4, 9.7, 12.2, 14.1, 15.8, 18.3, 99]
W = [0, 20, 5, 5, 10, 15, 20, 0, 1, 2]

# Labels in code page 437, as the programs hold them: markup characters, a
# byte above 127 (0x82 is e acute) and an empty value label.
LABELS = [
    ("A", b"Answer <A> & 'more'"), ("A", b"Caf\x82"), ("A", b"<one>"), ("A", b"two & three"),
    ("A", b"three"), ("A", b""), ("A", b"five"),
    ("B", b"Region"), ("B", b"North"), ("B", b"South"), ("B", b"East"),
    ("C", b"Contact"), ("C", b"Phone"), ("C", b"Mail"), ("C", b"Visit"), ("C", b"Web"),
    ("X", b"Age"), ("Y", b"Income"),
    ("W", b"Wide codes"), *[("W", b"Longest label %02d" % k) for k in range(21)],
]

# Answers of one analysis each, then X to leave.
FREQ_A = "data\nlabels\nnA\n2\n\n\nnx"
# W's bar chart comes on a page of its own, after an ENTER.
FREQ_W = "data\nlabels\nnW\n-1\n\n\n\nnx"
CROSS_BC = "data\nlabels\nnB\nC\n0\n0\n10000\nx"
# X and Y: both report pages, no group test, the histogram of X from 1 to
# 10 in 5 classes and of Y from 0 to 19 in 4, the scattergram.
STATS_XY = "data\nlabels\nnX\nY\n99\n99\n\n\nny1\n10\n5\n\n0\n19\n4\n\ny\nx"
# B and C as reals: their pairs repeat; no histogram.
STATS_BC = "data\nlabels\nnB\nC\n0\n0\n\n\nnny\nx"


def write_survey(folder):
    with open(os.path.join(folder, "DATA.TXT"), "w", newline="") as f:
        for rec in zip(A, B, C, X, Y, W):
            f.write(",".join(str(v) for v in rec) + "\r\n")
    with open(os.path.join(folder, "LABELS.TXT"), "wb") as f:
        for name, text in LABELS:
            f.write(b'"' + name.encode() + b'","' + text + b'"\r\n')


class Survey:
    """A temporary folder holding the survey; programs run inside it."""

    def __init__(self, bin_dir):
        self.bin_dir = bin_dir
        self._tmp = tempfile.TemporaryDirectory(prefix="px-svg-")
        self.path = self._tmp.name
        write_survey(self.path)

    def close(self):
        self._tmp.cleanup()

    def file(self, name):
        return os.path.join(self.path, name)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def run(self, program, answers, *args):
        env = dict(os.environ)
        env.pop("DOS_DRIVES", None)
        # A hung program fails the test at the deadline rather than holding it.
        return subprocess.run([os.path.join(self.bin_dir, program), *args], input=answers.encode(),
                              cwd=self.path, env=env, capture_output=True, timeout=60)


def klass(el):
    return el.get("class", "")


def group(root, name):
    for g in root.iter(SVG + "g"):
        if klass(g) == name:
            return g
    raise AssertionError("no group of class " + name)


def axis(root, name, coordinate):
    """The value at a position along the axis, from its first and last
    tick labels (the label stands where its value is)."""
    ticks = [(float(t.get(coordinate)), float(t.text)) for t in group(root, name).iter(SVG + "text")
             if klass(t) == "tick"]
    (p0, v0), (p1, v1) = ticks[0], ticks[-1]
    return lambda p: v0 + (float(p) - p0) / (p1 - p0) * (v1 - v0), abs(v1 - v0)


def title_of(el):
    t = el.find(SVG + "title")
    return t.text if t is not None else None


def bars(root):
    """Each bar as (value its top shows, value its foot shows, centre x, tooltip)."""
    value, _ = axis(root, "y-axis", "y")
    out = []
    for r in group(root, "bars").iter(SVG + "rect"):
        y, h = float(r.get("y")), float(r.get("height"))
        out.append((value(y), value(y + h), float(r.get("x")) + float(r.get("width")) / 2, title_of(r)))
    return out


def categories(root):
    """The texts under each category (its code, then its label), left to right."""
    under = {}
    for t in group(root, "categories").iter(SVG + "text"):
        if t.get("font-size") == "10":
            under.setdefault(float(t.get("x")), []).append(t.text or "")
    return sorted(under.items())


def points(root):
    across, _ = axis(root, "x-axis", "x")
    up, _ = axis(root, "y-axis", "y")
    return [(across(c.get("cx")), up(c.get("cy")), title_of(c)) for c in group(root, "points").iter(SVG + "circle")]


def parse(path):
    return ET.parse(path).getroot()
