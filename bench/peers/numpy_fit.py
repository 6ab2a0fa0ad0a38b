# The fits as a Python user writes them: numpy.loadtxt for the file, then
# either the closed-form sums of the normal equations (the quickest route)
# or numpy.polyfit (the usual one).
#
#   numpy_fit.py FILE quadratic|power sums|polyfit [B]
import sys

import numpy as np

name, form, route = sys.argv[1:4]
b = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
d = np.loadtxt(name, skiprows=6)
h, q = d[:, 0], d[:, 1]
if form == "power":
    h, q = np.log(h - b), np.log(q)
    if route == "polyfit":
        m, c = np.polyfit(h, q, 1)
    else:
        n, sx, sy, sxx, sxy = len(h), h.sum(), q.sum(), (h * h).sum(), (h * q).sum()
        det = n * sxx - sx * sx
        c, m = (sy * sxx - sx * sxy) / det, (n * sxy - sx * sy) / det
    print(f"a= {np.exp(c):.10f}\nm= {m:.10f}")
else:
    if route == "polyfit":
        a2, a1, a0 = np.polyfit(h, q, 2)
    else:
        h2 = h * h
        s = [len(h), h.sum(), h2.sum(), (h2 * h).sum(), (h2 * h2).sum()]
        normal = np.array([[s[0], s[1], s[2]], [s[1], s[2], s[3]], [s[2], s[3], s[4]]])
        a0, a1, a2 = np.linalg.solve(normal, [q.sum(), (h * q).sum(), (h2 * q).sum()])
    print(f"a0= {a0:.10f}\na1= {a1:.10f}\na2= {a2:.10f}")
