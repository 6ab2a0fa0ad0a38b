#!/usr/bin/python3
"""The estimates of qhfit-plot recomputed independently with numpy and scipy:
b by scipy.optimize.minimize_scalar on the log-space sum of squares (above
the highest stage with no flow, where there is one), its profile interval by
scipy.optimize.brentq, the covariances by numpy.linalg,
the t quantiles by scipy.stats.t, the fit weighted by each gauging's
uncertainty by scipy.optimize.curve_fit with sigma, the error that changes
with stage by scipy.optimize.minimize on its whole likelihood. Every figure must agree to 1e-6 relative;
gaugings made from a known a, b, m with small multiplicative noise must give
intervals that hold the true values.

  check_analysis.py --plot build/qhfit-plot --examples examples"""

import argparse
import math
import os
import shutil
import sys

import numpy as np
from scipy import optimize, stats

from check_support import HEADER, expect, parse_json, plot_json, run, run_check

TOLERANCE = 1e-6
CHI2 = stats.chi2.ppf(0.95, 1)

def close(what, ours, theirs, scale=None):
    scale = abs(theirs) if scale is None else scale
    ok = ours is not None and abs(ours - theirs) <= TOLERANCE * max(scale, 1e-300)
    expect(ok, f"{what}: qhfit-plot {ours!r}, scipy {theirs!r}")


def log_rss(h, y, b):
    x = np.log(h - b)
    design = np.column_stack([np.ones_like(x), x])
    coefficients, *_ = np.linalg.lstsq(design, y, rcond=None)
    residuals = y - design @ coefficients
    return float(residuals @ residuals), coefficients


def estimate_b(h, y, at_least=None):
    """b^ by minimize_scalar over u = ln(smallest stage - b), bracketed by a
    scan; b >= at_least where given. None when the minimum is at that bound."""
    smallest, spread = h.min(), h.max() - h.min()
    top = math.log(spread * 1e8) if at_least is None else math.log(smallest - at_least)
    grid = np.linspace(math.log(spread * 1e-8), top, 161)
    values = [log_rss(h, y, smallest - math.exp(u))[0] for u in grid]
    k = int(np.argmin(values))
    assert 0 < k and (at_least is not None or k < len(grid) - 1), "no interior minimum"
    result = optimize.minimize_scalar(lambda u: log_rss(h, y, smallest - math.exp(u))[0],
                                      bounds=(grid[k - 1], grid[min(k + 1, len(grid) - 1)]), method="bounded",
                                      options={"xatol": 1e-13})
    if at_least is not None and top - result.x < 1e-6:
        return None
    return smallest - math.exp(result.x)


def weighted_reference(h, q, s, b):
    """The fit at b with variances s^2 + sigma_r^2 in ln Q: sigma_r by
    minimize_scalar on -2 ln L, a and m with their covariance by curve_fit
    with sigma and absolute_sigma at each sigma_r."""
    x, y = np.log(h - b), np.log(q)

    def fit(sigma_r):
        sd = np.sqrt(s * s + sigma_r * sigma_r)
        p, cov = optimize.curve_fit(lambda x, alpha, m: alpha + m * x, x, y, p0=(0.0, 1.0), sigma=sd,
                                    absolute_sigma=True)
        r = y - p[0] - p[1] * x
        return float(np.sum(np.log(sd * sd)) + np.sum(r * r / (sd * sd))), p, cov

    top = float(np.std(y))
    grid = np.linspace(0.0, top, 301)
    k = int(np.argmin([fit(g)[0] for g in grid]))
    result = optimize.minimize_scalar(lambda g: fit(g)[0], bounds=(grid[max(k - 1, 0)], grid[min(k + 1, 300)]),
                                      method="bounded", options={"xatol": 1e-14})
    sigma_r = result.x if result.fun < fit(grid[k])[0] else grid[k]
    cost, p, cov = fit(sigma_r)
    return {"sigma_r": sigma_r, "cost": cost, "ln_a": p[0], "m": p[1], "se": np.sqrt(np.diag(cov))}


def flowing(h, q):
    """The gaugings of the power model's fit, Q > 0, and the highest stage with Q = 0."""
    dry = h[q == 0]
    return h[q > 0], q[q > 0], (float(dry.max()) if dry.size else None)


def n_log_ratio(h, y, b, rss_hat):
    return len(h) * math.log(log_rss(h, y, b)[0] / rss_hat)


