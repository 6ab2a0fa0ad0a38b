#!/usr/bin/env python3
"""The picture as a reader sees it, read from the SVG's geometry: nothing
outside its panel or the page, each model's residuals readable, figures
printed with the digits that matter, and what the picture leaves out said
in it. Run by CTest as plot.pictures."""

import argparse
import csv
import html
import io
import math
import os
import re
import shutil
import sys
import xml.etree.ElementTree as ET
import zlib

from fractions import Fraction

from check_support import HEADER, expect, plot_json, run, run_check

NS = "{http://www.w3.org/2000/svg}"


def station(rows, title="Stacja"):
    return title + "\n" + HEADER.split("\n", 1)[1] + "".join(f"{h!r} {q!r}\n" for h, q in rows)


STATIONS = {
    # A steep power law the quadratic cannot follow: its residuals reach
    # thousands of percent, its band and its curve run far past the low flows.
    "steep.txt": station([(0.15 + 2.85 * k / 39, round(0.5 * (0.05 + 2.85 * k / 39) ** 3.5 *
                                                         (1 + 0.03 * math.sin(7 * k)), 6)) for k in range(40)]),
    # Stages near 1e-12: long tick labels at the left margin.
    "tiny.txt": station([(1e-12 * (1 + 0.5 * k), 1 + k * 1.1 + 0.1 * k * k) for k in range(5)]),
    # A gauge datum near 397 m, Q from 1.77: the quadratic's curve below the axis's start.
    "datum.txt": station([(round(396.9 + 1.6 * k / 59, 3), round((1.77 + 35 * (1.6 * k / 59) + 40 * (1.6 * k / 59) ** 2)
                                                                  * (1 + 0.03 * math.sin(7 * k)), 4)) for k in range(60)]),
    # Q between 10 and 20.
    "narrow.txt": station([(1 + 0.1 * k, round(10.5 + k * 0.9, 3)) for k in range(10)]),
    # Exponential growth: no b fits it.
    "exponential.txt": station([(1, 1), (2, 1.6487), (3, 2.7183), (4, 4.4817), (5, 7.389), (6, 20.1)]),
    # Discharges past 1e300, which a log axis does not reach.
    "huge.txt": station([(1, 1e301), (2, 5e302), (3, 2e303), (4, 9e303)]),
    # Discharges below 1e-300, whose fits are finite but beyond a log axis.
    "minute.txt": station([(1, 1e-305), (2, 5e-304), (3, 2e-303), (4, 9e-303)]),
}


def numbers(d):
    values = [float(v) for v in re.findall(r"-?[0-9]+(?:\.[0-9]+)?", d)]
    return list(zip(values[0::2], values[1::2]))


class Picture:
    """One SVG: its frames (main panel, residual panel), its elements."""

    def __init__(self, text):
        self.text = text
        self.root = ET.fromstring(text)
        self.width = float(self.root.get("width"))
        self.height = float(self.root.get("height"))
        self.frames = [tuple(float(r.get(k)) for k in ("x", "y", "width", "height"))
                       for r in self.root.iter(NS + "rect") if r.get("fill") == "none" and r.get("stroke") == "#555555"]

    def elements(self, tag, css):
        return [e for e in self.root.iter(NS + tag) if (e.get("class") or "").split(" ")[0] == css]

    def texts(self):
        return ["".join(t.itertext()) for t in self.root.iter(NS + "text")]


def inside(box, point, slack=0.051):
    left, top, width, height = box
    return left - slack <= point[0] <= left + width + slack and top - slack <= point[1] <= top + height + slack


def text_extent(element):
    """Where a text reaches across the page, by the picture's own estimate of
    7.3 pixels a character at 13 pixels."""
    if element.get("transform"):
        return None
    size = float(element.get("font-size", "13"))
    width = 7.3 * size / 13 * len("".join(element.itertext()))
    x = float(element.get("x"))
    anchor = element.get("text-anchor", "start")
    left = x - width if anchor == "end" else x - width / 2 if anchor == "middle" else x
    return left, left + width


