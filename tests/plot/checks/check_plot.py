#!/usr/bin/env python3
"""End-to-end checks of qhfit-plot, one CTest test per check:

  dialogue  every number equals what the dialogue prints for the same file
  formats   csv and json parse, agree with each other and concatenate
  svg       the pictures in each view are well-formed and self-contained, and
            every gauging is visible in the rendered PNG, none under the legend
  report    the report page is self-contained and renders in a browser
  errors    bad command lines and bad files give their messages and status
  inputs    tables, encodings and warnings as users' files have them, and
            many FILEs in one run
  layouts   eight stations in five layouts of tables give the observation
            file's bits and name the columns they took
  platforms a Windows build under wine gives the Linux build's bytes
  rating    the rating file keeps the run's numbers and the FILE's digest, as
            its schema lays out, and applied to stages gives the table's Q

Each check runs in its own temporary folder, removed afterwards."""

import argparse
import concurrent.futures
import csv
import html
import io
import itertools
import json
import math
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import time
import zlib

import table_layouts
from check_support import HEADER, expect, parse_json, plot_json, run, run_check

# name -> data lines after the header
DATA_SETS = {
    # On Q = 2*H^1.5 and on Q = 1 + 2H + 3H^2: fits exact to the last digit.
    "power_exact.txt": "1 2\n2 5.656854249492381\n3 10.392304845413264\n4 16\n5 22.360679774997898\n",
    "quadratic_exact.txt": "1 6\n2 17\n3 34\n4 57\n5 86\n",
    # A curve that dips below Q = 0 between the gaugings.
    "dips.txt": "0.2 0.96\n0.4 0.24\n1.1 0.24\n1.3 0.96\n1.6 2.64\n",
}

# Ranges that once looped for ever, overflowed or drew NaN: each must give a
# sound picture or a one-line error, quickly.
HOSTILE = {
    "equal_but_one_bit.txt": "0.3 5\n0.30000000000000004 6\n",
    "past_2_53.txt": "1e17 1\n100000000000000016 2\n3e17 3\n",
    "near_overflow_h.txt": "-1e308 1\n1e308 2\n0 3\n",
    "all_largest.txt": "1.7e308 1.7e308\n1.7e308 1.7e308\n1.7e308 1.7e308\n",
    "huge_q.txt": "1 1.78e308\n2 1.78e308\n3 1.78e308\n",
    "huge_residuals.txt": "1 1.7e308\n2 -1.7e308\n3 1.7e308\n4 -1.7e308\n",
    "subnormal.txt": "5e-324 5e-324\n5e-324 5e-324\n5e-324 5e-324\n",
    "subnormal_q.txt": "1 1e-323\n2 2e-323\n3 3e-323\n",
    # Its ticks once differed between platforms by a unit in the last place.
    "two.txt": "1.625 36.1\n1.7 44\n1.772 50.5\n",
}

def number(text):
    """A number as the picture prints it: true minus, ·10 with a superscript power."""
    superscripts = str.maketrans("⁰¹²³⁴⁵⁶⁷⁸⁹⁻", "0123456789-")
    text = text.replace("−", "-").replace(" ", "")
    if "·10" in text:
        mantissa, power = text.split("·10")
        return float(mantissa) * 10.0 ** int(power.translate(superscripts))
    return float(text)


def numbers_of(d):
    """The points of an SVG path's data."""
    values = [float(v) for v in re.findall(r"-?[0-9]+(?:\.[0-9]+)?", d)]
    return list(zip(values[0::2], values[1::2]))


def bits(value):
    return struct.pack(">d", value).hex().upper()