def profile_bound(h, y, b_hat, rss_hat, towards):
    """Where n ln(RSS(b) / RSS^) reaches the chi-squared bound, towards the given b."""
    n = len(h)
    criterion = lambda b: n * math.log(log_rss(h, y, b)[0] / rss_hat) - CHI2
    return optimize.brentq(criterion, b_hat, towards, xtol=1e-14, rtol=1e-14)


def power_reference(h, q, b, estimated):
    """ln a, m (and b) with standard errors, sigma, t, and the covariance."""
    y = np.log(q)
    rss, (ln_a, m) = log_rss(h, y, b)
    columns = [np.ones_like(h), np.log(h - b)]
    if estimated:
        columns.append(-m / (h - b))
    jacobian = np.column_stack(columns)
    dof = len(h) - jacobian.shape[1]
    sigma2 = rss / dof
    inverse = np.linalg.inv(jacobian.T @ jacobian)
    se = np.sqrt(sigma2 * np.diag(inverse))
    return {"ln_a": ln_a, "m": m, "se": se, "sigma": math.sqrt(sigma2), "dof": dof,
            "t": stats.t.ppf(0.975, dof), "inverse": inverse, "rss": rss}


def power_band(ref, b, h, estimated):
    g = [1.0, math.log(h - b)] + ([-ref["m"] / (h - b)] if estimated else [])
    g = np.array(g)
    half = ref["t"] * ref["sigma"] * math.sqrt(1.0 + g @ ref["inverse"] @ g)
    centre = ref["ln_a"] + ref["m"] * math.log(h - b)
    return math.exp(centre - half), math.exp(centre + half)


def quadratic_reference(h, q):
    """OLS on the standardised stage, carried back to a0, a1, a2 with its covariance."""
    c, s = h.mean(), h.std()
    z = (h - c) / s
    design = np.column_stack([np.ones_like(z), z, z * z])
    beta, *_ = np.linalg.lstsq(design, q, rcond=None)
    residuals = q - design @ beta
    dof = len(h) - 3
    sigma2 = float(residuals @ residuals) / dof
    inverse = np.linalg.inv(design.T @ design)
    # a = T beta for Q = a0 + a1 H + a2 H^2.
    T = np.array([[1.0, -c / s, c * c / (s * s)], [0.0, 1.0 / s, -2.0 * c / (s * s)], [0.0, 0.0, 1.0 / (s * s)]])
    covariance = sigma2 * T @ inverse @ T.T
    return {"a": T @ beta, "se": np.sqrt(np.diag(covariance)), "sigma": math.sqrt(sigma2), "dof": dof,
            "t": stats.t.ppf(0.975, dof), "inverse": inverse, "c": c, "s": s, "beta": beta}


def quadratic_band(ref, h):
    z = (h - ref["c"]) / ref["s"]
    g = np.array([1.0, z, z * z])
    half = ref["t"] * ref["sigma"] * math.sqrt(1.0 + g @ ref["inverse"] @ g)
    centre = float(g @ ref["beta"])
    return centre - half, centre + half


def hinge_fit(h, y, b, breaks):
    """ln Q = c + m1 X + sum d_j max(0, X - ln(x_j - b)), X = ln(H - b), by
    lstsq at b and the breakpoints: the RSS and (c, m1, d_1, ...)."""
    x = np.log(h - b)
    columns = [np.ones_like(x), x] + [np.maximum(0.0, x - math.log(xj - b)) for xj in breaks]
    design = np.column_stack(columns)
    coefficients, *_ = np.linalg.lstsq(design, y, rcond=None)
    residuals = y - design @ coefficients
    return float(residuals @ residuals), coefficients