class Checks:
    def __init__(self, options, folder):
        self.o = options
        self.folder = folder
        for name, data in STATIONS.items():
            with open(os.path.join(folder, name), "w", newline="\n") as f:
                f.write(data)

    def draw(self, *arguments):
        out = os.path.join(self.folder, "picture.svg")
        if os.path.exists(out):
            os.remove(out)
        status, _, err = run([self.o.plot, *arguments, "--svg", out], cwd=self.folder)
        expect(status == 0, f"{arguments}: status {status}: {err}")
        if status != 0:
            return None
        with open(out, encoding="utf-8") as f:
            return Picture(f.read())

    def check_geometry(self, name, picture):
        """Curves, bands and gaugings in the main panel, residual marks in theirs,
        every text on the page."""
        expect(len(picture.frames) == 2, f"{name}: {len(picture.frames)} panel frames")
        if len(picture.frames) != 2:
            return
        main, residual = picture.frames
        for css in ("curve", "band"):
            for path in picture.elements("path", css):
                outside = [p for p in numbers(path.get("d")) if not inside(main, p)]
                expect(not outside, f"{name}: a {css} leaves the main panel {main}: {outside[:3]}")
        for circle in picture.elements("circle", "gauging"):
            p = float(circle.get("cx")), float(circle.get("cy"))
            expect(inside(main, p), f"{name}: a gauging at {p} outside the main panel")
        for path in picture.elements("path", "beyond"):
            outside = [p for p in numbers(path.get("d")) if not inside(residual, p)]
            expect(not outside, f"{name}: a residual's arrowhead outside its panel: {outside}")
        for text in picture.root.iter(NS + "text"):
            extent = text_extent(text)
            if extent:
                expect(extent[0] >= 0 and extent[1] <= picture.width,
                       f"{name}: text {''.join(text.itertext())!r} reaches {extent} on a page {picture.width} wide")

    def check_pictures(self):
        cases = [(data, view, residuals)
                 for data in ("steep.txt", "tiny.txt", "datum.txt", "narrow.txt", "exponential.txt")
                 for view in ("hydrometric", "loglog", "linear") for residuals in ("relative", "log")]
        pictures = {}
        for data, view, residuals in cases:
            b = "auto" if data in ("steep.txt", "exponential.txt") else "0" if data != "datum.txt" else "396.55"
            picture = self.draw(data, "--b", b, "--view", view, "--residuals", residuals)
            if picture:
                pictures[data, view, residuals] = picture
                self.check_geometry(f"{data} {view} {residuals}", picture)

        # The worse model's residuals do not flatten the better one's: the
        # power model's fill a good part of the panel, the quadratic's beyond
        # it are drawn at the edge and counted.
        for residuals in ("relative", "log"):
            picture = pictures.get(("steep.txt", "hydrometric", residuals))
            if not picture:
                continue
            left, _, width, _ = picture.frames[1]
            centre = left + width / 2
            spread = max(abs(float(c.get("cx")) - centre) for c in picture.root.iter(NS + "circle")
                         if float(c.get("cx")) >= left)
            expect(spread > width / 8, f"steep {residuals}: the power residuals reach {spread} of {width / 2} px")
            said = re.search(r"quadratic: (\d+) off the scale", picture.text)
            marks = len(picture.elements("path", "beyond"))
            expect(said is not None and int(said[1]) == marks > 0,
                   f"steep {residuals}: {marks} arrowheads, the caption says {said and said[0]}")

        # A quadratic that turns back beyond the gaugings does not set the
        # axis: cut and said (a dive to Q = 0 on a log axis is no cut).
        picture = pictures.get(("exponential.txt", "hydrometric", "relative"))
        if picture:
            expect("cut at the panel's edge: quadratic band, quadratic curve" in picture.text,
                   "exponential: the cut is not said")
        picture = pictures.get(("steep.txt", "hydrometric", "relative"))
        if picture:
            expect("cut at the panel" not in picture.text, "steep: a dive to Q = 0 said to be cut")
        picture = pictures.get(("narrow.txt", "hydrometric", "relative"))
        if picture:
            expect("cut at the panel" not in picture.text, "narrow: a cut said where nothing is cut")

        # Figures: b with the equation's digits; one way of writing on one
        # axis; an axis of 10 to 20 labelled between its ends.
        picture = pictures.get(("steep.txt", "loglog", "relative"))
        if picture:
            subtitle = re.search(r"b = ([0-9.]+) \(estimated\)", picture.text)
            title = re.search(r"H − ([0-9.]+) \[m\], log scale", picture.text)
            expect(subtitle and len(subtitle[1]) <= 8, f"steep: b in the subtitle {subtitle and subtitle[0]}")
            expect(title and subtitle and title[1] == subtitle[1], f"steep: b on the axis {title and title[0]}")
        picture = pictures.get(("narrow.txt", "hydrometric", "relative"))
        if picture:
            main = picture.frames[0]
            below = [t for t in re.findall(r'<text x="([0-9.]+)" y="([0-9.]+)" text-anchor="middle" fill="#333">([^<]+)',
                                           picture.text)
                     if main[0] <= float(t[0]) <= main[0] + main[2] and float(t[1]) > main[1] + main[3]]
            expect(len(below) >= 4, f"narrow: Q from 10 to 20 labelled {[t[2] for t in below]}")
        mixed = self.draw("steep.txt", "--b", "auto")
        if mixed:
            main = mixed.frames[0]
            below = [t[2] for t in re.findall(r'<text x="([0-9.]+)" y="([0-9.]+)" text-anchor="middle" fill="#333">'
                                              r'([^<]+)', mixed.text)
                     if main[0] <= float(t[0]) <= main[0] + main[2] and float(t[1]) > main[1] + main[3]
                     and t[2] != "≤ 0"]
            plain = [t for t in below if "·10" not in t and not t.startswith("10")]
            expect(below and not plain, f"steep: Q labels mix plain digits and powers: {below}")
        given = self.draw("narrow.txt", "--b", "-7.47105783365284", "--view", "loglog")
        if given:
            expect("H + 7.47105783365284 [m]" in given.text and "− −" not in given.text and "− -" not in given.text,
                   "a negative b on the log-log axis")

        # Asked for beyond the gauged stages (--table-range), the curves go
        # on there, dashed, and the stage axis holds them; not without it.
        shutil.copy(os.path.join(self.o.examples, "warta.txt"), self.folder)
        for view in ("hydrometric", "loglog", "linear"):
            plain = self.draw("warta.txt", "--b", "auto", "--view", view)
            wide = self.draw("warta.txt", "--b", "auto", "--view", view, "--table", "0.5", "--table-range", "0,4.5")
            if not plain or not wide:
                continue
            expect(not [p for p in plain.root.iter(NS + "path") if "extrapolated" in (p.get("class") or "")],
                   f"{view}: dashed stretches without --table-range")
            dashed = [p for p in wide.root.iter(NS + "path") if "extrapolated" in (p.get("class") or "")]
            solid = [pt for p in wide.elements("path", "curve") if "extrapolated" not in p.get("class")
                     for pt in numbers(p.get("d"))]
            # The stage axis: up the page in the hydrometric view, across otherwise.
            along = 1 if view == "hydrometric" else 0
            reach = [pt[along] for p in dashed for pt in numbers(p.get("d"))]
            top = min(pt[along] for pt in solid) if along else max(pt[along] for pt in solid)
            expect(len(dashed) >= 2 and any((r < top - 50) if along else (r > top + 50) for r in reach),
                   f"{view}: the curves are not drawn on beyond the gauged stages ({len(dashed)} dashed paths)")
            expect("beyond the gauged stages" in wide.text, f"{view}: the dashed stretches are not named")
            self.check_geometry(f"warta {view} --table-range", wide)

        # A PNG and a PDF for those who paste pictures: the conversion the
        # manual gives, rsvg-convert, run as written there.
        if self.o.rsvg_convert and plain:
            svg = os.path.join(self.folder, "picture.svg")
            for kind, magic in (("png", b"\x89PNG"), ("pdf", b"%PDF")):
                out = os.path.join(self.folder, "picture." + kind)
                status, _, err = run([self.o.rsvg_convert, "-f", kind, "-o", out, svg], cwd=self.folder)
                with open(out, "rb") as f:
                    head = f.read(4)
                expect(status == 0 and head == magic, f"rsvg-convert -f {kind}: {status} {err} {head!r}")

        # Five periods, the most there are: five colours of their own, and
        # every text on the page in each view.
        for view in ("hydrometric", "linear"):
            picture = self.draw(os.path.join(self.o.examples, "gaugings.csv"), "--b", "0.25", "--view", view,
                                "--periods", "2000-01-01,2005-01-01,2010-01-01,2015-01-01")
            if not picture:
                continue
            colours = {p.get("stroke") for p in picture.elements("path", "curve")}
            expect(len(colours) == 5 and len(picture.elements("line", "period-boundary")) == 4,
                   f"five periods in the {view} view: curves in {sorted(colours)}")
            for text in picture.root.iter(NS + "text"):
                extent = text_extent(text)
                expect(not extent or (extent[0] >= 0 and extent[1] <= picture.width),
                       f"five periods in the {view} view: {''.join(text.itertext())!r} reaches {extent}")

        # What is not drawn is said: a power model without b, values beyond a log axis.
        picture = pictures.get(("exponential.txt", "hydrometric", "relative"))
        if picture:
            expect("power: not drawn, b is not determined by these data" in picture.text,
                   "exponential: the missing power curve is not explained")
        # Past 1e300 the sums of squares on Q overflow, so the fits fail
        # before any picture; below 1e-300 the fits stand and the picture
        # is refused.
        for view in ("hydrometric", "loglog"):
            for data, said, lines in (("huge.txt", "cannot be fitted", 2), ("minute.txt", "cannot draw", 1)):
                out = os.path.join(self.folder, "beyond.svg")
                status, _, err = run([self.o.plot, data, "--b", "0", "--view", view, "--svg", out], cwd=self.folder)
                expect(status == 1 and err.count("\n") == lines and said in err and not os.path.exists(out),
                       f"{data} in the {view} view: status {status}: {err!r}")


