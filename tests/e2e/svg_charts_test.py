#!/usr/bin/env python3
"""--svg FILE of px-freq1, px-cross and px-stats through the real binaries:
every bar and point read back with an XML parser against the figures of the
same survey worked out here, labels escaped, the screens unchanged, the
numbered files, and the failures told. Usage: svg_charts_test.py BIN_DIR"""

import os
import stat
import sys
import unittest
from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import svg_charts as sc  # noqa: E402

BIN = None


def fixed(x, decimals=1):
    """x (a Fraction or a float) with its halves rounded away from zero, as
    a hand calculation does."""
    d = Decimal(x.numerator) / Decimal(x.denominator) if isinstance(x, Fraction) else Decimal(repr(x))
    return str(d.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))


def percent(part, whole):
    return fixed(Fraction(100 * part, whole)) + "%"


def cases(n):
    return "%d case%s" % (n, "" if n == 1 else "s")


def label(name, k):
    """Value label k (0 the first) of a variable, as UTF-8 text."""
    texts = [t for n, t in sc.LABELS if n == name][1:]
    return texts[k].decode("cp437") if k < len(texts) else ""


def tagged(code, text):
    return (text + " " if text else "") + "(%s)" % code


def hist_classes(values, missing, lo, hi, k):
    """The counting rule and class bounds of the histogram, class 1 first:
    (bounds text, bounds in words, count)."""
    w = (hi + 1 - lo) / k
    f = 1 if w > 1 else 0
    counts = [0] * (k + 1)
    for v in values:
        if v == missing:
            continue
        c = min((v - lo + f) / w + 1, k)
        counts[max(int(c), 1)] += 1
    out = []
    for j in range(k, 0, -1):  # row j shows class k + 1 - j
        lower = (hi + 1) - j * w - (1 if w > 1 else 0)
        upper = lower + w - (0 if j == 1 else 1)
        lo_t, up_t = fixed(lower), fixed(upper)
        out.append((lo_t + "-" + up_t if w > 1 else lo_t, lo_t + " to " + up_t if w > 1 else lo_t,
                    counts[k + 1 - j]))
    return out


def pairs(up, up_missing, across, across_missing):
    return [(a, u) for u, a in zip(up, across) if u != up_missing and a != across_missing]


def regression(up, across):
    """Of the across variable on the up one: across = a + b up."""
    n = len(up)
    sx, sy = sum(up), sum(across)
    sxx, sxy = sum(v * v for v in up), sum(u * a for u, a in zip(up, across))
    syy = sum(a * a for a in across)
    b = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    r = (n * sxy - sx * sy) / ((n * sxx - sx * sx) * (n * syy - sy * sy)) ** 0.5
    return (sy - b * sx) / n, b, r


def number(v):
    return repr(float(v)).removesuffix(".0")