def segmented_reference(h, y, b, breaks):
    """Each segment's ln a and m and their standard errors, b's, from the
    Jacobian of (c, m1, d..., b, x...) at the fit."""
    rss, (c, m1, *d) = hinge_fit(h, y, b, breaks)
    n, k = len(h), 2 + 2 * len(breaks) + 1

    def jacobian_of(stages):
        x = np.log(stages - b)
        above = [stages > xj for xj in breaks]
        columns = [np.ones_like(x), x] + [np.maximum(0.0, x - math.log(xj - b)) for xj in breaks]
        slope = m1 + sum(dj * a for dj, a in zip(d, above))
        columns.append(-slope / (stages - b) + sum(dj * a / (xj - b) for dj, a, xj in zip(d, above, breaks)))
        columns += [-dj * a / (xj - b) for dj, a, xj in zip(d, above, breaks)]
        return np.column_stack(columns)

    jacobian = jacobian_of(h)
    sigma2 = rss / (n - k)
    inverse = np.linalg.inv(jacobian.T @ jacobian)
    covariance = sigma2 * inverse
    t = stats.t.ppf(0.975, n - k)

    def band(stage):
        row = jacobian_of(np.array([stage]))[0]
        fitted = math.exp(float(row[:2 + len(breaks)] @ np.array([c, m1, *d])))
        half = t * math.sqrt(sigma2 * (1 + row @ inverse @ row))
        return fitted, fitted * math.exp(-half), fitted * math.exp(half)

    segments = []
    for i in range(len(breaks) + 1):
        g_m = np.zeros(k)
        g_a = np.zeros(k)
        g_m[1] = 1.0
        g_a[0] = 1.0
        ln_a, m = c, m1
        for j in range(i):
            ln_a -= d[j] * math.log(breaks[j] - b)
            m += d[j]
            g_m[2 + j] = 1.0
            g_a[2 + j] = -math.log(breaks[j] - b)
            g_a[2 + len(breaks)] += d[j] / (breaks[j] - b)
            g_a[3 + len(breaks) + j] = -d[j] / (breaks[j] - b)
        segments.append({"ln_a": ln_a, "m": m, "se_ln_a": math.sqrt(g_a @ covariance @ g_a),
                         "se_m": math.sqrt(g_m @ covariance @ g_m)})
    return {"rss": rss, "sigma": math.sqrt(sigma2), "dof": n - k, "segments": segments,
            "se_b": math.sqrt(covariance[2 + len(breaks), 2 + len(breaks)]), "band": band}


def stage_minus_log_likelihood(theta, h, y, centre, b):
    """-ln L of ln Q = alpha + m ln(H - b) + e, sd exp(eta0 + eta1 (H - Hc)),
    theta = (alpha, m, eta0, eta1[, ln(H_min - b)]), b None when in theta."""
    alpha, m, eta0, eta1 = theta[:4]
    b = h.min() - math.exp(theta[4]) if b is None else b
    s = eta0 + eta1 * (h - centre)
    r = y - alpha - m * np.log(h - b)
    return float(np.sum(s + 0.5 * r * r * np.exp(-2 * s)) + len(h) / 2 * math.log(2 * math.pi))


def stage_reference(h, q, b, start_b=None):
    """The maximum of the stage error's likelihood from the least squares'
    start, b given, or with start_b, estimated."""
    y = np.log(q)
    centre = h.mean()
    b0 = b if start_b is None else start_b
    m, alpha = np.polyfit(np.log(h - b0), y, 1)
    sigma = math.sqrt(np.mean((y - alpha - m * np.log(h - b0)) ** 2))
    start = [alpha, m, math.log(sigma), 0.0] + ([] if start_b is None else [math.log(h.min() - start_b)])
    cost = lambda theta: stage_minus_log_likelihood(theta, h, y, centre, b if start_b is None else None)
    best = optimize.minimize(cost, start, method="Nelder-Mead",
                             options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 200000, "maxfev": 200000})
    best = optimize.minimize(cost, best.x, method="BFGS", options={"gtol": 1e-10})
    return best


def bic(log_likelihood, parameters, n):
    return parameters * math.log(n) - 2 * log_likelihood


def log_q_likelihood(n, rss):
    return -n / 2 * (math.log(2 * math.pi * rss / n) + 1)