def centred_fit(stages, discharges, h0):
    """c0, c1, c2 of Q on 1, H - h0, (H - h0)^2 and their standard errors,
    by exact rational least squares."""
    rows = [[Fraction(1), Fraction(h) - Fraction(h0), (Fraction(h) - Fraction(h0)) ** 2] for h in stages]
    y = [Fraction(q) for q in discharges]
    xtx = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    xty = [sum(r[i] * v for r, v in zip(rows, y)) for i in range(3)]
    # Gauss-Jordan on [X'X | I].
    a = [xtx[i] + [Fraction(int(i == j)) for j in range(3)] for i in range(3)]
    for col in range(3):
        pivot = next(r for r in range(col, 3) if a[r][col] != 0)
        a[col], a[pivot] = a[pivot], a[col]
        a[col] = [v / a[col][col] for v in a[col]]
        for r in range(3):
            if r != col:
                a[r] = [v - a[r][col] * w for v, w in zip(a[r], a[col])]
    inverse = [row[3:] for row in a]
    c = [sum(inverse[i][j] * xty[j] for j in range(3)) for i in range(3)]
    rss = sum((v - sum(ci * xi for ci, xi in zip(c, r))) ** 2 for r, v in zip(rows, y))
    sigma2 = rss / (len(stages) - 3)
    return [float(v) for v in c], [math.sqrt(float(sigma2 * inverse[i][i])) for i in range(3)]