class Charts(unittest.TestCase):
    def setUp(self):
        self.survey = sc.Survey(BIN)

    def tearDown(self):
        self.survey.close()

    def run_charts(self, program, answers, name):
        plain = self.survey.run(program, answers)
        with_svg = self.survey.run(program, answers, "--svg", name)
        self.assertEqual(with_svg.returncode, 0, with_svg.stderr)
        self.assertEqual(with_svg.stderr, b"")
        self.assertEqual(with_svg.stdout, plain.stdout, "the screens change with --svg")
        return with_svg

    def heading(self, root):
        texts = list(sc.group(root, "title").iter(sc.SVG + "text"))
        return texts[0].text, texts[1].text

    def assertBars(self, got, expected):
        """got: bars as read; expected: (value, tooltip) in the same order."""
        self.assertEqual(len(got), len(expected))
        for (top, foot, _, tip), (value, want_tip) in zip(got, expected):
            self.assertAlmostEqual(foot, 0, delta=0.01)
            self.assertAlmostEqual(top, value, delta=0.01, msg=want_tip)
            self.assertEqual(tip, want_tip)

    def assertAboveEach(self, root, got, texts):
        """Each bar has its texts standing over it, across or upright in one line."""
        above = []
        for t in sc.group(root, "counts").iter(sc.SVG + "text"):
            x, upright = float(t.get("x")), bool(t.get("transform"))
            if upright:  # the baseline stands right of the centre
                x -= 0.35 * float(t.get("font-size"))
            above.append((x, t.text.split(" ") if upright else [t.text]))
        for (_, _, centre, _), want in zip(got, texts):
            over = {s for x, words in above if abs(x - centre) < 0.1 for s in words}
            self.assertEqual(over, set(want))

    def test_frequency_bars(self):
        # A: codes 0..5 with the missing code inside; W: 21 codes whose long
        # labels are set aslant.
        for var, values, missing, answers, heading in [
            ("A", sc.A, 2, sc.FREQ_A, "Answer <A> & 'more' (A)"),
            ("W", sc.W, -1, sc.FREQ_W, "Wide codes (W)"),
        ]:
            with self.subTest(var=var):
                self.run_charts("px-freq1", answers, var + ".svg")
                root = sc.parse(self.survey.file(var + ".svg"))
                self.assertEqual(root.find(sc.SVG + "title").text, "Bar chart of " + var)
                self.assertEqual(self.heading(root)[0], heading)
                self.assertTrue(self.heading(root)[1].startswith("File: DATA.TXT"))
                self.assertFrequencies(root, var, values, missing)
        raw = self.survey.read("A.svg")
        self.assertIn(b"Answer &lt;A&gt; &amp; &apos;more&apos; (A)", raw)
        self.assertIn("Caf\u00e9".encode(), raw)

    def assertFrequencies(self, root, var, values, missing):
        codes = range(min(v for v in values if v != missing), max(v for v in values if v != missing) + 1)
        n, valid = len(values), sum(1 for v in values if v != missing)
        expected = []
        for v in codes:
            k = values.count(v)  # the missing code, inside the range, shows its cases
            tip = "%s: %s, %s of all cases, %s of valid cases" % (
                tagged(v, label(var, v)), cases(k), percent(k, n), percent(k, valid))
            expected.append((k, tip + ("; the missing-value code" if v == missing else "")))
        got = sc.bars(root)
        self.assertBars(got, expected)
        self.assertAboveEach(root, got, [(str(values.count(v)), percent(values.count(v), n)) for v in codes])
        aslant = any(t.get("transform") for t in sc.group(root, "categories").iter(sc.SVG + "text")
                     if t.get("font-size") == "10")
        under = [texts for _, texts in sc.categories(root)]
        if aslant:
            self.assertEqual(under, [["%d  %s" % (v, label(var, v)) if label(var, v) else str(v)] for v in codes])
        else:
            self.assertEqual(under, [[str(v)] + ([label(var, v)] if label(var, v) else []) for v in codes])

    def test_crosstab_grouped_bars(self):
        self.run_charts("px-cross", sc.CROSS_BC, "c.svg")
        root = sc.parse(self.survey.file("c.svg"))
        self.assertEqual(self.heading(root)[0], "Region (B) by Contact (C)")
        valid = [(b, c) for b, c in zip(sc.B, sc.C) if b != 0 and c != 0]
        expected, above = [], []
        for r in range(1, 4):
            total = sum(1 for b, _ in valid if b == r)
            for c in range(1, 5):
                k = valid.count((r, c))
                expected.append((float(Fraction(100 * k, total)), "%s, %s: %s, %s of the row" % (
                    tagged(r, label("B", r - 1)), tagged(c, label("C", c - 1)), cases(k),
                    fixed(Fraction(100 * k, total)) + "%")))
                above.append((str(k),))
        got = sc.bars(root)
        self.assertBars(got, expected)
        self.assertAboveEach(root, got, above)
        # Each group of four stands over its row's code, in column order.
        centres = [x for x, _ in sc.categories(root)[:3]]
        for i, (_, _, x, _) in enumerate(got):
            self.assertEqual(min(range(3), key=lambda j: abs(centres[j] - x)), i // 4)
        self.assertEqual([x for _, _, x, _ in got], sorted(x for _, _, x, _ in got))
        legend = [t.text for t in sc.group(root, "legend").iter(sc.SVG + "text")]
        self.assertEqual(legend, ["Contact (C)"] + ["%d  %s" % (c, label("C", c - 1)) for c in range(1, 5)])

    def test_histograms_and_scattergram(self):
        self.run_charts("px-stats", sc.STATS_XY, "s.svg")
        # The worked example: 1 to 10 in 5 classes, class 1 on the left.
        x_classes = [("0.0-1.0", "0.0 to 1.0", 1), ("2.0-3.0", "2.0 to 3.0", 2), ("4.0-5.0", "4.0 to 5.0", 2),
                     ("6.0-7.0", "6.0 to 7.0", 2), ("8.0-10.0", "8.0 to 10.0", 3)]
        self.assertEqual(hist_classes(sc.X, 99, 1, 10, 5), x_classes)
        y_valid = sum(1 for v in sc.Y if v != 99)
        for name, classes, valid in [("s.svg", x_classes, 10), ("s-2.svg", hist_classes(sc.Y, 99, 0, 19, 4), y_valid)]:
            with self.subTest(chart=name):
                root = sc.parse(self.survey.file(name))
                got = sc.bars(root)
                self.assertBars(got, [(k, "Class %s: %s, %s" % (words, cases(k), percent(k, valid)))
                                      for _, words, k in classes])
                self.assertEqual([t[0] for _, t in sc.categories(root)], [text for text, _, _ in classes])
                self.assertAboveEach(root, got, [(str(k), percent(k, valid)) for _, _, k in classes])
        self.assertEqual(self.heading(sc.parse(self.survey.file("s.svg")))[0], "Histogram of Age (X)")
        self.assertScatter("s-3.svg", sc.X, 99, "X", sc.Y, 99, "Y")

    def test_scattergram_of_repeated_pairs(self):
        self.run_charts("px-stats", sc.STATS_BC, "p.svg")
        self.assertScatter("p.svg", sc.B, 0, "B", sc.C, 0, "C")

    def assertScatter(self, name, up, up_missing, up_name, across, across_missing, across_name):
        root = sc.parse(self.survey.file(name))
        valid = pairs(up, up_missing, across, across_missing)
        expected = {}
        for p in valid:
            expected[p] = expected.get(p, 0) + 1
        got = sc.points(root)
        self.assertEqual(len(got), len(expected))
        for (h, v, tip), (p, k) in zip(sorted(got), sorted(expected.items())):
            self.assertAlmostEqual(h, p[0], delta=0.01)
            self.assertAlmostEqual(v, p[1], delta=0.01)
            want = "%s %s, %s %s" % (up_name, number(p[1]), across_name, number(p[0]))
            self.assertEqual(tip, want + (": " + cases(k) if k > 1 else ""))
        a, b, r = regression([u for _, u in valid], [h for h, _ in valid])
        self.assertIn("r = " + fixed(r, 4), self.heading(root)[1])
        line = next(el for el in root.iter(sc.SVG + "line") if sc.klass(el) == "regression")
        across_at, _ = sc.axis(root, "x-axis", "x")
        up_at, up_range = sc.axis(root, "y-axis", "y")
        for end in ("1", "2"):
            v = up_at(line.get("y" + end))
            self.assertAlmostEqual(across_at(line.get("x" + end)), a + b * v, delta=0.01 * up_range)
        self.assertTrue(sc.title_of(line).startswith("Regression: %s = " % across_name))


class Files(unittest.TestCase):
    def setUp(self):
        self.survey = sc.Survey(BIN)

    def tearDown(self):
        self.survey.close()

    def test_numbered_names_without_svg_ending(self):
        answers = "data\nlabels\n" + "nA\n2\n\n\nn" * 2 + "x"
        self.assertEqual(self.survey.run("px-freq1", answers, "--svg", "charts").returncode, 0)
        first = self.survey.read("charts")
        self.assertEqual(self.survey.read("charts-2.svg"), first)
        self.assertFalse(os.path.exists(self.survey.file("charts-3.svg")))

    def test_replaced_file_keeps_its_mode(self):
        target = self.survey.file("a.svg")
        with open(target, "w") as f:
            f.write("old")
        os.chmod(target, 0o640)
        self.assertEqual(self.survey.run("px-freq1", sc.FREQ_A, "--svg", "a.svg").returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        sc.parse(target)

    def test_failures_are_told_and_the_screens_go_on(self):
        plain = self.survey.run("px-stats", sc.STATS_XY)
        # The second chart's name is taken by a folder: the others are written.
        os.mkdir(self.survey.file("s-2.svg"))
        r = self.survey.run("px-stats", sc.STATS_XY, "--svg", "s.svg")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, plain.stdout)
        self.assertRegex(r.stderr.decode(), r"\Apx-stats: s-2\.svg: [^\n]+\n\Z")
        sc.parse(self.survey.file("s.svg"))
        sc.parse(self.survey.file("s-3.svg"))

    def test_the_survey_itself_is_never_written(self):
        data = self.survey.read("DATA.TXT")
        plain = self.survey.run("px-freq1", sc.FREQ_A)
        r = self.survey.run("px-freq1", sc.FREQ_A, "--svg", "DATA.TXT")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, plain.stdout)
        self.assertEqual(r.stderr, b"px-freq1: DATA.TXT: is a file the module reads; the chart was not written to it\n")
        self.assertEqual(self.survey.read("DATA.TXT"), data)

    def test_refused_before_the_run(self):
        locked = self.survey.file("locked.svg")
        with open(locked, "w") as f:
            f.write("keep")
        os.chmod(locked, 0o444)
        for args, status, err in [
            (["--svg"], 2, "px-cross: option '--svg' needs a value (FILE)\nUsage: px-cross [OPTION]...\n"
                           "Try 'px-cross --help' for more information.\n"),
            (["--svg", "no/such/dir/c.svg"], 1, "px-cross: no/such/dir/c.svg: its directory does not exist\n"),
            (["--svg", "locked.svg"], 1, "px-cross: locked.svg: permission denied (or the file is read-only)\n"),
        ]:
            with self.subTest(args=args):
                r = self.survey.run("px-cross", sc.CROSS_BC, *args)
                self.assertEqual(r.returncode, status)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr.decode(), err)
        self.assertEqual(self.survey.read("locked.svg"), b"keep")


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    unittest.main()