class Checks:
    def __init__(self, options, folder):
        self.o = options
        self.folder = folder
        shutil.copy(os.path.join(options.examples, "warta.txt"), folder)
        for name, data in DATA_SETS.items():
            with open(os.path.join(folder, name), "w", newline="\n") as f:
                f.write(HEADER + data)

    def plot(self, *arguments):
        return run([self.o.plot, *arguments], cwd=self.folder)

    def plot_json(self, *arguments):
        return plot_json(self.o.plot, arguments, self.folder)

    # ---- dialogue

    def dialogue_fields(self, name, answers):
        """The fields the dialogue prints, by label: parameters f25.10, measures g12.4."""
        status, out, err = run([self.o.qhfit], stdin=(name + "\n" + answers).encode(), cwd=self.folder)
        expect(status == 0, f"qhfit {name} {answers!r}: status {status}: {err}")
        fields = {}
        for line in out.split("\r\n"):
            for label in ("a=", "m=", "a0=", "a1=", "a2="):
                if line.startswith(" " + label):
                    fields[label[:-1]] = line[4:29]
            if "wsp. korelacji liniowej:" in line:
                fields["linear"] = line[27:39]
            if "specjalny wsp. korelacji:" in line:
                fields["special"] = line[27:39]
        return fields

    def rendered(self, values):
        """values: list of (layout, float) -> the dialogue's field texts."""
        arguments = []
        for layout, value in values:
            arguments += [layout, bits(value)]
        status, out, _ = run([self.o.render, *arguments])
        expect(status == 0, "render_field failed")
        return [line[1:-1] for line in out.splitlines()]

    def compare(self, what, dialogue, ours):
        names = list(ours)
        rendered = self.rendered([ours[n] for n in names])
        for name, text in zip(names, rendered):
            expect(dialogue.get(name) == text,
                   f"{what} {name}: dialogue {dialogue.get(name)!r}, qhfit-plot {text!r}")

    def check_dialogue(self):
        cases = [("warta.txt", "0.3"), ("warta.txt", "0"), ("warta.txt", "-1.25"), ("power_exact.txt", "0"),
                 ("dips.txt", "0.1")]
        for name, b in cases:
            p = self.plot_json(name, "--model", "power", "--b", b)["power"]
            # The dialogue's log-space special correlation, which qhfit-plot
            # leaves out, from the same line's residual sum.
            log_q = [math.log(q) for q in self.gauging_values(name)[1]]
            special = math.sqrt(1.0 - p["log_line_measures"]["residual_sum_of_squares"] / sum(y * y for y in log_q))
            self.compare(f"{name} b={b}", self.dialogue_fields(name, f"1\n{b}\n\n"), {
                "a": ("f25.10", p["a"]), "m": ("f25.10", p["m"]),
                "linear": ("g12.4", p["log_line_measures"]["linear_correlation"]),
                "special": ("g12.4", special)})
            expect(p["b"] == float(b), f"{name}: b {p['b']} for {b}")
        # b estimated: a and m are the dialogue's at b^, so --b with b^'s text
        # gives the same bits, and the dialogue fed that text prints them.
        auto = self.plot_json("warta.txt", "--model", "power", "--b", "auto")["power"]
        b = repr(auto["b"])
        given = self.plot_json("warta.txt", "--model", "power", "--b", b)["power"]
        expect([bits(auto[k]) for k in ("a", "m")] == [bits(given[k]) for k in ("a", "m")],
               f"a, m at b^ = {b}: {auto} against {given}")
        self.compare(f"warta.txt b^={b}", self.dialogue_fields("warta.txt", f"1\n{b}\n\n"),
                     {"a": ("f25.10", auto["a"]), "m": ("f25.10", auto["m"])})
        for name in ("warta.txt", "quadratic_exact.txt", "dips.txt"):
            q = self.plot_json(name, "--model", "quadratic")["quadratic"]
            self.compare(name, self.dialogue_fields(name, "2\n\n"), {
                "a0": ("f25.10", q["a0"]), "a1": ("f25.10", q["a1"]), "a2": ("f25.10", q["a2"]),
                "linear": ("g12.4", q["measures"]["linear_correlation"]),
                "special": ("g12.4", q["measures"]["special_correlation"])})
        exact = self.plot_json("quadratic_exact.txt", "--model", "quadratic")["quadratic"]
        expect((exact["a0"], exact["a1"], exact["a2"]) == (1, 2, 3), f"exact quadratic: {exact}")
        expect(exact["measures"]["residual_sum_of_squares"] == 0, f"exact quadratic rss: {exact}")

    # ---- formats

    COLUMNS = ("file,title,model,n,h_min,h_max,q_min,q_max,b,a,m,a0,a1,a2,"
               "rss,linear_correlation,special_correlation,variation_coefficient,"
               "log_rss,log_linear_correlation,"
               "b_state,b_se,b_lower,b_upper,ln_a_se,ln_a_lower,ln_a_upper,a_se,a_lower,a_upper,m_se,m_lower,m_upper,"
               "a0_se,a0_lower,a0_upper,a1_se,a1_lower,a1_upper,a2_se,a2_lower,a2_upper,"
               "sigma,degrees_of_freedom,warnings,"
               "input,delimiter,encoding,h_field,h_name,q_field,q_name,rows_read,rows_left_out,"
               "date_field,first_date,last_date,"
               "h0,c0,c0_se,c0_lower,c0_upper,c1,c1_se,c1_lower,c1_upper,c2,c2_se,c2_lower,c2_upper").split(",")

    def check_formats(self):
        # Rows of two runs concatenate under one header.
        text = ""
        for name in ("warta.txt", "dips.txt"):
            status, out, err = self.plot(name, "--b", "0.1", "--format", "csv")
            expect(status == 0, f"csv {name}: {err}")
            text += out if not text else out.split("\n", 1)[1]
        rows = list(csv.DictReader(io.StringIO(text)))
        expect(list(rows[0].keys()) == self.COLUMNS, f"csv columns: {list(rows[0].keys())}")
        expect([(r["file"], r["model"]) for r in rows] ==
               [("warta.txt", "power"), ("warta.txt", "quadratic"), ("dips.txt", "power"), ("dips.txt", "quadratic")],
               f"csv rows: {rows}")
        expect(all(None not in r for r in rows), "a csv row has more fields than the header")

        j = self.plot_json("warta.txt", "--b", "0.1")
        power, quadratic = rows[0], rows[1]
        expect(quadratic["b"] == quadratic["a"] == quadratic["log_rss"] == "", f"quadratic row: {quadratic}")
        for key in ("b", "a", "m"):
            expect(float(power[key]) == j["power"][key], f"power {key}: csv {power[key]}, json {j['power'][key]}")
        for key in ("a0", "a1", "a2"):
            expect(float(quadratic[key]) == j["quadratic"][key], f"quadratic {key} differs between csv and json")
        for csv_key, json_key in (("rss", "residual_sum_of_squares"), ("linear_correlation", "linear_correlation")):
            expect(float(power[csv_key]) == j["power"]["measures"][json_key], f"power {csv_key}")
            expect(float(power["log_" + csv_key]) == j["power"]["log_line_measures"][json_key], f"power log {csv_key}")
        expect(float(power["variation_coefficient"]) == j["power"]["measures"]["variation_coefficient"],
               "power variation_coefficient")
        # In log space only the measures that no unit of Q changes.
        expect(sorted(j["power"]["log_line_measures"]) == ["linear_correlation", "residual_sum_of_squares"],
               f"log-space measures: {j['power']['log_line_measures']}")
        expect((j["n"], j["h_min"], j["h_max"], j["q_min"], j["q_max"]) == (28, 0.65, 3.23, 4.46, 186.37),
               f"json ranges: {j}")
        expect((j["h_unit"], j["q_unit"]) == ("m", "m3/s"), f"json units: {j}")

        # No option: the power model with b estimated, as --b auto --model power prints it.
        status, plain, err = self.plot("warta.txt")
        _, named, _ = self.plot("warta.txt", "--b", "auto", "--model", "power")
        expect(status == 0 and plain == named and " (estimated)\n" in plain and "quadratic" not in plain,
               f"warta.txt alone: {status} {err} {plain}")

        # The text format shows the same shortest texts.
        status, out, _ = self.plot("warta.txt", "--b", "0.1")
        for key in ("a", "m"):
            expect(f"\n  {key}".ljust(29) + repr(j["power"][key]) + "\n" in out, f"text {key}: {out}")

        # The table: at round stages between the smallest and the largest, in every format.
        t = self.plot_json("warta.txt", "--b", "0.1", "--table", "0.5")["table"]
        expect([row["h"] for row in t] == [0.65, 1.0, 1.5, 2.0, 2.5, 3.0, 3.23], f"table stages: {t}")
        status, out, _ = self.plot("warta.txt", "--b", "0.1", "--table", "0.5", "--format", "csv")
        table = list(csv.DictReader(io.StringIO(out)))
        for key in ("q_power", "q_power_lower", "q_quadratic_upper"):
            expect([float(r[key]) for r in table] == [r[key] for r in t], f"csv and json tables differ in {key}")
        expect(all(r["extrapolated"] == "0" for r in table), "extrapolated rows in the observed range")

        # b estimated: the same figures in csv and json, the interval around b.
        j = self.plot_json("warta.txt", "--b", "auto")
        status, out, _ = self.plot("warta.txt", "--b", "auto", "--format", "csv")
        power = list(csv.DictReader(io.StringIO(out)))[0]
        estimate = j["power"]["b_estimate"]
        expect(power["b_state"] == estimate["state"] == "estimated", f"b state: {power['b_state']} {estimate}")
        expect(float(power["b_lower"]) == estimate["lower"] < j["power"]["b"] < estimate["upper"],
               f"b interval: {estimate}")
        expect(float(power["m_se"]) == j["power"]["uncertainty"]["m"]["se"], "m's standard error differs")

        # A title with a comma and quotes stays one field, and one JSON string.
        with open(os.path.join(self.folder, "quoted.txt"), "w") as f:
            f.write('Warta, "Poznan" \\ most\n' + HEADER.split("\n", 1)[1] + "1 2\n2 3\n3 5\n")
        status, out, _ = self.plot("quoted.txt", "--model", "quadratic", "--format", "csv")
        quoted = list(csv.DictReader(io.StringIO(out)))
        expect(len(quoted) == 1 and quoted[0]["title"] == 'Warta, "Poznan" \\ most' and None not in quoted[0],
               f"csv title: {quoted}")
        expect(self.plot_json("quoted.txt", "--model", "quadratic")["title"] == 'Warta, "Poznan" \\ most',
               "json title")

        # b not determined: said in every form and on standard error, status 0.
        with open(os.path.join(self.folder, "exponential.txt"), "w") as f:
            f.write(HEADER + "1 1\n2 1.6487\n3 2.7183\n4 4.4817\n5 7.389\n6 20.1\n")
        said = "b is not determined by these data: the log-space fit improves without end as b goes to minus infinity"
        status, out, err = self.plot("exponential.txt", "--b", "auto")
        expect(status == 0 and said in out and said in err, f"text, b not determined: {status} {out!r} {err!r}")
        status, out, _ = self.plot("exponential.txt", "--b", "auto", "--format", "csv")
        power = list(csv.DictReader(io.StringIO(out)))[0]
        expect(power["b_state"] == "no_interior_minimum" and power["a"] == "" and said in power["warnings"],
               f"csv, b not determined: {power}")
        status, out, _ = self.plot("exponential.txt", "--b", "auto", "--table", "1", "--format", "csv")
        notes = [r["power_note"] for r in csv.DictReader(io.StringIO(out))]
        expect(notes == ["b_not_determined"] * 6, f"csv table, b not determined: {notes}")
        estimate = self.plot_json("exponential.txt", "--b", "auto")["power"]
        expect(estimate["b"] is None and estimate["b_estimate"]["state"] == "no_interior_minimum"
               and "a" not in estimate, f"json, b not determined: {estimate}")

        # Two gaugings: the power model fits them exactly but without intervals,
        # which JSON gives as null, not NaN; the warning is in the list.
        with open(os.path.join(self.folder, "two.txt"), "w") as f:
            f.write(HEADER + "2 1\n3 2\n")
        two = self.plot_json("two.txt", "--model", "power", "--b", "0")
        expect(two["power"]["uncertainty"]["m"]["se"] is None and len(two["warnings"]) == 1, f"two gaugings: {two}")

        # --error: constant is every byte of no option; stage adds its
        # section, its row and columns at the end, its member, its candidate
        # and its table column, and the figures agree between the forms.
        for form in ("text", "csv", "json"):
            plain = self.plot("warta.txt", "--segments", "auto", "--table", "1", "--format", form)
            expect(plain == self.plot("warta.txt", "--segments", "auto", "--table", "1", "--format", form,
                                      "--error", "constant"), f"--error constant changes the {form} output")
        status, text, err = self.plot("warta.txt", "--b", "0.3", "--error", "stage", "--segments", "auto")
        expect(status == 0 and "\npower model with a stage error, " in text and "\n  power, stage error  4" in text
               and "  sigma at largest H" in text, f"--error stage text: {status} {err} {text}")
        status, out, _ = self.plot("warta.txt", "--b", "0.3", "--error", "stage", "--format", "csv")
        rows = list(csv.DictReader(io.StringIO(out)))
        header = out.split("\n", 1)[0].split(",")
        expect(header[:len(self.COLUMNS)] == list(self.COLUMNS) and header[-1] == "stage_bic"
               and [r["model"] for r in rows] == ["power", "power_stage_error", "quadratic"], f"--error stage csv: {out}")
        stage = self.plot_json("warta.txt", "--b", "0.3", "--error", "stage")["power_stage_error"]
        row = rows[1]
        for key in ("eta0", "eta1", "sigma_at_h_min", "sigma_at_h_max"):
            expect(float(row[key]) == stage[key], f"--error stage {key}: csv {row[key]}, json {stage[key]}")
        expect(rows[0]["eta0"] == "" and stage["parameters"] == 4, f"--error stage: {rows[0]} {stage}")
        table = self.plot_json("warta.txt", "--b", "0.3", "--error", "stage", "--table", "1")["table"]
        expect(all(r["q_stage_error_lower"] < r["q_stage_error"] < r["q_stage_error_upper"] for r in table),
               f"--error stage table: {table}")

    # ---- svg

    def write_station(self, name, title, rows):
        with open(os.path.join(self.folder, name), "w", newline="\n") as f:
            f.write(title + "\n" + HEADER.split("\n", 1)[1] + "".join(f"{h:.3f} {q:.4f}\n" for h, q in rows))

    def stages(self, name):
        return self.gauging_values(name)[0]

    def gauging_values(self, name):
        with open(os.path.join(self.folder, name)) as f:
            pairs = [line.split() for line in f.read().splitlines()[6:]]
        return [float(p[0]) for p in pairs], [float(p[1]) for p in pairs]

    def make_stations(self):
        # Several hundred gaugings over four decades of discharge, and a
        # station at a datum near 397 m; scattered by a few percent, the
        # same every run.
        self.write_station("big.txt", "Stacja duza", [
            (0.4 + 8.6 * (k / 299) ** 1.5, 30 * (8.6 * (k / 299) ** 1.5 + 0.1) ** 2.2 * (1 + 0.05 * math.sin(7 * k)))
            for k in range(300)])
        # Gaugings in every corner of the linear view, the upper left included
        # (a backwater's high flows at low stages).
        with open(os.path.join(self.o.examples, "warta.txt")) as f:
            warta = f.read()
        with open(os.path.join(self.folder, "corners.txt"), "w", newline="\n") as f:
            f.write(warta + "0.70 170.0\n0.75 182.0\n0.80 175.5\n3.20 5.0\n3.10 8.0\n")
        self.write_station("datum.txt", "Stacja wysoka", [
            (396.9 + 1.6 * k / 59, (1.77 + 35 * (1.6 * k / 59) + 40 * (1.6 * k / 59) ** 2) * (1 + 0.03 * math.sin(7 * k)))
            for k in range(60)])

    def render(self, name, *arguments):
        """The SVG text and the rendered pixels of one picture."""
        svg = os.path.join(self.folder, name + ".svg")
        status, _, err = self.plot(*arguments, "--svg", svg)
        expect(status == 0, f"{arguments}: {err}")
        status, _, err = run([self.o.xmllint, "--noout", svg])
        expect(status == 0, f"{name}: xmllint: {err}")
        with open(svg, encoding="utf-8") as f:
            text = f.read()
        for outside in ("href", "<script", "@import", "<image", "<foreignObject"):
            expect(outside not in text, f"{name}: the SVG refers outside itself: {outside}")
        expect(re.findall(r"url\((?!#)", text) == [], f"{name}: a url() outside the SVG")
        png = os.path.join(self.folder, name + ".png")
        status, _, err = run([self.o.rsvg_convert, svg, "-o", png])
        expect(status == 0, f"{name}: rsvg-convert: {err}")
        return text, png

    def check_picture(self, name, text, png):
        """Every gauging visible in the PNG, none under the legend."""
        width, height, pixels = read_png(png)
        gaugings = [(float(x), float(y)) for x, y in
                    re.findall(r'<circle class="gauging" cx="([-0-9.]+)" cy="([-0-9.]+)"', text)]
        expect(gaugings, f"{name}: no gaugings drawn")
        legend = re.search(r'<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" class="legend"',
                           text)
        expect(legend is not None, f"{name}: no legend")
        if legend:
            left, top, w, h = map(float, legend.groups())
            under = [p for p in gaugings if left <= p[0] <= left + w and top <= p[1] <= top + h]
            expect(not under, f"{name}: {len(under)} gaugings under the legend, e.g. {under[:3]}")
        hidden = [p for p in gaugings
                  if max(pixels[int(round(p[1])) * width + int(round(p[0]))]) > 215]
        expect(not hidden, f"{name}: {len(hidden)} gaugings not visible in the PNG, e.g. {hidden[:3]}")
        ink = sum(1 for p in pixels if p != (255, 255, 255))
        expect(ink > width * height // 50, f"{name}: PNG nearly blank: {ink} pixels drawn")

    def check_svg(self):
        self.make_stations()
        for data, b in (("warta.txt", "0.3"), ("big.txt", "0.3"), ("datum.txt", "396.55"), ("corners.txt", "0.3")):
            for view in ("hydrometric", "loglog", "linear"):
                name = data[:-4] + "-" + view
                text, png = self.render(name, data, "--b", b, "--view", view)
                self.check_picture(name, text, png)
                if data == "warta.txt" and view == "hydrometric":
                    width, height, pixels = read_png(png)

                    def count(colour, tolerance=40):
                        return sum(1 for p in pixels if all(abs(a - c) <= tolerance for a, c in zip(p, colour)))

                    expect(count((0x1F, 0x5F, 0xA8)) > 800, "no power curve in the PNG")
                    expect(count((0xD9, 0x60, 0x0C)) > 800, "no quadratic curve in the PNG")
                    expect("Rzeka Warta - posterunek przykladowy (dane cwiczeniowe)" in text, "title missing")

        # The README's picture is what its command draws today.
        top = os.path.dirname(os.path.abspath(self.o.examples))
        drawn = os.path.join(self.folder, "readme.svg")
        status, _, err = run([self.o.plot, "examples/warta.txt", "--b", "0.3", "--svg", drawn, "--table", "0.5"],
                             cwd=top)
        with open(drawn, encoding="utf-8") as a, open(os.path.join(self.o.examples, "warta.svg"), encoding="utf-8") as b:
            expect(status == 0 and a.read() == b.read(),
                   "examples/warta.svg is not what the README's command draws: copy its build/warta.svg there")

        # A table with dates: the gaugings coloured by date, their residuals
        # against date beneath, the gaugings left out hollow there too; the
        # same table without its dates draws the picture it always did.
        dated = os.path.join(self.o.examples, "gaugings.csv")
        with open(dated, encoding="utf-8") as f:
            rows = f.read().splitlines()
        with open(os.path.join(self.folder, "undated.csv"), "w", encoding="utf-8") as f:
            f.write("".join(line.partition(";")[2] + "\n" for line in rows))
        for view in ("hydrometric", "loglog", "linear"):
            name = "dated-" + view
            text, png = self.render(name, dated, "--view", view, "--model", "both", "--exclude", "5-9")
            self.check_picture(name, text, png)
            fills = re.findall(r'<circle class="gauging" [^>]*fill="(#[0-9a-f]{6})"', text)
            expect(len(fills) == len(rows) - 6 and len(set(fills)) > 20, f"{name}: gaugings not coloured by date")
            off = re.search(r">(\d+) residuals? off the scale<", text)
            expect(text.count('class="time-residual"') + text.count('class="time-residual left-out"') +
                   (int(off.group(1)) if off else 0) == 2 * (len(rows) - 1), f"{name}: the residuals against date")
            expect(all(f">{year}</text>" in text for year in ("1995", "2010", "2025")) and
                   "gaugings by date: 1995" in text and ">2023</text>" in text, f"{name}: the years of the time axis")
            plain, _ = self.render("undated-" + view, "undated.csv", "--view", view, "--model", "both",
                                   "--exclude", "5-9")
            expect("time-residual" not in plain and "date-scale" not in plain and
                   'fill="#1b1b1b" fill-opacity' in plain, f"undated-{view}: time drawn without dates")
            height = lambda svg: float(re.search(r'<svg [^>]*height="([0-9.]+)"', svg).group(1))
            expect(height(text) > height(plain), f"{name}: no room made for the panel against date")

        # --periods: a curve a period in a colour of its own over the stages
        # of its own gaugings, the gaugings and their residuals against date in
        # their period's colour, each against its own period's curve, and a
        # line where the second period starts; the same bytes on 1 and 16
        # threads. One period draws the run's own picture, byte for byte.
        for view in ("hydrometric", "linear"):
            name = "periods-" + view
            text, png = self.render(name, dated, "--periods", "auto", "--view", view, "--exclude", "5-9",
                                    "--threads", "16")
            self.check_picture(name, text, png)
            status, _, err = self.plot(dated, "--periods", "auto", "--view", view, "--exclude", "5-9",
                                       "--threads", "1", "--svg", "periods-one-thread.svg")
            with open(os.path.join(self.folder, "periods-one-thread.svg"), encoding="utf-8") as f:
                expect(status == 0 and f.read() == text, f"{name}: other bytes on 1 thread than on 16: {err}")
            curves = re.findall(r'<path class="curve" d="([^"]+)" fill="none" stroke="(#[0-9a-f]{6})"', text)
            colours = [colour for _, colour in curves]
            expect(len(curves) == 2 and len(set(colours)) == 2 and
                   not set(colours) & {"#1f5fa8", "#d9600c", "#c0262d", "#1b1b1b"}, f"{name}: the curves {colours}")
            along = 1 if view == "hydrometric" else 0
            for d, colour in curves:
                ends = sorted(p[along] for p in (numbers_of(d)[0], numbers_of(d)[-1]))
                own = sorted(float(v) for v in re.findall(
                    r'<circle class="gauging" cx="([-0-9.]+)" cy="([-0-9.]+)" r="[0-9.]+" fill="' + colour, text)
                    for v in [v[along]])
                expect(own and abs(ends[0] - own[0]) <= 0.11 and abs(ends[1] - own[-1]) <= 0.11,
                       f"{name}: the {colour} curve spans {ends}, its gaugings {own[:1]} .. {own[-1:]}")
            fills = re.findall(r'<circle class="gauging" [^>]*fill="(#[0-9a-f]{6})"', text)
            expect(sorted(set(fills)) == sorted(colours) and len(fills) == len(rows) - 6,
                   f"{name}: the gaugings not coloured by period: {sorted(set(fills))}")
            residuals = re.findall(r'<circle class="time-residual" [^>]*fill="(#[0-9a-f]{6})"', text)
            off = re.search(r">(\d+) residuals? off the scale<", text)
            expect(len(residuals) + (int(off.group(1)) if off else 0) + text.count('class="time-residual left-out"')
                   == len(rows) - 1 and set(residuals) <= set(colours), f"{name}: a residual a gauging, by period")
            expect(text.count('class="period-boundary"') == 1 and ">2010</text>" in text and
                   "gaugings by date" not in text and "coloured by period" in text, f"{name}: the boundary, the key")
        with open(os.path.join(self.folder, "one-rating.csv"), "w", newline="") as f:
            f.write("Date;H;Q\n")
            for i in range(30):
                h = 0.5 + (i * 7 % 30) / 12
                f.write(f"{2000 + i}-06-01;{h!r};{3.0 * (h - 0.2) ** 1.6 * (1 + (i % 5 - 2) / 200)!r}\n")
        for view in ("hydrometric", "loglog"):
            one, _ = self.render("one-period-" + view, "one-rating.csv", "--b", "0.2", "--view", view, "--periods", "auto")
            alone, _ = self.render("no-periods-" + view, "one-rating.csv", "--b", "0.2", "--view", view)
            expect(one == alone, f"one period in the {view} view: not the run's own picture")

        # The default is the hydrometric view: stage up the page, Q on a log
        # axis with decade labels.
        text, _ = self.render("big-default", "big.txt", "--b", "0.3")
        expect("Q [m3/s], log scale" in text and ">H [m]</text>" in text, "axis titles of the hydrometric view")
        labels = set(re.findall(r'text-anchor="middle" fill="#333">([^<]+)</text>', text))
        expect({"1", "10", "100", "1000"} <= labels, f"decade labels missing: {sorted(labels)}")
        h = self.stages("big.txt")
        cy = [float(y) for y in re.findall(r'<circle class="gauging" cx="[-0-9.]+" cy="([-0-9.]+)"', text)]
        pairs = sorted(zip(h, cy))
        expect(len(cy) == len(h) and all(y1 >= y2 for (_, y1), (_, y2) in zip(pairs, pairs[1:])),
               "higher stages are not higher on the page")
        expect("(Q obs − Q fit) / Q fit [%]" in text, "residuals are not relative by default")
        absolute, _ = self.render("big-absolute", "big.txt", "--b", "0.3", "--residuals", "absolute")
        expect("Q obs − Q fit [m3/s]" in absolute, "--residuals absolute")

        # The printed equations, evaluated as printed, give the fitted curve
        # within 0.1 % at every gauging; b as typed; the quadratic centred.
        text, _ = self.render("datum-equations", "datum.txt", "--b", "396.55")
        fit = self.plot_json("datum.txt", "--b", "396.55")
        power = re.search(r"power: Q = ([^<]+)·\(H − ([^)]+)\)<tspan[^>]*>([^<]+)</tspan>", text)
        quadratic = re.search(r"quadratic: Q = (\S+) ([+−] \S+)·\(H − ([0-9.]+)\) ([+−] \S+)·\(H − [0-9.]+\)²", text)
        expect(power is not None and power.group(2) == "396.55", f"power equation: {power and power.groups()}")
        expect(quadratic is not None, "the quadratic is not written centred at a datum near 397 m")
        stages = self.stages("datum.txt")
        if power and quadratic:
            a, b, m = (number(t) for t in power.groups())
            c0, c1, h0, c2 = (number(t) for t in quadratic.groups())
            p, q = fit["power"], fit["quadratic"]
            for stage in stages:
                fitted = p["a"] * (stage - p["b"]) ** p["m"]
                expect(abs(a * (stage - b) ** m - fitted) <= 1e-3 * fitted, f"power equation off at H = {stage}")
                fitted = q["a0"] + q["a1"] * stage + q["a2"] * stage ** 2
                printed = c0 + c1 * (stage - h0) + c2 * (stage - h0) ** 2
                expect(abs(printed - fitted) <= 1e-3 * abs(fitted), f"quadratic equation off at H = {stage}")

        # Q <= 0 on a log axis: the gauging in the strip and the curve's
        # stretch named; on the linear axis the shade under 0.
        with open(os.path.join(self.folder, "zero.txt"), "w") as f:
            f.write(HEADER + DATA_SETS["dips.txt"].replace("0.4 0.24\n", "0.4 0.24\n0.5 0\n"))
        text, _ = self.render("zero", "zero.txt", "--model", "quadratic")
        expect('class="gauging nonpositive"' in text, "the zero gauging is not drawn in the strip")
        expect("1 gauging with Q ≤ 0" in text and "quadratic gives Q ≤ 0 for H 0.5\u20131" in text,
               "Q <= 0 not named in the legend")
        expect("residual not defined" in text, "undefined residuals not counted")
        text, _ = self.render("warta-plain", "warta.txt", "--b", "0.3")
        expect("Q ≤ 0" not in text and "≤ 0</text>" not in text, "warta: a Q <= 0 strip or note")

        # Values at the ends of the doubles: a picture with finite positions, or one line of refusal.
        for name, data in HOSTILE.items():
            with open(os.path.join(self.folder, name), "w", newline="\n") as f:
                f.write(HEADER + data)
            for model, view in itertools.product((["--b", "-1e308"], ["--model", "quadratic"]),
                                                  ("hydrometric", "loglog", "linear")):
                out = os.path.join(self.folder, "hostile.svg")
                status, _, err = self.plot(name, *model, "--view", view, "--svg", "hostile.svg")
                # A failure is a line of its own after the warnings; a model that stands is drawn.
                errors = [line for line in err.splitlines() if ": warning: " not in line]
                if status == 1 and not os.path.exists(out):
                    expect(1 <= len(errors) <= 2, f"{name} {model} {view}: {err!r}")
                    continue
                expect(status == 0 or (status == 1 and len(errors) == 1), f"{name} {model} {view}: status {status}: {err}")
                status, _, err = run([self.o.xmllint, "--noout", out])
                expect(status == 0, f"{name} {model} {view}: xmllint: {err}")
                with open(out, encoding="utf-8") as f:
                    drawn = f.read()
                expect(not re.search(r'="[^"]*(NaN|Inf)', drawn), f"{name} {model} {view}: a position is not finite")
                os.remove(out)

        # A change of control: the power law in segments, its breakpoint and
        # the stages beyond the gauged ones, in every view and on the page.
        self.write_station("broken.txt", "Stacja z progiem", [
            (1 + 0.25 * k, (1 + 0.25 * k - 0.5) ** (2 if k < 20 else 1.2) * 5.5 ** (0 if k < 20 else 0.8)
             * (1 + 0.015 * math.sin(3 * k))) for k in range(45)])
        for view in ("hydrometric", "loglog", "linear"):
            name = "broken-" + view
            text, png = self.render(name, "broken.txt", "--segments", "auto", "--view", view, "--range", "0.8,14")
            self.check_picture(name, text, png)
            expect(text.count('class="breakpoint"') == 1, f"{name}: one breakpoint line")
            expect(text.count('class="band extrapolated"') == 2 and 'class="curve extrapolated"' in text,
                   f"{name}: the curve and band beyond the gauged stages")
            expect("H &lt; " in text and "H \u2265 " in text, f"{name}: a legend line a segment")
        status, _, err = self.plot("broken.txt", "--segments", "2", "--table", "1", "--range", "0.8,14",
                                   "--html", "broken.html")
        expect(status == 0, f"broken.txt --html: {err}")
        with open(os.path.join(self.folder, "broken.html"), encoding="utf-8") as f:
            page = f.read()
        expect("<h3>Model choice</h3>" in page and ">asked" in page and ">Q segmented [m3/s]<" in page
               and ">14 *<" in page and "H &lt; " in page, "broken.html: the segments, their criteria and the table")
        self.check_stage_error_picture()

    def write_growing_noise(self):
        """Q = 12 (H - 0.4)^1.8, its scatter in ln Q from 0.006 at the lowest stage to 0.08 at the highest."""
        self.write_station("growing.txt", "Stacja rozrzut", [
            (0.6 + 0.045 * k, 12 * (0.045 * k + 0.2) ** 1.8 * math.exp(
                1.4 * math.exp(-4 + 0.9 * (0.6 + 0.045 * k - 1.93)) * math.sin(7 * k))) for k in range(60)])

    def check_stage_error_picture(self):
        """--error stage: the stage error's band, in every view, narrow where the
        scatter is and wide where it is; the same bytes on any number of threads;
        --error constant the picture and page without the option."""
        self.write_growing_noise()
        heights = {}
        for error in ("stage", "constant"):
            for view in ("hydrometric", "loglog", "linear"):
                name = f"growing-{error}-{view}"
                text, png = self.render(name, "growing.txt", "--b", "0.4", "--model", "power", "--error", error,
                                        "--view", view)
                self.check_picture(name, text, png)
                expect(("power, stage error: Q = " in text and "σ(H) = exp(" in text) == (error == "stage"),
                       f"{name}: the stage error's curve and sigma(H) in the legend")
                if view == "loglog":
                    # The band's outline, x -> its y's: the height in ln Q at the
                    # lowest and the highest stage drawn.
                    band = re.search(r'<path class="band" d="M([^"]*) Z" fill="#1f5fa8"', text)
                    expect(band is not None, f"{name}: no band")
                    ys = {}
                    for x, y in re.findall(r"([-0-9.]+),([-0-9.]+)", band.group(1) if band else ""):
                        ys.setdefault(float(x), []).append(float(y))
                    ends = [max(ys[x]) - min(ys[x]) for x in (min(ys), max(ys))] if ys else [1, 1]
                    heights[error] = ends[1] / ends[0]
        expect(heights.get("stage", 0) > 4 and 0.67 < heights.get("constant", 0) < 1.5,
               f"the bands' height at the highest stage over the lowest: {heights}")
        drawn = {}
        for error, threads in (("stage", "1"), ("stage", "16"), ("constant", "1"), (None, "1")):
            folder = f"growing-{error}-{threads}"
            arguments = ["growing.txt", "warta.txt", "--b", "auto", "--segments", "auto", "--table", "0.5",
                         "--svg-dir", folder, "--html", folder + ".html", "--threads", threads]
            status, out, err = self.plot(*arguments, *(["--error", error] if error else []))
            expect(status == 0, f"{arguments}: {err}")
            files = {}
            for name in ["growing.svg", "warta.svg"]:
                with open(os.path.join(self.folder, folder, name), "rb") as f:
                    files[name] = f.read()
            with open(os.path.join(self.folder, folder + ".html"), "rb") as f:
                files["page"] = f.read()
            drawn[(error, threads)] = (files, out, err)
        expect(drawn[("stage", "1")] == drawn[("stage", "16")], "--error stage: the bytes differ on 1 and 16 threads")
        expect(drawn[("constant", "1")] == drawn[(None, "1")], "--error constant: not the bytes without the option")
        expect(drawn[("stage", "1")][0]["page"] != drawn[(None, "1")][0]["page"], "--error stage: the page unchanged")

    # ---- report page

    def browser(self, html, *arguments, timeout=120):
        command = [self.o.chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + os.path.join(self.folder, "profile")]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        return run(command + list(arguments) + ["file://" + os.path.join(self.folder, html)], timeout=timeout)

    def printed_pages(self, html):
        """The A4 pages chromium prints the page on."""
        pdf = os.path.join(self.folder, html.replace(".html", ".pdf"))
        status, _, err = self.browser(html, "--print-to-pdf=" + pdf, "--no-pdf-header-footer")
        expect(status == 0 and os.path.exists(pdf), f"chromium --print-to-pdf {html}: {status} {err[-400:]}")
        if not os.path.exists(pdf):
            return 0
        with open(pdf, "rb") as f:
            return len(re.findall(rb"/Type\s*/Page[^s]", f.read()))

    def check_report_uncertainty(self, name, dom, text, fit):
        """The page shows the text summary's intervals, standard errors, sigma and
        prediction intervals in its words, and they are the JSON's figures rounded."""
        cells = [html.unescape(re.sub(r"<[^>]*>", "", c)).replace("\u00a0", " ")
                 for c in re.findall(r"<td[^>]*>(.*?)</td>", dom)]
        for model, names in (("power", ["b", "ln a", "a", "m"]), ("quadratic", ["a0", "a1", "a2"])):
            section = text[text.index(f"\n{model} model"):]
            for parameter in names:
                line = re.search(rf"\n    {re.escape(parameter)} +(.*), se (\S+)\n", section)
                if parameter == "b" and line is None:
                    continue  # b given
                expect(line is not None, f"{name}: no {model} {parameter} in the text summary")
                if line is None:
                    continue
                interval, se = line.group(1), line.group(2)
                label = "b (estimated)" if parameter == "b" else parameter
                at = [i for i, c in enumerate(cells) if c == label]
                row = cells[at[0]:at[0] + 4] if at else []
                expect(row[2:] == [se, interval], f"{name}: {model} {parameter} on the page {row}, in the text {line[0]!r}")
                json_key = parameter.replace(" ", "_")
                u = fit[model]["b_estimate"] if parameter == "b" else fit[model]["uncertainty"][json_key]
                lower, upper = (float(v) for v in re.match(r"(\S+) to (\S+)", interval).groups())
                half = 0.5 * 10.0 ** -len(se.partition(".")[2])
                expect(abs(lower - u["lower"]) <= half and abs(upper - u["upper"]) <= half and
                       abs(float(se) - u["se"]) <= half, f"{name}: {model} {parameter} {interval}, se {se}: {u}")
            sigma = re.search(r"\n    residual std. error +(\S+) (in .*)\n", section)
            said = f"residual std. error {sigma[1]} {sigma[2]}"
            expect(said in dom, f"{name}: {model}'s {said!r} not in the rendered page")
            expect(float(sigma[1]) == float(f"{fit[model]['uncertainty']['sigma']:.4g}"), f"{name}: {model} {said}")
        # The rating table: Q and its interval to four significant digits.
        rows = re.findall(r"<tr>((?:<td[^>]*>[^<]*</td>)+)</tr>", dom[dom.index("<table class=\"rating\""):])
        expect(len(rows) == len(fit["table"]), f"{name}: {len(rows)} rating rows, {len(fit['table'])} stages")
        notes = {"at_or_below_b": "H <= b", "negative": "negative", "b_not_determined": "no b"}
        for row, stage in zip(rows, fit["table"]):
            values = [html.unescape(v) for v in re.findall(r">([^<]*)</td>", row)]
            expect(values[0].endswith(" *") == stage["extrapolated"], f"{name}: the mark of row {values}")
            for model, cells in zip(("power", "quadratic"), (values[1:4], values[4:7])):
                if f"q_{model}_note" in stage:
                    expect(cells == [notes[stage[f"q_{model}_note"]], "", ""], f"{name}: {model} note {cells}")
                    continue
                for key, value in zip((f"q_{model}", f"q_{model}_lower", f"q_{model}_upper"), cells):
                    expect(float(value) == float(f"{stage[key]:.4g}"), f"{name}: {key} {value} at H = {stage['h']}")

    def check_report(self):
        self.make_stations()
        runs = {"given.html": ["--b", "0.3"], "estimated.html": ["--b", "auto"],
                "extrapolated.html": ["--b", "auto", "--table-range", "0,4"]}
        for html, b in runs.items():
            arguments = ["warta.txt", "--model", "both", *b, "--table", "0.5"]
            status, _, err = self.plot(*arguments, "--html", html)
            expect(status == 0, f"--html: {err}")
            with open(os.path.join(self.folder, html), encoding="utf-8") as f:
                page = f.read()
            for outside in ("http:", "https:", "//", "<script", "src=", "<link", "@import", "@font-face", "<img",
                            "<iframe", "<object"):
                expect(outside not in page.replace("<!DOCTYPE html>", ""), f"{html} refers outside itself: {outside}")
            expect(re.findall(r"url\((?!#)", page) == [], f"a url() outside {html}")
            status, dom, err = self.browser(html, "--dump-dom")
            expect(status == 0, f"chromium --dump-dom: {status} {err[-400:]}")
            fit = self.plot_json(*arguments)
            for parameter in ("a", "m"):
                expect(f">{fit['power'][parameter]!r}<" in dom, f"{html}: power {parameter} not in the rendered page")
            for parameter in ("a0", "a1", "a2"):
                expect(f">{fit['quadratic'][parameter]!r}<" in dom,
                       f"{html}: quadratic {parameter} not in the rendered page")
            expect("Rating table" in dom and ">1.50<" in dom and ">3.23<" in dom,
                   f"{html}: the rating table is not in the rendered page")
            _, text, _ = self.plot(*arguments)
            self.check_report_uncertainty(html, dom, text, fit)
            marks = [line for line in text.splitlines() if line.startswith("* extrapolated")]
            expect(all(mark in dom for mark in marks) and (marks != []) == (html == "extrapolated.html"),
                   f"{html}: the extrapolated rows' note {marks}")
            pages = self.printed_pages(html)
            expect(pages == 1, f"{html}: one station printed on {pages} A4 pages")

        png = os.path.join(self.folder, "warta-page.png")
        status, _, err = self.browser("estimated.html", "--screenshot=" + png, "--window-size=794,1123",
                                      "--hide-scrollbars")
        expect(status == 0 and os.path.exists(png), f"chromium --screenshot: {status} {err[-400:]}")
        if os.path.exists(png):
            width, height, pixels = read_png(png)
            ink = sum(1 for p in pixels if max(p) < 200)
            expect(ink > width * height // 100, f"the page is nearly blank: {ink} dark pixels")

        # A table with dates: the taller picture still fits its page.
        status, _, err = self.plot(os.path.join(self.o.examples, "gaugings.csv"), "--model", "both", "--table", "0.5",
                                   "--html", "dated.html")
        expect(status == 0, f"gaugings.csv --html: {err}")
        pages = self.printed_pages("dated.html")
        expect(pages == 1, f"dated.html: one station printed on {pages} A4 pages")
        self.check_stage_error_page()

        # b not determined: the power model's part says so in the text's words.
        with open(os.path.join(self.folder, "exponential.txt"), "w") as f:
            f.write(HEADER + "1 1\n2 1.6487\n3 2.7183\n4 4.4817\n5 7.389\n6 20.1\n")
        status, text, err = self.plot("exponential.txt", "--b", "auto", "--html", "exponential.html")
        status, dom, _ = self.browser("exponential.html", "--dump-dom")
        said = "b is not determined by these data: the log-space fit improves without end as b goes to minus infinity"
        expect(said in text and said in dom, f"b not determined: not on the page")

        # Several FILEs: an index linking to a section each, each starting a
        # page; a FILE that fails is reported and the page holds the others.
        status, _, err = self.plot("warta.txt", "datum.txt", "nosuch.txt", "--b", "0.3", "--html", "all.html")
        with open(os.path.join(self.folder, "all.html"), encoding="utf-8") as f:
            page = f.read()
        expect(status == 1 and "nosuch.txt: cannot open" in err, f"several FILEs: {status} {err!r}")
        expect(re.findall(r'<a href="#(station-\d)">', page) == ["station-1", "station-2"] and
               page.count('<section class="station" id="station-') == 2, "several FILEs: index or sections")
        pages = self.printed_pages("all.html")
        expect(pages == 3, f"an index and two stations printed on {pages} A4 pages")

    def check_stage_error_page(self):
        """--error stage: its block beside the others, with the JSON's figures,
        its criterion and its column in the table, and the station on one page."""
        self.write_growing_noise()
        status, _, err = self.plot("growing.txt", "--b", "auto", "--model", "both", "--segments", "auto",
                                   "--error", "stage", "--table", "0.5", "--html", "growing.html")
        expect(status == 0, f"growing.txt --error stage --html: {err}")
        status, dom, _ = self.browser("growing.html", "--dump-dom")
        fit = self.plot_json("growing.txt", "--b", "auto", "--error", "stage")["power_stage_error"]
        block = dom[dom.find("<h3>power, stage error</h3>"):]
        block = block[:block.find("</div>")]
        rows = {cells[0]: cells[1:] for cells in
                ([html.unescape(c).replace("\u00a0", " ") for c in re.findall(r"<td[^>]*>(.*?)</td>", row)]
                 for row in re.findall(r"<tr>(.*?)</tr>", block)) if cells}
        for parameter in ("a", "m", "eta0", "eta1"):
            u = fit["uncertainty"][parameter]
            row = rows.get(parameter, ["", "", "0 to 0"])
            lower, upper = (float(v) for v in row[2].split(" (")[0].split(" to "))
            expect(row[0] == repr(fit[parameter]) and math.isclose(lower, u["lower"], rel_tol=1e-3)
                   and math.isclose(upper, u["upper"], rel_tol=1e-3), f"growing.html: {parameter} {row}, {u}")
        expect(rows.get("b (estimated)", [""])[0] == repr(fit["b"]), f"growing.html: b {rows}")
        expect("\u03c3(H) = exp(" in block and ">power, stage error<" in dom and ">Q stage error [m3/s]<" in dom,
               "growing.html: sigma(H), the stage error's criterion or its column")
        pages = self.printed_pages("growing.html")
        expect(pages == 1, f"growing.html: one station printed on {pages} A4 pages")

    # ---- the rating file

    def check_apply_output(self):
        """A record of many pieces gives the same bytes on any threads into a pipe and into a file, and a
        write that fails ends the run with one line and status 1, the file holding what went before."""
        with open(os.path.join(self.folder, "long_stages.csv"), "w", newline="") as f:
            f.write("Date;H [m]\n")
            for i in range(400000):
                stage = "" if i % 997 == 0 else f"{1 + (i * 7919 % 3000) / 1000:.3f}".replace(".", ",")
                f.write(time.strftime("%Y-%m-%d %H:%M", time.gmtime(1704067200 + 60 * i)) + f";{stage}\n")
        command = [self.o.plot, "--rating", "r.json", "--apply", "long_stages.csv"]
        into_file = os.path.join(self.folder, "applied.csv")
        expected = None
        for threads in ("1", "2", "16"):
            piped = subprocess.run([*command, "--threads", threads], capture_output=True, cwd=self.folder,
                                   timeout=120)
            expect(piped.returncode == 0 and piped.stderr == b"", f"--apply --threads {threads}: {piped.stderr!r}")
            with open(into_file, "wb") as out:
                status = subprocess.run([*command, "--threads", threads], stdout=out, cwd=self.folder,
                                        timeout=120).returncode
            with open(into_file, "rb") as f:
                written = f.read()
            expected = expected or piped.stdout
            expect(status == 0 and piped.stdout == expected and written == expected,
                   f"--apply --threads {threads}: not the bytes of one thread, into a pipe or a file")
        expect(expected.count(b"\n") == 400001, "--apply: a row a stage")
        full_disk = "qhfit-plot: cannot write to standard output: There is not enough space on the disk.\n"
        for threads in ("1", "16"):
            with open("/dev/full", "wb") as full:
                result = subprocess.run([*command, "--threads", threads], stdout=full, stderr=subprocess.PIPE,
                                        cwd=self.folder, timeout=120)
            expect((result.returncode, result.stderr.decode("utf-8")) == (1, full_disk),
                   f"--apply --threads {threads} >/dev/full: {result.returncode} {result.stderr!r}")

            def small_files():
                resource.setrlimit(resource.RLIMIT_FSIZE, (3 << 20, 3 << 20))

            with open(into_file, "wb") as out:
                result = subprocess.run([*command, "--threads", threads], stdout=out, stderr=subprocess.PIPE,
                                        cwd=self.folder, timeout=120, preexec_fn=small_files)
            with open(into_file, "rb") as f:
                written = f.read()
            expect((result.returncode, result.stderr.decode("utf-8")) == (1, full_disk) and
                   0 < len(written) < len(expected) and expected.startswith(written),
                   f"--apply --threads {threads} past the file size limit: {result.returncode} {result.stderr!r}, "
                   f"{len(written)} bytes")
        os.remove(into_file)
        os.remove(os.path.join(self.folder, "long_stages.csv"))

    def check_rating(self):
        """The rating file against the schema, the JSON summary of the same run and a digest of our own."""
        import hashlib
        try:
            import jsonschema
        except ImportError:
            expect(False, "the rating file's check needs Debian's python3-jsonschema")
            return
        with open(os.path.join(self.o.schemas, "rating-1.schema.json")) as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        with open(os.path.join(self.folder, "warta.txt"), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        for b in (["--b", "0.3", "--model", "power"], ["--b", "auto"]):
            path = os.path.join(self.folder, "r.json")
            status, out, err = self.plot("warta.txt", *b, "--format", "json", "--rating-out", "r.json")
            expect(status == 0 and err == "", f"--rating-out {b}: status {status}: {err}")
            summary = json.loads(out)
            with open(path) as f:
                rating = json.load(f)
            jsonschema.validate(rating, schema)
            segment = rating["periods"][0]["segments"][0]
            power = summary["power"]
            # Both are shortest texts of the same doubles: equal as read back, bit for bit.
            for key in ("a", "b", "m"):
                expect(bits(segment["model"][key]) == bits(power[key]), f"{b}: {key} {segment['model'][key]} "
                                                                          f"in the file, {power[key]} in the summary")
            expect(segment["error_model"]["sigma"] == power["uncertainty"]["sigma"], f"{b}: sigma")
            expect(rating["source"]["sha256"] == digest, f"{b}: digest {rating['source']['sha256']}, not {digest}")
            expect(rating["source"]["gaugings"] == summary["n"] == 28, f"{b}: gaugings")
            covariance = segment["covariance"]["matrix"]
            se_ln_a = power["uncertainty"]["ln_a"]["se"]
            expect(abs(covariance[0][0] - se_ln_a ** 2) <= 1e-12 * se_ln_a ** 2, f"{b}: var(ln a) {covariance[0][0]}")
        # Applied to a stage record of the table's stages, with a gap and a bad value among them: every
        # row in order, with the table's Q and interval to the last digit, and the flags; so for the
        # law in segments (the segment each stage falls in) and for the error that changes with stage.
        for args, model in ((["--b", "auto"], "power"), (["--segments", "2"], "segmented"),
                            (["--segments", "3", "--b", "0.3", "--model", "power"], "segmented"),
                            (["--error", "stage"], "stage_error"), (["--error", "stage", "--b", "0.3"], "stage_error")):
            status, out, err = self.plot("warta.txt", *args, "--table", "0.25", "--table-range", "0,4",
                                         "--format", "csv", "--rating-out", "r.json")
            expect(status == 0, f"--rating-out {args} with --table: status {status}: {err}")
            with open(os.path.join(self.folder, "r.json")) as f:
                jsonschema.validate(json.load(f), schema)
            table = list(csv.DictReader(io.StringIO(out)))
            with open(os.path.join(self.folder, "stages.csv"), "w", newline="") as f:
                f.write("Data;Stan wody [m]\r\n")
                for i, row in enumerate(table):
                    f.write(f"2024-01-01 {i:02d}:00;{row['h'].replace('.', ',')}\r\n")
                f.write("2024-01-02 00:00;\r\n2024-01-02 01:00;n/a\r\n")
            status, out, err = self.plot("--rating", "r.json", "--apply", "stages.csv")
            expect(status == 0 and err == "", f"--apply {args}: status {status}: {err}")
            applied = list(csv.DictReader(io.StringIO(out)))
            expect(len(applied) == len(table) + 2, f"--apply {args}: {len(applied)} rows for {len(table) + 2}")
            flags = set()
            for i, (row, back) in enumerate(zip(table, applied)):
                flag = {"at_or_below_b": "at_or_below_b"}.get(row[f"{model}_note"], "")
                if not flag and row["extrapolated"] == "1":
                    flag = "extrapolated_below" if float(row["h"]) < 1 else "extrapolated_above"
                flags.add(flag)
                numbers = [row[key] if row[key] != "NaN" else ""
                           for key in (f"q_{model}", f"q_{model}_lower", f"q_{model}_upper")]
                expect([back["date"], back["q"], back["q_lower"], back["q_upper"], back["flag"]] ==
                       [f"2024-01-01 {i:02d}:00", *numbers, flag], f"--apply {args} row {i}: {back} for {row}")
            expect(len(flags) == 4, f"--apply {args}: the flags {flags}, not all four")
            expect([row["flag"] for row in applied[-2:]] == ["missing", "unreadable"], f"--apply: {applied[-2:]}")
        # A row a day: the mean of the steps with a Q and of their bounds, the steps without counted.
        status, out, err = self.plot("--rating", "r.json", "--apply", "stages.csv", "--daily", "--threads", "3")
        expect(status == 0 and err == "", f"--daily: status {status}: {err}")
        days = list(csv.DictReader(io.StringIO(out)))
        with_q = [row for row in applied[:-2] if row["q"]]
        mean = sum(float(row["q"]) for row in with_q) / len(with_q)
        lower = sum(float(row["q_lower"]) for row in with_q) / len(with_q)
        expect(len(days) == 2 and days[0]["date"] == "2024-01-01" and int(days[0]["n"]) == len(table) and
               int(days[0]["q_n"]) == len(with_q), f"--daily: {days}")
        if len(days) == 2:
            volume = days[0].get("volume_m3", "nan")
            expect(abs(float(days[0]["q_mean"]) - mean) <= 1e-12 * mean and
                   abs(float(days[0]["q_lower"]) - lower) <= 1e-12 * lower and
                   abs(float(volume) - mean * 86400) <= 1e-9 * mean * 86400, f"--daily day 1: {days[0]}")
            expect([days[1][key] for key in ("n", "q_n", "q_mean", "missing", "unreadable")] == ["2", "0", "", "1", "1"],
                   f"--daily day 2: {days[1]}")
        self.check_apply_output()
        # The hydrograph of the example record: valid SVG, the CSV on standard output as without it, and
        # never drawn over a file it reads.
        status, out, err = self.plot(os.path.abspath(os.path.join(self.o.examples, "gaugings.csv")), "--periods",
                                     "auto", "--rating-out", "example.json")
        expect(status == 0, f"--rating-out of the example archive: status {status}: {err}")
        # A copy, so that a fault cannot reach the example itself.
        shutil.copy(os.path.join(self.o.examples, "stages.csv"), os.path.join(self.folder, "example_stages.csv"))
        stages = "example_stages.csv"
        _, plain, _ = self.plot("--rating", "example.json", "--apply", stages)
        status, out, err = self.plot("--rating", "example.json", "--apply", stages, "--hydrograph", "hydrograph.svg")
        expect(status == 0 and err == "" and out == plain, f"--hydrograph: status {status}: {err}")
        hydrograph = os.path.join(self.folder, "hydrograph.svg")
        status, _, err = run([self.o.xmllint, "--noout", hydrograph])
        expect(status == 0, f"--hydrograph: xmllint: {err}")
        with open(hydrograph, encoding="utf-8") as f:
            text = f.read()
        expect('class="mark-no_stage"' in text and "Q [m3/s]" in text and ">2025-03-05<" in text,
               "--hydrograph: the missing stage, the axis title and the days of the record")
        with open(os.path.join(self.folder, stages), "rb") as f:
            record = f.read()
        status, out, err = self.plot("--rating", "example.json", "--apply", stages, "--hydrograph", "./" + stages)
        with open(os.path.join(self.folder, stages), "rb") as f:
            expect(status == 1 and out == "" and "never overwritten" in err and f.read() == record,
                   f"--hydrograph over the stage record: status {status}: {err}")
        # A rating file over the FILE itself is refused and the FILE kept.
        status, _, err = self.plot("warta.txt", "--rating-out", "./warta.txt")
        with open(os.path.join(self.folder, "warta.txt"), "rb") as f:
            expect(status == 1 and "never overwritten" in err and hashlib.sha256(f.read()).hexdigest() == digest,
                   f"--rating-out over the FILE: status {status}: {err}")
        # A period a rating, in time order, each as the period's summary gives it.
        with open(os.path.join(self.folder, "dated.csv"), "w", newline="") as f:
            f.write("Date;H;Q\n")
            for i in range(30):
                h = 0.5 + (i * 7 % 30) / 12
                f.write(f"{2000 + i}-06-01;{h!r};{(3.0 if i < 17 else 3.6) * (h - 0.2) ** 1.6 * (1 + (i % 5 - 2) / 200)!r}\n")
        status, out, err = self.plot("dated.csv", "--periods", "auto", "--b", "0.2", "--model", "power",
                                     "--format", "json", "--rating-out", "periods.json")
        expect(status == 0, f"--periods auto --rating-out: status {status}: {err}")
        summaries = [json.loads(line) for line in out.splitlines()]
        with open(os.path.join(self.folder, "periods.json")) as f:
            rating = json.load(f)
        jsonschema.validate(rating, schema)
        expect([p["from"] for p in rating["periods"]] == ["2000-06-01", "2017-06-01"],
               f"--periods auto: periods from {[p['from'] for p in rating['periods']]}")
        for period, summary in zip(rating["periods"], summaries):
            model = period["segments"][0]["model"]
            expect(period["gaugings"] == summary["n"] and all(bits(model[k]) == bits(summary["power"][k]) for k in "am"),
                   f"--periods: {period['from']}: {model} in the file, {summary['power']} in the summary")

    # ---- errors

    def check_errors(self):
        usage = ("usage: qhfit-plot FILE... [--model power|quadratic|both] [--b B|auto] [--segments N|auto] "
                 "[--svg OUT.svg | --svg-dir DIR] "
                 "[--html OUT.html] [--rating-out R.json] [--rating R.json] [--apply STAGES] [--view hydrometric|loglog|linear] [--residuals relative|log|absolute] "
                 "[--table STEP] [--table-range H1,H2] [--range H1,H2] [--format text|csv|json] [--csv] [--columns H,Q[,U]] "
                 "[--uncertainty relative|absolute] [--error constant|stage] [--encoding E] [--threads N] [--exclude LINES] "
                 "[--period FROM,TO] [--periods D1,...|auto] [--daily] [--hydrograph Q.svg]\n")
        bad = [
            (["warta.txt", "--b", "0.3", "--colour", "red"], 'unknown option "--colour"'),
            (["warta.txt", "--b", "0.3", "--daily"], "--daily needs --rating R.json --apply STAGES"),
            (["warta.txt", "--hydrograph", "h.svg"], "--hydrograph needs --rating R.json --apply STAGES"),
            (["--rating", "r.json", "--apply", "s.csv", "--hydrograph", "h.svg", "--svg", "x.svg"],
             "--rating and --apply take no other option but --threads, --daily and --hydrograph"),
            (["warta.txt", "--b"], "--b needs a value"),
            (["warta.txt", "--b", "abc"], '--b needs a number, not "abc"'),
            (["warta.txt", "--b", "0,3"], '--b needs a number, not "0,3"'),
            (["warta.txt", "--b", "0.3", "--table", "0"], '--table needs a STEP above 0, not "0"'),
            (["warta.txt", "--b", "0.3", "--table", "-1"], '--table needs a STEP above 0, not "-1"'),
            (["warta.txt", "--model", "cubic"], '--model is power, quadratic or both, not "cubic"'),
            (["warta.txt", "--b", "0.3", "--format", "xml"], '--format is text, csv or json, not "xml"'),
            (["warta.txt", "--b", "auto", "--table", "1e-9"],
             "--table 1e-09 gives more than 1000000 stages between 0.65 and 3.23"),
            (["--b", "0.3"], "no FILE given"),
            (["warta.txt", "dips.txt", "--b", "0.1", "--svg", "x.svg"],
             "--svg draws the picture of one FILE; for 2 use --svg-dir DIR"),
            (["warta.txt", "--b=-1e400"], '--b needs a finite number, not "-1e400"'),
            (["warta.txt", "--b", "0.3", "--threads", "0"], '--threads needs a whole number from 1 to 1024, not "0"'),
            (["warta.txt", "dips.txt", "--exclude", "7"], "--exclude names lines of one FILE, not of 2"),
            (["warta.txt", "--uncertainty", "sd"], '--uncertainty is relative or absolute, not "sd"'),
            (["warta.txt", "--b", "0.3", "--svg", "x.svg", "--", "--help"],
             "--svg draws the picture of one FILE; for 2 use --svg-dir DIR"),
            # One output over another: the same file, whether it is there yet or not.
            (["warta.txt", "--b", "0.3", "--svg", "./x.out", "--html", "x.out"],
             '--svg "./x.out" and --html "x.out" name the same file'),
            (["warta.txt", "--b", "0.3", "--svg", "new.svg", "--html", "sub/../new.svg"],
             '--svg "new.svg" and --html "sub/../new.svg" name the same file'),
            (["warta.txt", "dips.txt", "--b", "0.1", "--svg-dir", "d", "--html", "d/dips.svg"],
             '--html "d/dips.svg" is the picture "d/dips.svg" of "dips.txt" in --svg-dir'),
            (["warta.txt", "--b", "0.3", "--svg-dir", "sub", "--html", "./sub/Warta.SVG"],
             '--html "./sub/Warta.SVG" is the picture "sub/warta.svg" of "warta.txt" in --svg-dir'),
            (["warta.txt", "--b", "0.3", "--svg", "x.out", "--rating-out", "./x.out"],
             '--svg "x.out" and --rating-out "./x.out" name the same file'),
            (["warta.txt", "dips.txt", "--rating-out", "r.json"], "--rating-out keeps the rating of one FILE, not of 2"),
            (["warta.txt", "--b", "0.3", "--model", "quadratic", "--rating-out", "r.json"],
             "--rating-out keeps the power model, which --model quadratic leaves out"),
            (["warta.txt", "--model", "quadratic", "--segments", "2"],
             "--segments divides the power model, which --model quadratic leaves out; use --model power or both"),
            (["warta.txt", "--segments", "many"], '--segments is 1, 2, 3 or auto, not "many"'),
            (["warta.txt", "--segments", "2", "--error", "stage", "--rating-out", "r.json"],
             "--rating-out keeps one model: --segments N or --error stage, not both "
             "(--segments auto chooses between them)"),
            (["warta.txt", "--model", "quadratic", "--error", "stage"],
             "--error stage is the power model's, which --model quadratic leaves out"),
            (["warta.txt", "--error", "linear"], '--error is constant or stage, not "linear"'),
            (["warta.txt", "--table", "0.5", "--table-range", "0,4", "--range", "0,5", "--svg", "r.svg"],
             "--range sets the table's stages too; leave out --table-range"),
        ]
        with open(os.path.join(self.folder, "x.out"), "w") as f:
            f.write("kept")
        os.mkdir(os.path.join(self.folder, "sub"))
        before = sorted(os.listdir(self.folder))
        for arguments, message in bad:
            status, out, err = self.plot(*arguments)
            expect((status, out, err) == (2, "", f"qhfit-plot: {message}\n{usage}"),
                   f"{arguments}: status {status}, stderr {err!r}")
        expect(sorted(os.listdir(self.folder)) == before, f"a bad command line wrote: {sorted(os.listdir(self.folder))}")
        with open(os.path.join(self.folder, "x.out")) as f:
            expect(f.read() == "kept", "a bad command line overwrote x.out")

        status, out, _ = self.plot("--help")
        expect(status == 0 and out.startswith(usage), f"--help: {status} {out!r}")
        status, out, _ = self.plot("--version")
        expect(status == 0 and out.startswith("qhfit-plot ") and out.endswith("\n"), f"--version: {out!r}")

        with open(os.path.join(self.folder, "bad.txt"), "w") as f:
            f.write(HEADER + "0.5 1\n1,2x\n")
        for name, data in (("one.txt", "1.5 3\n"), ("level.txt", "1.5 3\n1.5 3.2\n1.5 2.9\n"), ("two.txt", "1 2\n2 3\n"),
                           ("five.txt", "1 2\n2 3\n3 4.5\n4 6\n5 8.5\n")):
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(HEADER + data)
        os.chmod(os.path.join(self.folder, "warta.txt"), 0o444)
        before = sorted(os.listdir(self.folder))
        problems = [
            (["bad.txt", "--model", "quadratic"], 'bad.txt:8: not a number: "2x" (in "1,2x")'),
            (["nosuch.txt", "--model", "quadratic"], "nosuch.txt: cannot open: No such file or directory"),
            (["warta.txt", "--b", "0.65"],
             "warta.txt:7: b = 0.65 is not below the smallest stage H = 0.65 (the power model needs H - b > 0)"),
            (["warta.txt", "--b", "0.3", "--svg", "warta.txt"],
             "warta.txt: is the observation file itself; it is never overwritten"),
            (["one.txt", "--b", "auto"],
             "one.txt: the power model needs gaugings at 2 different stages at least; there is one gauging"),
            (["level.txt", "--model", "quadratic"],
             "level.txt: the quadratic model needs gaugings at 3 different stages at least; "
             "all 3 gaugings are at the stage H = 1.5"),
            (["two.txt", "--b", "0"],
             "two.txt: the quadratic model needs gaugings at 3 different stages at least; "
             "the gaugings are at 2 different stages only"),
            (["five.txt", "--segments", "2"],
             "five.txt: --segments 2: 2 segments need 3 different stages inside each segment, 6 in all; "
             "these gaugings have 5"),
        ]
        for arguments, message in problems:
            status, out, err = self.plot(*arguments)
            expect((status, out, err) == (1, "", f"qhfit-plot: {message}\n"),
                   f"{arguments}: status {status}, stderr {err!r}")
        # A model whose fit is not finite fails, named; the other model stands. Discharges that do not vary
        # are fitted, though their linear correlation is not defined.
        with open(os.path.join(self.folder, "warta.txt")) as f:
            lines = f.read().splitlines()
        for name, scale in (("e80.txt", 1e80), ("e-300.txt", 1e-300)):
            with open(os.path.join(self.folder, name), "w") as f:
                f.write("\n".join(lines[:6]) + "\n" + "".join(f"{float(line.split()[0]) * scale!r} {line.split()[1]}\n"
                                                         for line in lines[6:]))
        with open(os.path.join(self.folder, "flat.txt"), "w") as f:
            f.write(HEADER + "1 5\n2 5\n3 5\n4 5\n")
        unfit = "model cannot be fitted to these values in doubles"
        for arguments, failures, standing in (
                (["warta.txt", "--b", "-1e15", "--model", "power"],
                 [f"warta.txt: the power {unfit}: the upper 95 % bound of a is Inf"], []),
                (["warta.txt", "--b", "-1e15"], [f"warta.txt: the power {unfit}: the upper 95 % bound of a is Inf"],
                 ["quadratic"]),
                (["e80.txt", "--b", "0"], [f"e80.txt: the quadratic {unfit}: a0 = NaN"], ["power"]),
                (["e-300.txt", "--b", "0"],
                 [f"e-300.txt: the power {unfit}: a = Inf", f"e-300.txt: the quadratic {unfit}: a0 = NaN"], []),
                (["e-300.txt", "warta.txt", "--b", "0"],
                 [f"e-300.txt: the power {unfit}: a = Inf", f"e-300.txt: the quadratic {unfit}: a0 = NaN"],
                 ["power", "quadratic"]),
                (["flat.txt", "--b", "0"], [], ["power", "quadratic"])):
            status, out, err = self.plot(*arguments, "--format", "json")
            errors = [line[len("qhfit-plot: "):] for line in err.splitlines() if ": warning: " not in line]
            fitted = [model for line in out.splitlines() for model in ("power", "quadratic") if model in parse_json(line)]
            expect((status, errors, fitted) == (1 if failures else 0, failures, standing),
                   f"{arguments}: {status} {err!r} {fitted}")
        os.remove(os.path.join(self.folder, "flat.txt"))
        os.remove(os.path.join(self.folder, "e80.txt"))
        os.remove(os.path.join(self.folder, "e-300.txt"))
        # A read-only file is read; nothing is created, not even a missing file.
        status, _, err = self.plot("warta.txt", "--b", "0.3", "--table", "0.1")
        expect(status == 0, f"read-only file: {status} {err}")
        expect(sorted(os.listdir(self.folder)) == before, f"files changed: {sorted(os.listdir(self.folder))}")
        self.check_environment_faults()
        self.check_control_bytes()

    def check_environment_faults(self):
        """A full disk, a file size limit, no memory: one line and status 1, the old picture kept."""
        for arguments in (["warta.txt", "--b", "0.3"], ["--help"], ["--version"]):
            with open("/dev/full", "wb") as full:
                result = subprocess.run([self.o.plot, *arguments], stdout=full, stderr=subprocess.PIPE,
                                        cwd=self.folder, timeout=60)
            err = result.stderr.decode("utf-8")
            expect((result.returncode, err) == (1, "qhfit-plot: cannot write to standard output: "
                                                   "There is not enough space on the disk.\n"),
                   f"{arguments} >/dev/full: {result.returncode} {err!r}")
        reader, writer = os.pipe()
        os.close(reader)
        result = subprocess.run([self.o.plot, "warta.txt", "--b", "0.3"], stdout=writer, stderr=subprocess.PIPE,
                                cwd=self.folder, timeout=60)
        os.close(writer)
        err = result.stderr.decode("utf-8")
        expect((result.returncode, err) == (1, "qhfit-plot: cannot write to standard output: "
                                               "The pipe is being closed.\n"),
               f"closed pipe: {result.returncode} {err!r}")

        status, _, err = self.plot("warta.txt", "--b", "0.3", "--svg", "kept.svg")
        expect(status == 0, f"kept.svg: {status} {err}")
        with open(os.path.join(self.folder, "kept.svg"), "rb") as f:
            good = f.read()
        before = sorted(os.listdir(self.folder))

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        result = subprocess.run([self.o.plot, "warta.txt", "--b", "0", "--svg", "kept.svg"], capture_output=True,
                                cwd=self.folder, timeout=60, preexec_fn=small_files)
        err = result.stderr.decode("utf-8")
        expect(result.returncode == 1 and err == "qhfit-plot: kept.svg: cannot write: "
               "There is not enough space on the disk.\n", f"file size limit: {result.returncode} {err!r}")
        with open(os.path.join(self.folder, "kept.svg"), "rb") as f:
            expect(f.read() == good, "the old picture was damaged by a failed write")
        expect(sorted(os.listdir(self.folder)) == before, f"left behind: {sorted(os.listdir(self.folder))}")
        # Standard output into a file past the limit: reported as a full disk, not ended by SIGXFSZ.
        for arguments in (["warta.txt", "--b", "0.3", "--table", "0.01"],
                          ["warta.txt", "--b", "0.3", "--table", "0.01", "--format", "json"]):
            with open(os.path.join(self.folder, "out.txt"), "wb") as out:
                result = subprocess.run([self.o.plot, *arguments], stdout=out, stderr=subprocess.PIPE,
                                        cwd=self.folder, timeout=60, preexec_fn=small_files)
            os.remove(os.path.join(self.folder, "out.txt"))
            err = result.stderr.decode("utf-8")
            expect((result.returncode, err) == (1, "qhfit-plot: cannot write to standard output: "
                                                   "There is not enough space on the disk.\n"),
                   f"{arguments} past the file size limit: {result.returncode} {err!r}")

        # The sanitizers reserve more address space than any limit leaves.
        if self.sanitized():
            return
        big = os.path.join(self.folder, "big.txt")
        with open(big, "w") as f:
            # The gaugings alone (16 bytes each) must pass the limit: the file
            # is read piece by piece and the picture is small.
            f.write(HEADER + "".join(f"{1 + i * 1e-6:.6f} {2 + i * 1e-5:.5f}\n" for i in range(1500000)))

        def little_memory():
            resource.setrlimit(resource.RLIMIT_AS, (20 << 20, 20 << 20))

        # The FILE that ran out is named, and the others are done, their pictures drawn: on one
        # thread and on several, where the FILE may run out on a thread of its own.
        cases = ((["big.txt"], []), (["warta.txt", "big.txt", "quadratic_exact.txt"], ["warta.txt", "quadratic_exact.txt"]))
        for (files, done), threads in itertools.product(cases, ("1", "3")):
            shutil.rmtree(os.path.join(self.folder, "memory"), ignore_errors=True)
            result = subprocess.run([self.o.plot, *files, "--model", "quadratic", "--svg-dir", "memory",
                                     "--threads", threads],
                                    capture_output=True, cwd=self.folder, timeout=60, preexec_fn=little_memory)
            err = result.stderr.decode("utf-8")
            out = result.stdout.decode("utf-8")
            expect((result.returncode, err) == (1, "qhfit-plot: big.txt: out of memory\n"),
                   f"out of memory, {files}, {threads} threads: {result.returncode} {err!r}")
            expect(re.findall(r"^file +(\S+)$", out, re.M) == done, f"out of memory, {files}: {out!r}")
            expect(sorted(os.listdir(os.path.join(self.folder, "memory"))) ==
                   sorted(name.replace(".txt", ".svg") for name in done), f"out of memory, {files}: pictures")
        os.remove(big)

    def sanitized(self):
        with open(self.o.plot, "rb") as f:
            program = f.read()
            return b"__asan_init" in program or b"__tsan_init" in program

    def check_control_bytes(self):
        """No byte of the file moves a cursor or ends a line in text, CSV or an error."""
        # C1 controls too: CSI (U+009B) in a UTF-8 title and as a byte of a file name.
        name = b"esc\x9b1m.txt"
        with open(os.path.join(os.fsencode(self.folder), name), "wb") as f:
            f.write(b"T\x1b[2J\x00\x07\xc2\x9b2J\r\nH [m\x1b]\n\n\n\n\n1 2\n2 3\n3 5\n")
        for form in ("text", "csv"):
            result = subprocess.run([self.o.plot, name, "--model", "quadratic", "--format", form],
                                    capture_output=True, cwd=self.folder, timeout=60)
            expect(result.returncode == 0, f"{form}: {result.returncode} {result.stderr!r}")
            expect(not any(b < 0x20 and b not in b"\n\t" for b in result.stdout), f"{form}: {result.stdout!r}")
            expect(not any(0x80 <= ord(c) <= 0x9F for c in result.stdout.decode("utf-8")), f"{form}: {result.stdout!r}")
            expect(b"T\\x1b[2J\\x00\\x07\\x9b2J" in result.stdout and b"esc\\x9b1m.txt" in result.stdout,
                   f"{form}: {result.stdout!r}")
        with open(os.path.join(self.folder, "bad_esc.txt"), "wb") as f:
            f.write(HEADER.encode() + b"1 2\x1b[31m\n")
        status, _, err = self.plot("bad_esc.txt", "--model", "quadratic")
        expect(status == 1 and err == 'qhfit-plot: bad_esc.txt:7: not a number: "2\\x1b[31m" (in "1 2\\x1b[31m")\n',
               f"error with ESC: {status} {err!r}")


    def check_many_pictures(self):
        """A picture each for thousands of FILEs costs each FILE its own, not a look at every other FILE."""
        if self.sanitized():
            return  # the sanitizers' costs are not the program's
        os.mkdir(os.path.join(self.folder, "many"))
        names = [os.path.join("many", f"s{i:04}.txt") for i in range(3000)]
        for i, name in enumerate(names):
            self.write(name, (HEADER + "".join(f"{h / 10} {h * (1 + i % 7) / 10 + h * h / 50}\n"
                                               for h in range(5, 17))).encode())
        seconds = []
        for pictures in ([], ["--svg-dir", "many-pictures"]):
            start = time.monotonic()
            status, _, err = run([self.o.plot, *names, "--model", "quadratic", "--threads", "1", *pictures], cwd=self.folder,
                                 timeout=600)
            seconds.append(time.monotonic() - start)
            expect(status == 0, f"many pictures: {status} {err[:200]!r}")
        expect(len(os.listdir(os.path.join(self.folder, "many-pictures"))) == len(names), "many pictures: count")
        expect(seconds[1] < 5 * seconds[0], f"{len(names)} FILEs: {seconds[0]:.2f} s, with pictures {seconds[1]:.2f} s")
        shutil.rmtree(os.path.join(self.folder, "many"))
        shutil.rmtree(os.path.join(self.folder, "many-pictures"))

    # ---- platforms

    def check_platforms(self):
        """Every form of output, the picture and the messages included, byte for byte as on Linux."""
        names = ["warta.txt", *DATA_SETS, *HOSTILE]
        for name, data in HOSTILE.items():
            with open(os.path.join(self.folder, name), "w", newline="\n") as f:
                f.write(HEADER + data)
        env = dict(os.environ, WINEPREFIX=self.o.wine_prefix, WINEDEBUG="-all", WINEARCH=self.o.wine_arch)
        jobs = []
        for name in names:
            with open(os.path.join(self.folder, name)) as f:
                lowest = min(float(line.split()[0]) for line in f.read().splitlines()[6:])
            b = str(math.floor(lowest) - 1)
            runs = [[form, *extra] for form in ("text", "csv", "json") for extra in ([], ["--table", "0.25"])]
            runs.append(["text", "--svg", "picture.svg"])
            runs += [["text", "--svg", "picture.svg", "--view", view] for view in ("loglog", "linear")]
            runs.append(["text", "--table", "0.25", "--html", "picture.svg"])  # the page, in the compared file
            for model in (["--b", b], ["--model", "quadratic"]):
                for form, *extra in runs:
                    jobs.append((name, [name, *model, "--format", form, *extra]))
            # b estimated: a search, intervals and quantiles of its own.
            for form in ("text", "csv", "json"):
                jobs.append((name, [name, "--b", "auto", "--format", form, "--table", "0.25", "--table-range", "-1,4"]))
            jobs.append((name, [name, "--b", "auto", "--table", "0.25", "--table-range", "-1,4", "--html", "picture.svg"]))

        # The fitting options of their own: segments chosen, each gauging's uncertainty, gaugings left out.
        lines, table = bent_station(60, 3)
        with open(os.path.join(self.folder, "bends.txt"), "w", newline="\n") as f:
            f.write(HEADER + lines)
        with open(os.path.join(self.folder, "bends.csv"), "w", newline="") as f:
            f.write(table)
        for form in ("text", "csv", "json"):
            jobs.append(("bends.txt", ["bends.txt", "--segments", "auto", "--b", "auto", "--format", form]))
            jobs.append(("bends.txt", ["bends.txt", "--segments", "3", "--b", "0.1", "--format", form, "--table", "0.25"]))
            jobs.append(("bends.csv", ["bends.csv", "--columns", "H,Q,U", "--b", "auto", "--format", form]))
            jobs.append(("bends.csv", ["bends.csv", "--columns", "H,Q,U", "--uncertainty", "absolute", "--b", "0.1",
                                       "--segments", "auto", "--format", form]))
            jobs.append(("bends.txt", ["bends.txt", "--exclude", "8-12,30", "--segments", "2", "--b", "auto",
                                       "--format", form]))
        jobs.append(("bends.txt", ["bends.txt", "--segments", "auto", "--b", "auto", "--html", "picture.svg"]))

        def compare(index, name, arguments):
            # A folder of its own per run, so that runs go on side by side
            # (a wine start costs far more than the run itself) and each one
            # is seen to leave nothing behind.
            folder = os.path.join(self.folder, f"run{index}")
            os.mkdir(folder)
            shutil.copy(os.path.join(self.folder, name), folder)
            picture_path = os.path.join(folder, "picture.svg")
            results = []
            for command in ([self.o.plot], [self.o.wine, self.o.windows]):
                # An old picture in place, which a run must replace.
                with open(picture_path, "wb") as f:
                    f.write(b"old")
                result = subprocess.run(command + arguments, capture_output=True, cwd=folder, env=env, timeout=300)
                if command[0] == self.o.wine and result.returncode != 0 and not result.stdout and not result.stderr:
                    # A wine start that fails leaves exactly this (the program
                    # itself never ends silently with a failure): once more.
                    print(f"{' '.join(arguments)}: wine gave status {result.returncode} and no output; again",
                          flush=True)
                    with open(picture_path, "wb") as f:
                        f.write(b"old")
                    result = subprocess.run(command + arguments, capture_output=True, cwd=folder, env=env,
                                            timeout=300)
                with open(picture_path, "rb") as f:
                    picture = f.read()
                expect(sorted(os.listdir(folder)) == sorted([name, "picture.svg"]),
                       f"{' '.join(arguments)}: left behind: {sorted(os.listdir(folder))}")
                results.append((result.returncode, result.stdout, result.stderr, picture))
            linux, windows = results
            for what, mine, theirs in zip(("status", "stdout", "stderr", "SVG"), linux, windows):
                expect(mine == theirs, f"{' '.join(arguments)}: {what} differs: {first_difference(mine, theirs)}")

        with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            for future in [pool.submit(compare, i, name, arguments) for i, (name, arguments) in enumerate(jobs)]:
                future.result()

        # Tables, a code page, warnings, a bad FILE and a picture per FILE.
        with open(os.path.join(self.folder, "warta.txt")) as f:
            gaugings = [line.split() for line in f.read().splitlines()[6:]]
        inputs = {
            "table.csv": ("\ufeffStacja Biała;;\r\nH [m];Q [m3/s]\r\n" +
                          "".join(f"{h.replace('.', ',')};{q.replace('.', ',')}\r\n" for h, q in gaugings) +
                          "1,5;\r\n").encode("utf-8"),
            "coded.txt": ("Stacja Biała\nb\nc\nd\n0.5 1\nH Q\n" +
                          "".join(f"{h} {q}\n" for h, q in gaugings)).encode("cp1250"),
        }
        for name, data in inputs.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        for form in ("text", "csv", "json"):
            arguments = ["table.csv", "coded.txt", "nosuch.txt", "--b", "0.3", "--format", form, "--svg-dir", "p"]
            results = []
            for command in ([self.o.plot], [self.o.wine, self.o.windows]):
                shutil.rmtree(os.path.join(self.folder, "p"), ignore_errors=True)
                result = subprocess.run(command + arguments, capture_output=True, cwd=self.folder, env=env,
                                        timeout=120)
                pictures = {}
                for picture in sorted(os.listdir(os.path.join(self.folder, "p"))):
                    with open(os.path.join(self.folder, "p", picture), "rb") as f:
                        pictures[picture] = f.read()
                results.append((result.returncode, result.stdout, result.stderr, pictures))
            linux, windows = results
            expect(linux[0] == 1 and sorted(linux[3]) == ["coded.svg", "table.svg"], f"{form}: {linux[0]} {linux[2]}")
            for what, mine, theirs in zip(("status", "stdout", "stderr"), linux, windows):
                expect(mine == theirs, f"{' '.join(arguments)}: {what} differs: {first_difference(mine, theirs)}")
            for name in sorted(set(linux[3]) | set(windows[3])):
                mine, theirs = linux[3].get(name, b""), windows[3].get(name, b"")
                expect(mine == theirs, f"{' '.join(arguments)}: p/{name} differs: {first_difference(mine, theirs)}")

        # A file of each layout of table, with what they read: the same bytes in every output.
        rows = table_layouts.station(0)
        layouts = table_layouts.layouts(0, rows)
        for name, data in layouts.items():
            self.write(name, data)
        b = str(round(table_layouts.lowest_stage(rows) - 0.15, 2))
        for form in ("text", "csv", "json"):
            arguments = [*layouts, "--b", b, "--format", form, "--html", "layouts.html"]
            results = []
            for command in ([self.o.plot], [self.o.wine, self.o.windows]):
                result = subprocess.run(command + arguments, capture_output=True, cwd=self.folder, env=env,
                                        timeout=120)
                with open(os.path.join(self.folder, "layouts.html"), "rb") as f:
                    page = f.read()
                results.append((result.returncode, result.stdout, result.stderr, page))
            linux, windows = results
            expect(linux[0] == 0, f"{form}: {linux[0]} {linux[2]}")
            for what, mine, theirs in zip(("status", "stdout", "stderr", "page"), linux, windows):
                expect(mine == theirs, f"{' '.join(arguments)}: {what} differs: {first_difference(mine, theirs)}")

    # ---- layouts

    def check_layouts(self):
        """Each layout of each station: with b given, the power model's every bit as from the observation file,
        the columns it took named, the texts decoded, the dates read."""
        for k in range(8):
            rows = table_layouts.station(k)
            b = str(round(table_layouts.lowest_stage(rows) - 0.15, 2))
            self.write(f"station{k}.txt", table_layouts.observation_file(k, rows))
            expected = plot_json(self.o.plot, [f"station{k}.txt", "--b", b, "--model", "power"], self.folder)
            for name, data in table_layouts.layouts(k, rows).items():
                path = f"station{k}_{name}"
                self.write(path, data)
                j = plot_json(self.o.plot, [path, "--b", b, "--model", "power"], self.folder)
                where = f"station {k}, {name}"
                expect(j.get("power") == expected["power"], f"{where}: {j.get('power')} != {expected['power']}")
                h_field, h_name, q_field, q_name, encoding, date_field = table_layouts.EXPECTED[name]
                read = j["read"]
                columns = {c["field"]: c for c in read["columns"]}
                expect((read["h_field"], read["q_field"]) == (h_field, q_field), f"{where}: fields {read}")
                expect(columns[h_field]["name"] == h_name and columns[q_field]["name"] == q_name, f"{where}: {read}")
                expect(columns[h_field]["kind"] == columns[q_field]["kind"] == "number", f"{where}: {read}")
                expect(read["encoding"] == encoding, f"{where}: encoding {read['encoding']}")
                expect(read.get("date_field") == date_field and columns[date_field]["kind"] == "date",
                       f"{where}: dates {read}")
                expect((read.get("first_date"), read.get("last_date")) ==
                       (rows[0][2].isoformat(), rows[-1][2].isoformat()), f"{where}: dates {read}")
                expect(read["rows_read"] == len(rows) and read["lines_left_out"] == [], f"{where}: rows {read}")
                expect(j["title"] == table_layouts.title(k, name), f"{where}: title {j['title']!r}")
                expect(j["warnings"] == [], f"{where}: warnings {j['warnings']}")
                # The text says the same, in words.
                status, out, _ = run([self.o.plot, path, "--b", b, "--model", "power"], cwd=self.folder)
                expect(status == 0 and f'H column                    {h_field} "{h_name}" (number)\n' in out and
                       f'Q column                    {q_field} "{q_name}" (number)\n' in out,
                       f"{where}: text {out[:600]}")

    # ---- inputs

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def check_inputs(self):
        gaugings = [line.split() for line in open(os.path.join(self.folder, "warta.txt")).read().splitlines()[6:]]
        reference = self.plot_json("warta.txt", "--b", "0.3")

        # The sample's gaugings as spreadsheets export them: the same bits.
        title = "Stacja Biała – Śląsk"
        tables = {
            "excel.csv": ("\ufeff" + title + ";;\r\ndata;H [m];Q [m3/s]\r\n" +
                          "".join(f"2024-05-{i % 28 + 1:02};{h.replace('.', ',')};\"{q.replace('.', ',')}\"\r\n"
                                  for i, (h, q) in enumerate(gaugings))).encode("utf-8"),
            "export.csv": ("W,Q\n" + "".join(f'"{h}","{q}"\n' for h, q in gaugings)).encode(),
            "cp1250.tsv": (title + "\nH\tQ\n" + "".join(f"{h}\t{q}\n" for h, q in gaugings)).encode("cp1250"),
        }
        for name, data in tables.items():
            self.write(name, data)
            j = self.plot_json(name, "--b", "0.3")
            for model in ("power", "quadratic"):
                expect(j[model] == reference[model], f"{name}: {model} differs from the observation file's")
            expect(j["n"] == 28, f"{name}: {j['n']} gaugings")
            expect(j["title"] == ("" if name == "export.csv" else title), f"{name}: title {j['title']!r}")

        # A Windows-1250 or ISO-8859-2 header in an observation file.
        header = "\n".join(["Stacja Biała, ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"] + ["naglowek"] * 4 + ["H [m] Q [m3/s]"]) + "\n"
        data = "".join(f"{h} {q}\n" for h, q in gaugings)
        for encoding, option in (("cp1250", []), ("iso8859_2", ["--encoding", "iso-8859-2"]), ("utf-8", [])):
            self.write("coded.txt", (header + data).encode(encoding))
            j = self.plot_json("coded.txt", "--b", "0.3", *option)
            expect(j["title"] == header.split("\n")[0], f"{encoding}: title {j['title']!r}")
            expect(j["power"] == reference["power"], f"{encoding}: other numbers")
            status, out, err = self.plot("coded.txt", "--b", "0.3", "--model", "power", "--format", "csv", *option)
            expect(header.split("\n")[0] in out, f"{encoding}: csv title: {out!r}")
        self.write("bom.txt", b"\xef\xbb\xbf" + (header + data).encode("utf-8"))
        expect(self.plot_json("bom.txt", "--b", "0.3")["title"] == header.split("\n")[0], "a BOM in the title")

        # Warnings name the line and leave the results and the status alone.
        self.write("lost.txt", ("a\nb\nc\nd\n0.60 3.93\nH Q\n" + data).encode())
        status, out, err = self.plot("lost.txt", "--b", "0.3", "--format", "json")
        expect(status == 0 and parse_json(out)["power"] == reference["power"], f"lost.txt: {status} {err}")
        expect(err == "qhfit-plot: lost.txt:5: warning: the header line \"0.60 3.93\" reads as a gauging, but the 6 "
               "header lines are skipped unread: is a gauging lost?\n", f"lost.txt: {err!r}")
        self.write("commas.txt", (HEADER + "1 2\n12,5 3,75\n13,5 4,75\n").encode())
        status, out, err = self.plot("commas.txt", "--model", "quadratic")
        expect(status == 0 and err.startswith("qhfit-plot: commas.txt:8: warning: \"12,5 3,75\" looks like numbers "
                                              "with decimal commas") and "(1 more line like it)" in err,
               f"commas.txt: {status} {err!r}")
        self.write("rows.csv", b"H;Q\n1;2\n2;\nx;3\n3;4,5\n4;6\n")
        status, out, err = self.plot("rows.csv", "--model", "quadratic", "--format", "json")
        expect(status == 0 and parse_json(out)["n"] == 3, f"rows.csv: {status} {out}")
        expect(err == "qhfit-plot: rows.csv:3: warning: row left out: no value for Q (field 2)\n"
                      "qhfit-plot: rows.csv:4: warning: row left out: H is not a number: \"x\" (field 1)\n"
                      "qhfit-plot: rows.csv: warning: the quadratic model has 3 gaugings: its standard errors and "
                      "intervals need 4 at least\n",
               f"rows.csv: {err!r}")

        # Naming the columns says the file is a table, however far down it starts.
        self.write("late.csv", b"a\nb\nc\nd\ne\nf\ng\nnr;stan;przeplyw\n1;1;2\n2;2;3\n3;3;5\n")
        j = self.plot_json("late.csv", "--model", "quadratic", "--columns", "stan,przeplyw")
        expect((j["n"], j["title"], j["h_min"], j["q_max"]) == (3, "a", 1, 5), f"late.csv: {j}")

        # Many files: one bad among good ones gives the good rows and status 1.
        self.write("bad.txt", (HEADER + "0.5 1\n1,2x\n").encode())
        status, out, err = self.plot("warta.txt", "bad.txt", "excel.csv", "nosuch.txt", "--b", "0.3",
                                     "--format", "csv", "--svg-dir", "pictures")
        rows = list(csv.DictReader(io.StringIO(out)))
        expect(status == 1, f"many files: status {status}")
        expect([(r["file"], r["model"]) for r in rows] == [("warta.txt", "power"), ("warta.txt", "quadratic"),
                                                          ("excel.csv", "power"), ("excel.csv", "quadratic")],
               f"many files: rows {rows}")
        expect(err == 'qhfit-plot: bad.txt:8: not a number: "2x" (in "1,2x")\n'
                      "qhfit-plot: nosuch.txt: cannot open: No such file or directory\n", f"many files: {err!r}")
        expect(sorted(os.listdir(os.path.join(self.folder, "pictures"))) == ["excel.svg", "warta.svg"],
               "many files: pictures")
        status, out, err = self.plot("warta.txt", "excel.csv", "--b", "0.3", "--format", "json")
        lines = out.splitlines()
        expect(status == 0 and len(lines) == 2 and [parse_json(line)["file"] for line in lines] ==
               ["warta.txt", "excel.csv"], f"many files, json: {out!r}")
        status, out, err = self.plot("warta.txt", "excel.csv", "--b", "0.3")
        expect(status == 0 and out.count("\nfile ") == 1 and "\n\nfile" in out, f"many files, text: {out!r}")
        self.check_many_pictures()

        # On any number of threads the same bytes: several FILEs, good and bad, and a file large enough to be
        # read in slices, with warnings and a bad value near its end.
        rows = "".join(f"{h} {q}\n" for h, q in gaugings) * 8000
        self.write("large.txt", ("a\nb\n0.60 3.93\nd\ne\nH Q\n" + rows + "12,5 3,75\n" + rows).encode())
        self.write("large-bad.txt", (HEADER + rows * 2 + "1 x\n" + rows[:1000]).encode())
        runs = [["large.txt", "warta.txt", "bad.txt", "excel.csv", "nosuch.txt", "large-bad.txt", "--b", "0.3"],
                ["large.txt", "--b", "auto", "--format", "json", "--table", "0.5"],
                ["large.txt", "--b", "0.3", "--format", "csv", "--svg", "one.svg"],
                ["large.txt", "commas.txt", "lost.txt", "--model", "quadratic", "--svg-dir", "threads", "--html",
                 "threads.html"]]
        # Segments chosen, each gauging's uncertainty and gaugings left out, on a file read in slices (b
        # given where a search over b would take minutes under the sanitizers).
        lines, table = bent_station(120000, 5)
        self.write("bends.txt", (HEADER + lines).encode())
        self.write("bends.csv", table.encode())
        runs += [["bends.txt", "--segments", "auto", "--b", "0.1", "--format", form, "--table", "0.5"]
                 for form in ("text", "csv", "json")]
        runs += [["bends.csv", "--columns", "H,Q,U", "--b", "0.1", "--format", "csv"],
                 ["bends.csv", "--columns", "H,Q,U", "--uncertainty", "absolute", "--b", "0.1", "--format", "json"],
                 ["bends.txt", "--exclude", "7-1000,5000,119000-120006", "--segments", "2", "--b", "0.1"],
                 ["bends.txt", "--exclude", "9", "--b", "auto", "--format", "json"]]
        for arguments in runs:
            results = []
            for threads in ("1", "2", "16"):
                result = self.plot(*arguments, "--threads", threads)
                pictures = {}
                drawn = os.path.join(self.folder, "threads")
                for name in ["one.svg", "threads.html"] + [os.path.join("threads", n) for n in
                                                            (sorted(os.listdir(drawn)) if os.path.isdir(drawn) else [])]:
                    path = os.path.join(self.folder, name)
                    if os.path.exists(path):
                        with open(path, "rb") as f:
                            pictures[name] = f.read()
                        os.remove(path)
                results.append((result, pictures))
            expect(all(r == results[0] for r in results), f"{arguments}: differ with the count of threads")


def bent_station(n, seed):
    """n gaugings, stages to the centimetre, about Q = 4 (H - 0.2)^1.6 that turns to exponent 2.4 above
    H = 1.6 (continuous there), with 3 % noise, and each one's uncertainty in percent: the observation
    file's data lines, and the rows of a table H,Q,U."""
    state = seed
    lines, rows = [], []
    for i in range(n):
        state = (state * 6364136223846793005 + 1442695040888963407) % 2 ** 64
        h = round(0.5 + 2.5 * (i * 7919 % n) / n, 2)
        q = 4 * (h - 0.2) ** 1.6 if h <= 1.6 else 4 * 1.4 ** 1.6 * ((h - 0.2) / 1.4) ** 2.4
        q *= 1 + 0.03 * ((state >> 11) / 2 ** 53 - 0.5)
        u = 3 + i % 5
        lines.append(f"{h:.2f} {q:.4f}\n")
        rows.append(f"{h:.2f},{q:.4f},{u}\r\n")
    return "".join(lines), "H,Q,U\r\n" + "".join(rows)


def first_difference(a, b):
    if isinstance(a, int):
        return f"{a} on Linux, {b} on Windows"
    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
    return f"at byte {at}: {a[max(0, at - 40):at + 40]!r} on Linux, {b[max(0, at - 40):at + 40]!r} on Windows"


def read_png(path):
    """Width, height and the pixels as (r, g, b) tuples of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    offset, chunks, idat = 8, {}, b""
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG form"
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    position = 0
    for _ in range(height):
        kind = raw[position]
        line = bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        for i in range(0, stride, channels):
            alpha = line[i + 3] if channels == 4 else 255
            # Composited on white, as a viewer shows it.
            pixels.append(tuple((line[i + k] * alpha + 255 * (255 - alpha)) // 255 for k in range(3)))
        previous = line
    return width, height, pixels


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check",
                        choices=["dialogue", "formats", "svg", "report", "errors", "inputs", "layouts", "platforms",
                                 "rating"])
    for name in ("plot", "qhfit", "render", "examples", "xmllint", "rsvg_convert", "chromium", "windows", "wine",
                 "wine_prefix", "wine_arch", "schemas"):
        parser.add_argument("--" + name.replace("_", "-"), dest=name)
    options = parser.parse_args()
    return run_check("qhfit-plot-check-", lambda folder: getattr(Checks(options, folder), "check_" + options.check)())


if __name__ == "__main__":
    sys.exit(main())