class Check:
    def __init__(self, options, folder):
        self.o = options
        self.folder = folder

    def plot_json(self, name, *arguments):
        return plot_json(self.o.plot, (name, *arguments), self.folder, timeout=120)

    def gaugings(self, name):
        with open(os.path.join(self.folder, name)) as f:
            pairs = [line.split() for line in f.read().splitlines()[6:]]
        return np.array([float(p[0]) for p in pairs]), np.array([float(p[1]) for p in pairs])

    def write(self, name, h, q):
        with open(os.path.join(self.folder, name), "w", newline="\n") as f:
            f.write(HEADER + "".join(f"{a!r} {b!r}\n" for a, b in zip(h, q)))

    def compare_power(self, name, result, h, q, b, estimated):
        h, q, _ = flowing(h, q)
        power = result["power"]
        ref = power_reference(h, q, b, estimated)
        u = power["uncertainty"]
        close(f"{name}: degrees of freedom", u["degrees_of_freedom"], ref["dof"])
        close(f"{name}: t", u["t95"], ref["t"])
        close(f"{name}: sigma", u["sigma"], ref["sigma"])
        close(f"{name}: m", power["m"], ref["m"])
        close(f"{name}: a", power["a"], math.exp(ref["ln_a"]))
        for i, key in enumerate(("ln_a", "m")):
            value = ref[key]
            close(f"{name}: se {key}", u[key]["se"], ref["se"][i])
            close(f"{name}: lower {key}", u[key]["lower"], value - ref["t"] * ref["se"][i], abs(value))
            close(f"{name}: upper {key}", u[key]["upper"], value + ref["t"] * ref["se"][i], abs(value))
        close(f"{name}: lower a", u["a"]["lower"], math.exp(ref["ln_a"] - ref["t"] * ref["se"][0]))
        close(f"{name}: upper a", u["a"]["upper"], math.exp(ref["ln_a"] + ref["t"] * ref["se"][0]))
        if estimated:
            close(f"{name}: se b", power["b_estimate"]["se"], ref["se"][2])
        for row in result.get("table", []):
            if row["h"] > b:
                lower, upper = power_band(ref, b, row["h"], estimated)
                close(f"{name}: band lower at {row['h']}", row["q_power_lower"], lower)
                close(f"{name}: band upper at {row['h']}", row["q_power_upper"], upper)
        return ref

    def check_auto(self, name, true=None):
        all_h, all_q = self.gaugings(name)
        h, q, dry = flowing(all_h, all_q)
        result = self.plot_json(name, "--b", "auto", "--table", "0.25")
        b_hat = estimate_b(h, np.log(q), dry)
        if b_hat is None:
            expect(result["power"]["b"] is None and result["power"]["b_estimate"]["state"] == "at_zero_flow_stage",
                   f"{name}: b^ at the zero-flow stage not said: {result['power']}")
            return None
        power = result["power"]
        estimate = power["b_estimate"]
        expect(estimate["state"] == "estimated", f"{name}: {estimate}")
        scale = max(abs(b_hat), h.max() - h.min())
        close(f"{name}: b", power["b"], b_hat, scale)
        # The search's own tolerance, about 1e-8 of H_min - b in any unit of H.
        offset = h.min() - b_hat
        expect(abs(power["b"] - b_hat) <= 1e-7 * offset,
               f"{name}: b {power['b']!r} off scipy's {b_hat!r} by {abs(power['b'] - b_hat) / offset:.2g} of H_min - b")
        y = np.log(q)
        rss_hat = log_rss(h, y, b_hat)[0]
        # The bounds of the program's own b^: a difference in b^ far below
        # the interval's width moves them by its square.
        if dry is None or n_log_ratio(h, y, dry, rss_hat) >= CHI2:
            lower = profile_bound(h, y, power["b"], rss_hat, power["b"] - 100 * scale if dry is None else dry)
        else:
            lower = dry
            expect(any("interval of b reaches the highest stage with Q = 0" in w for w in result["warnings"]),
                   f"{name}: the interval cut at the zero-flow stage not said: {result['warnings']}")
        upper = profile_bound(h, y, power["b"], rss_hat, h.min() - 1e-12 * scale)
        close(f"{name}: profile lower", estimate["lower"], lower, scale)
        close(f"{name}: profile upper", estimate["upper"], upper, scale)
        ref = self.compare_power(name, result, all_h, all_q, power["b"], True)
        if true:
            a, b, m = true
            u = power["uncertainty"]
            expect(estimate["lower"] < b < estimate["upper"], f"{name}: b = {b} outside {estimate}")
            expect(u["a"]["lower"] < a < u["a"]["upper"], f"{name}: a = {a} outside {u['a']}")
            expect(u["m"]["lower"] < m < u["m"]["upper"], f"{name}: m = {m} outside {u['m']}")
        return ref

    def check_given(self, name, b):
        h, q = self.gaugings(name)
        result = self.plot_json(name, "--b", repr(b), "--table", "0.25")
        self.compare_power(name, result, h, q, b, False)
        ref = quadratic_reference(h, q)
        quadratic = result["quadratic"]
        u = quadratic["uncertainty"]
        close(f"{name}: quadratic sigma", u["sigma"], ref["sigma"])
        for i, key in enumerate(("a0", "a1", "a2")):
            close(f"{name}: {key}", quadratic[key], ref["a"][i], max(abs(ref["a"][i]), ref["se"][i]))
            close(f"{name}: se {key}", u[key]["se"], ref["se"][i])
        for row in result["table"]:
            lower, upper = quadratic_band(ref, row["h"])
            width = upper - lower
            close(f"{name}: quadratic band lower at {row['h']}", row["q_quadratic_lower"], lower, width)
            close(f"{name}: quadratic band upper at {row['h']}", row["q_quadratic_upper"], upper, width)

    def check_weighted(self, random):
        """A table with each gauging's uncertainty in percent (95 % half-
        widths): the weighted fit and its remnant error as scipy finds them,
        with b given and with b estimated."""
        a, b, m, n = 12.0, 0.4, 1.8, 40
        h = np.round(np.sort(random.uniform(0.55, 3.2, n)), 2)
        u = random.choice([4.0, 7.0, 12.0, 20.0], n)
        q = np.round(a * (h - b) ** m * np.exp(random.normal(0.0, 1.0, n) * u / 196.0 + random.normal(0.0, 0.05, n)), 4)
        with open(os.path.join(self.folder, "weighted.csv"), "w", newline="\n") as f:
            f.write("H;Q;U [%]\n" + "".join(f"{x!r};{y!r};{z!r}\n" for x, y, z in zip(h, q, u)))
        s = u / 100.0 / 1.96
        given = self.plot_json("weighted.csv", "--b", repr(b), "--model", "power")["power_weighted"]
        ref = weighted_reference(h, q, s, b)
        expect(given["sigma_remnant"] > 0.02, f"weighted: no remnant error found: {given}")
        close("weighted: sigma_r", given["sigma_remnant"], ref["sigma_r"])
        close("weighted: -2 ln L", given["minus_two_log_likelihood"], ref["cost"])
        close("weighted: a", given["a"], math.exp(ref["ln_a"]))
        close("weighted: m", given["m"], ref["m"])
        close("weighted: se ln a", given["uncertainty"]["ln_a"]["se"], ref["se"][0])
        close("weighted: se m", given["uncertainty"]["m"]["se"], ref["se"][1])
        close("weighted: upper m", given["uncertainty"]["m"]["upper"], ref["m"] + 1.96 * ref["se"][1])
        # b^ on the profile over b of the remnant's profile.
        auto = self.plot_json("weighted.csv", "--b", "auto", "--model", "power")["power_weighted"]
        expect(auto["b_estimated"], f"weighted: b not estimated: {auto}")
        smallest = h.min()
        result = optimize.minimize_scalar(lambda t: weighted_reference(h, q, s, smallest - math.exp(t))["cost"],
                                          bounds=(math.log(smallest - auto["b"]) - 0.5,
                                                  math.log(smallest - auto["b"]) + 0.5),
                                          method="bounded", options={"xatol": 1e-10})
        b_hat = smallest - math.exp(result.x)
        expect(abs(auto["b"] - b_hat) <= 1e-6 * (smallest - b_hat), f"weighted: b {auto['b']!r}, scipy {b_hat!r}")
        ref = weighted_reference(h, q, s, auto["b"])
        close("weighted, b^: sigma_r", auto["sigma_remnant"], ref["sigma_r"])
        close("weighted, b^: m", auto["m"], ref["m"])

    def check_stage_error(self, random):
        """Noise growing with stage: eta, a, m and the criterion as scipy's
        maximum of the same likelihood finds them, b given and estimated;
        constant noise: eta1's interval holds 0."""
        a, b, m, n = 12.0, 0.4, 1.8, 60
        h = np.round(np.sort(random.uniform(0.55, 3.2, n)), 2)
        sd = np.exp(-4.0 + 0.9 * (h - h.mean()))
        q = np.round(a * (h - b) ** m * np.exp(random.normal(0.0, 1.0, n) * sd), 6)
        self.write("stage_noise.txt", h, q)
        for arguments, start_b, parameters in ((("--b", repr(b)), None, 4), (("--b", "auto"), b, 5)):
            result = self.plot_json("stage_noise.txt", *arguments, "--error", "stage", "--segments", "auto")
            ours = result["power_stage_error"]
            ref = stage_reference(h, q, b, start_b)
            alpha, m_hat, eta0, eta1 = ref.x[:4]
            what = f"stage error {' '.join(arguments)}"
            if start_b is not None:
                close(f"{what}: b", ours["b"], h.min() - math.exp(ref.x[4]))
            close(f"{what}: eta0", ours["eta0"], eta0)
            close(f"{what}: eta1", ours["eta1"], eta1)
            close(f"{what}: a", ours["a"], math.exp(alpha))
            close(f"{what}: m", ours["m"], m_hat)
            close(f"{what}: log-likelihood", ours["log_likelihood"], -ref.fun)
            stage = [c for c in result["candidates"] if c["model"] == "power, stage error"]
            expect(len(stage) == 1 and stage[0]["parameters"] == parameters, f"{what}: candidates {stage}")
            close(f"{what}: BIC", stage[0]["bic"], bic(-ref.fun, parameters, n))
            expect(ours["uncertainty"]["eta1"]["lower"] > 0, f"{what}: eta1's interval holds 0: {ours}")
        flat = self.plot_json("known_low.txt", "--b", "0.4", "--error", "stage")["power_stage_error"]
        interval = flat["uncertainty"]["eta1"]
        expect(interval["lower"] < 0 < interval["upper"], f"constant noise: eta1's interval {interval} misses 0")

    def check_periods(self, random):
        """An archive whose a shifts on a known day: --periods auto cuts
        there (between the neighbouring gaugings), and each period's a, m
        (b given) and b^ (b estimated) are those of its gaugings alone."""
        a, b, m, n, shift = 5.0, 0.3, 1.7, 90, 55
        days = np.arange(n) * 20
        h = np.round(random.uniform(0.5, 3.0, n), 3)
        q = np.round(np.where(np.arange(n) < shift, a, 1.25 * a) * (h - b) ** m * np.exp(random.normal(0.0, 0.02, n)), 5)
        dates = [str(np.datetime64("1991-03-01") + int(d)) for d in days]
        with open(os.path.join(self.folder, "periods.csv"), "w", newline="\n") as f:
            f.write("Date;H;Q\n" + "".join(f"{d};{x!r};{y!r}\n" for d, x, y in zip(dates, h, q)))
        for given in (True, False):
            arguments = ["periods.csv", "--periods", "auto", "--model", "power", "--format", "json",
                         *(["--b", repr(b)] if given else ["--b", "auto"])]
            status, out, err = run([self.o.plot, *arguments], cwd=self.folder, timeout=120)
            expect(status == 0, f"{arguments}: status {status}: {err}")
            results = [parse_json(line) for line in out.splitlines()]
            expect(len(results) == 2, f"periods, b given {given}: {len(results)} periods, not 2")
            if len(results) != 2:
                continue
            expect(results[1]["periods"][0]["from"] == dates[shift],
                   f"periods: the shift found on {results[1]['periods'][0]['from']}, not {dates[shift]}")
            for result in results:
                period = result["periods"][0]
                inside = [(period["from"] is None or d >= period["from"]) and (period["to"] is None or d <= period["to"])
                          for d in dates]
                ph, pq = h[np.array(inside)], q[np.array(inside)]
                name = f"period {period['period']} (b given {given})"
                b_used = b
                if not given:
                    b_used = estimate_b(ph, np.log(pq))
                    offset = ph.min() - b_used
                    expect(abs(result["power"]["b"] - b_used) <= 1e-7 * offset,
                           f"{name}: b {result['power']['b']!r}, scipy {b_used!r}")
                    b_used = result["power"]["b"]
                _, (ln_a, slope) = log_rss(ph, np.log(pq), b_used)
                close(f"{name}: a", result["power"]["a"], math.exp(ln_a))
                close(f"{name}: m", result["power"]["m"], slope)

    def run(self):
        self.check_periods(np.random.RandomState(20261231))
        self.check_weighted(np.random.RandomState(20251230))
        shutil.copy(os.path.join(self.o.examples, "warta.txt"), self.folder)
        self.check_auto("warta.txt")
        self.check_given("warta.txt", 0.3)
        random = np.random.RandomState(20241218)
        # Known a, b, m, with 2 % multiplicative noise: low, negative and
        # hundreds of metres above the datum.
        for name, a, b, m, low, high, n in [("known_low.txt", 12.0, 0.4, 1.8, 0.55, 3.2, 40),
                                            ("known_negative.txt", 3.0, -0.75, 2.3, 0.1, 2.5, 25),
                                            ("known_high.txt", 40.0, 396.5, 1.6, 396.62, 399.4, 60)]:
            h = np.round(np.sort(random.uniform(low, high, n)), 2)
            q = np.round(a * (h - b) ** m * np.exp(random.normal(0.0, 0.02, n)), 4)
            self.write(name, h, q)
            self.check_auto(name, (a, b, m))
            self.check_given(name, b)
        self.check_dry(random)
        self.check_segments(random)
        self.check_stage_error(np.random.RandomState(20261231))
        # The sample in micrometres of kilometres and in kilometres of metres:
        # the same b^ in its unit.
        h, q = self.gaugings("warta.txt")
        for name, factor in (("warta_small.txt", 1e-9), ("warta_large.txt", 1e4)):
            self.write(name, h * factor, q)
            self.check_auto(name)

    def check_dry(self, random):
        """Zero flows below b and a negative discharge: the power model is
        fitted to the rest, b^ searched above the highest zero flow, the
        quadratic fitted to all."""
        a, b, m, n = 12.0, 0.4, 1.8, 40
        h = np.round(np.sort(random.uniform(0.55, 3.2, n)), 2)
        q = np.round(a * (h - b) ** m * np.exp(random.normal(0.0, 0.02, n)), 4)
        free = estimate_b(h, np.log(q))
        y = np.log(q)
        rss_free = log_rss(h, y, free)[0]
        lower_free = profile_bound(h, y, free, rss_free, free - 10.0)
        # The zero flow below the interval, inside it, and above b^; a
        # negative discharge well up the range each time.
        for label, stage in (("far", lower_free - 0.05), ("inside", (lower_free + free) / 2),
                             ("above", (free + h.min()) / 2)):
            name = f"dry_{label}.txt"
            dry_h = np.concatenate([[0.2, round(stage, 6)], h, [1.5]])
            dry_q = np.concatenate([[0.0, 0.0], q, [-0.3]])
            order = np.argsort(dry_h, kind="stable")
            self.write(name, dry_h[order], dry_q[order])
            result = self.plot_json(name, "--b", "auto", "--model", "power")
            expect(any("3 gaugings with Q <= 0 (2 zero, 1 negative) left out" in w for w in result["warnings"]),
                   f"{name}: the gaugings left out not counted: {result['warnings']}")
            expect(any(f"b searched at or above H = {round(stage, 6)!r}" in w for w in result["warnings"]),
                   f"{name}: the search's bound not said: {result['warnings']}")
            self.check_auto(name)
            self.check_given(name, 0.3)
            given = self.plot_json(name, "--b", "0.3", "--model", "power")
            expect(any("b = 0.3 is below H = " in w for w in given["warnings"]),
                   f"{name}: a b below the zero flow not warned of: {given['warnings']}")


    def check_segments(self, random):
        """Two controls, known: the fit at qhfit-plot's b and breakpoint is
        the least squares there, no nearby b and breakpoint fit better, the
        bound of the breakpoint's profile interval is where the criterion
        crosses, the true values lie inside the intervals; every candidate's
        BIC and --segments auto's choice, here and on one control."""
        name = "two_controls.txt"
        a1, b, m1, x, m2, n = 2.0, 0.1, 1.6, 1.2, 2.8, 60
        h = np.round(np.sort(random.uniform(0.25, 3.0, n)), 3)
        a = np.where(h <= x, a1, a1 * (x - b) ** (m1 - m2))
        q = np.round(a * (h - b) ** np.where(h <= x, m1, m2) * np.exp(random.normal(0.0, 0.01, n)), 5)
        self.write(name, h, q)
        y = np.log(q)
        result = self.plot_json(name, "--segments", "2", "--table", "0.25")
        s = result["segments"]
        b_hat, x_hat = s["b"], s["breakpoints"][0]["h"]
        ref = segmented_reference(h, y, b_hat, [x_hat])
        close(f"{name}: segmented log rss", s["log_rss"], ref["rss"])
        close(f"{name}: segmented sigma", s["sigma"], ref["sigma"])
        close(f"{name}: segmented degrees of freedom", s["degrees_of_freedom"], ref["dof"])
        close(f"{name}: se b", s["b_se"], ref["se_b"])
        for i, (ours, theirs) in enumerate(zip(s["segment"], ref["segments"])):
            close(f"{name}: segment {i + 1} m", ours["m"], theirs["m"])
            close(f"{name}: segment {i + 1} a", ours["a"], math.exp(theirs["ln_a"]))
            close(f"{name}: segment {i + 1} se m", ours["m_se"], theirs["se_m"])
            close(f"{name}: segment {i + 1} se a", ours["a_se"], math.exp(theirs["ln_a"]) * theirs["se_ln_a"])
        for row in result["table"]:
            fitted, lower, upper = ref["band"](row["h"])
            close(f"{name}: segmented Q at {row['h']}", row["q_segmented"], fitted)
            close(f"{name}: segmented band lower at {row['h']}", row["q_segmented_lower"], lower)
            close(f"{name}: segmented band upper at {row['h']}", row["q_segmented_upper"], upper)
        better = optimize.minimize(lambda v: hinge_fit(h, y, v[0], [v[1]])[0], [b_hat, x_hat], method="Nelder-Mead",
                                   options={"xatol": 1e-12, "fatol": 1e-16, "maxiter": 4000})
        expect(ref["rss"] <= better.fun * (1 + TOLERANCE),
               f"{name}: scipy finds RSS {better.fun!r} at {better.x}, below qhfit-plot's {ref['rss']!r}")

        def profile(at):
            # Every other parameter at its best with the breakpoint held: b
            # within the decade of h_min - b^ that the program searches.
            t_hat = h.min() - b_hat
            found = optimize.minimize_scalar(lambda u: hinge_fit(h, y, h.min() - math.exp(u), [at])[0],
                                             bounds=(math.log(t_hat / 10), math.log(t_hat * 10)), method="bounded",
                                             options={"xatol": 1e-13})
            return n * math.log(found.fun / ref["rss"]) - CHI2

        breakpoint = s["breakpoints"][0]
        for side in ("lower", "upper"):
            if breakpoint[f"{side}_open"]:
                continue
            width = breakpoint["upper"] - breakpoint["lower"]
            far = breakpoint[side] + (0.1 if side == "upper" else -0.1) * width
            theirs = optimize.brentq(profile, x_hat, far, xtol=1e-12)
            close(f"{name}: breakpoint {side}", breakpoint[side], theirs, width)
        for what, value, low, high in (("breakpoint", x, breakpoint["lower"], breakpoint["upper"]),
                                       ("b", b, s["b_lower"], s["b_upper"]),
                                       ("m1", m1, s["segment"][0]["m_lower"], s["segment"][0]["m_upper"]),
                                       ("m2", m2, s["segment"][1]["m_lower"], s["segment"][1]["m_upper"])):
            expect(low < value < high, f"{name}: the true {what} {value} outside {low} to {high}")

        chosen = self.plot_json(name, "--segments", "auto")
        candidates = {c["model"]: c for c in chosen["candidates"]}
        expect([c["model"] for c in chosen["candidates"] if c["chosen"]] == ["2 segments"],
               f"{name}: --segments auto chose {chosen['candidates']}")
        one = estimate_b(h, y)
        close(f"{name}: BIC of 1 segment", candidates["1 segment"]["bic"],
              bic(log_q_likelihood(n, log_rss(h, y, one)[0]), 4, n))
        close(f"{name}: BIC of 2 segments", candidates["2 segments"]["bic"],
              bic(log_q_likelihood(n, ref["rss"]), 6, n))
        fit = np.polynomial.polynomial.polyfit(h, q, 2)
        rss_q = float(np.sum((q - np.polynomial.polynomial.polyval(h, fit)) ** 2))
        close(f"{name}: BIC of the quadratic", candidates["quadratic"]["bic"],
              bic(log_q_likelihood(n, rss_q) + float(np.sum(y)), 4, n))
        for arguments in ((), ("--format", "csv"), ("--format", "json", "--model", "both"), ("--b", "0", "--table", "0.5")):
            plain = run([self.o.plot, name, *arguments], cwd=self.folder)
            expect(plain == run([self.o.plot, name, *arguments, "--segments", "1"], cwd=self.folder),
                   f"{name}: --segments 1 changes the output of {arguments}")
        single = self.plot_json("known_low.txt", "--segments", "auto")
        expect([c["model"] for c in single["candidates"] if c["chosen"]] == ["1 segment"],
               f"known_low.txt: --segments auto chose {single['candidates']}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plot", required=True)
    parser.add_argument("--examples", required=True)
    options = parser.parse_args()
    return run_check("qhfit-plot-analysis-", lambda folder: Check(options, folder).run())


if __name__ == "__main__":
    sys.exit(main())