def printed_text_sizes(pdf):
    """The size in points of every text a PDF shows: each Tf size through its
    text matrix and the transformations around it, from the page streams."""
    with open(pdf, "rb") as f:
        data = f.read()
    sizes = []

    def times(a, b):
        return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]

    for stream in re.findall(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
        try:
            content = zlib.decompress(stream).decode("latin-1")
        except zlib.error:
            continue
        ctm, saved, operands, size, tm = [1, 0, 0, 1, 0, 0], [], [], 0.0, [1, 0, 0, 1, 0, 0]
        for token in re.findall(r"\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>|\[|\]|/?[^\s\[\]()<>/]+", content):
            if re.fullmatch(r"-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)", token):
                operands.append(float(token))
                continue
            if token in ("[", "]") or token[0] in "(</":
                continue
            if token == "q":
                saved.append(ctm)
            elif token == "Q" and saved:
                ctm = saved.pop()
            elif token == "cm":
                ctm = times(operands[-6:], ctm)
            elif token == "BT":
                tm = [1, 0, 0, 1, 0, 0]
            elif token == "Tf":
                size = operands[-1]
            elif token == "Tm":
                tm = operands[-6:]
            elif token in ("Tj", "TJ"):
                m = times(tm, ctm)
                sizes.append(size * math.hypot(m[2], m[3]))
            operands = []
    return sizes


class Report:
    """The quadratic at a high datum in every output: centred coefficients
    with their errors, the raw ones labelled."""

    def __init__(self, options, folder):
        self.o = options
        self.folder = folder
        with open(os.path.join(folder, "datum.txt"), "w", newline="\n") as f:
            f.write(STATIONS["datum.txt"])

    def command(self, *arguments):
        command = [self.o.chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + os.path.join(self.folder, "profile"), *arguments]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        return command

    def check(self):
        self.check_centred()
        self.check_printed()

    def check_centred(self):
        arguments = ["datum.txt", "--model", "quadratic"]
        fit = plot_json(self.o.plot, arguments, self.folder)
        centred = fit.get("quadratic", {}).get("centred")
        expect(centred is not None, f"json: no centred quadratic: {fit.get('quadratic')}")
        if not centred:
            return
        stages, discharges = zip(*[map(float, line.split()) for line in STATIONS["datum.txt"].splitlines()[6:]])
        values, errors = centred_fit(stages, discharges, centred["h0"])
        for name, value, se in zip(("c0", "c1", "c2"), values, errors):
            got = centred[name]
            expect(abs(got["value"] - value) <= 1e-9 * abs(value) and abs(got["se"] - se) <= 1e-6 * se,
                   f"json {name}: {got}, exact {value} se {se}")
        status, out, _ = run([self.o.plot, *arguments, "--format", "csv"], cwd=self.folder)
        row = list(csv.DictReader(io.StringIO(out)))[0]
        expect(float(row["h0"]) == centred["h0"] and all(
            float(row[f"c{i}{part}"]) == centred[f"c{i}"][key] for i in range(3)
            for part, key in (("", "value"), ("_se", "se"), ("_lower", "lower"), ("_upper", "upper"))),
            f"csv and json differ on the centred quadratic: {row}")
        status, text, _ = run([self.o.plot, *arguments], cwd=self.folder)
        said = re.findall(r"\n    (c[012]) +(\S+), (.* to \S+), se (\S+)", text)
        expect(f"about H0 = {centred['h0']!r}" in text and len(said) == 3, f"text: the centred quadratic {said}")
        if not self.o.chromium:
            return
        page = os.path.join(self.folder, "datum.html")
        status, _, err = run([self.o.plot, *arguments, "--html", page], cwd=self.folder)
        status, dom, err = run(self.command("--dump-dom") + ["file://" + page], timeout=120)
        expect(status == 0, f"chromium --dump-dom: {status} {err[-300:]}")
        table = dom[dom.index('<table class="parameters"'):]
        table = table[:table.index("</table>")]
        rows = [[html.unescape(re.sub(r"<[^>]*>", "", c)).replace("\u00a0", " ") for c in
                 re.findall(r"<td[^>]*>(.*?)</td>", r)] for r in re.findall(r"<tr>(.*?)</tr>", table)]
        rows = [r for r in rows if r]
        names = [r[0] for r in rows]
        expect(names == ["c0", "c1", "c2", "a0 (about H = 0)", "a1 (about H = 0)", "a2 (about H = 0)"],
               f"page: the quadratic's rows {names}")
        for (name, value, interval, se), row in zip(said, rows):
            expect(row == [name, value, se, interval], f"page row {row}, text {name} {value} {interval} {se}")
        expect(f"about H0 = {centred['h0']!r}" in dom, "page: H0 not named")
        # The station's line gives its ranges to the digits that tell them,
        # not the file's own.
        ranges = re.search(r"H (\S+) to (\S+) \[m\], Q (\S+) to (\S+) \[m3/s\]", dom)
        expect(ranges is not None and ranges.groups() == ("396.9", "398.5", "1.77", "155.4"),
               f"page: the station's ranges {ranges and ranges.groups()}")

    def check_printed(self):
        """Printed on A4, the picture's smallest text is 7 pt, and one
        station with both models and a table still fills one page."""
        if not self.o.chromium:
            return
        shutil.copy(os.path.join(self.o.examples, "warta.txt"), self.folder)
        for b in ("0.3", "auto"):
            page = os.path.join(self.folder, "warta.html")
            pdf = os.path.join(self.folder, "warta.pdf")
            run([self.o.plot, "warta.txt", "--b", b, "--table", "0.5", "--table-range", "0,4", "--html", page],
                cwd=self.folder)
            status, _, err = run(self.command("--print-to-pdf=" + pdf, "--no-pdf-header-footer") + ["file://" + page],
                                 timeout=120)
            expect(status == 0 and os.path.exists(pdf), f"chromium --print-to-pdf: {status} {err[-300:]}")
            if not os.path.exists(pdf):
                continue
            sizes = printed_text_sizes(pdf)
            with open(pdf, "rb") as f:
                pages = len(re.findall(rb"/Type\s*/Page[^s]", f.read()))
            expect(len(sizes) > 100 and min(sizes) >= 6.95, f"--b {b}: printed text down to {min(sizes or [0]):.2f} pt")
            expect(pages == 1, f"--b {b}: one station printed on {pages} pages")
            os.remove(pdf)
        # --periods: the summary (the periods' table, the picture of them all)
        # on a page of its own, then each period's on one page.
        page = os.path.join(self.folder, "periods.html")
        pdf = os.path.join(self.folder, "periods.pdf")
        status, _, err = run([self.o.plot, os.path.join(self.o.examples, "gaugings.csv"), "--periods", "auto",
                              "--table", "0.5", "--html", page], cwd=self.folder)
        expect(status == 0, f"--periods --html: status {status}: {err}")
        with open(page, encoding="utf-8") as f:
            text = f.read()
        sections = re.findall(r'<section class="station( only)?" id="([^"]+)"', text)
        expect(sections == [(" only", "station-1"), ("", "station-1-period-1"), ("", "station-1-period-2")],
               f"--periods: the page's sections {sections}")
        summary = text[:text.find('id="station-1-period-1"')]
        rows = re.findall(r'<tr><td class="number">([12])</td><td class="number">([0-9-]{10})</td>', summary)
        expect([r[0] for r in rows] == ["1", "2"] and summary.count('class="curve"') == 2 and
               "period-boundary" in summary, f"--periods: the summary's table {rows} and picture")
        # Printed no smaller than the page of the whole archive: nothing on
        # them is too wide for the paper.
        smallest = {}
        for name, periods in (("periods", ["--periods", "auto"]), ("whole", [])):
            page = os.path.join(self.folder, name + ".html")
            pdf = os.path.join(self.folder, name + ".pdf")
            run([self.o.plot, os.path.join(self.o.examples, "gaugings.csv"), *periods, "--table", "0.5", "--html",
                 page], cwd=self.folder)
            status, _, err = run(self.command("--print-to-pdf=" + pdf, "--no-pdf-header-footer") +
                                 ["file://" + page], timeout=120)
            expect(status == 0 and os.path.exists(pdf), f"chromium --print-to-pdf of {name}: {status} {err[-300:]}")
            if not os.path.exists(pdf):
                return
            with open(pdf, "rb") as f:
                pages = len(re.findall(rb"/Type\s*/Page[^s]", f.read()))
            expect(pages == (3 if periods else 1), f"{name}: printed on {pages} pages")
            smallest[name] = min(printed_text_sizes(pdf) or [0])
        expect(smallest["periods"] >= smallest["whole"] - 0.01, f"--periods: printed smaller, {smallest}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plot")
    parser.add_argument("--chromium")
    parser.add_argument("--examples")
    parser.add_argument("--rsvg-convert", dest="rsvg_convert")
    options = parser.parse_args()

    def check(folder):
        Checks(options, folder).check_pictures()
        Report(options, folder).check()

    return run_check("qhfit-plot-pictures-", check)


if __name__ == "__main__":
    sys.exit(main())
