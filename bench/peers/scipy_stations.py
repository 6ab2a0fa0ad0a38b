# The per-station search as a Python user writes it: for each file,
# numpy.loadtxt, then b by scipy's bounded minimize_scalar of the log-space
# residual sum of squares, over the same reach below the smallest stage as
# qhfit-plot's --b auto (t = smallest stage - b from 1e-8 to 1e8 times the
# stage range, searched in log t), then a and m by the closed-form sums.
#
#   scipy_stations.py FILE...
import sys

import numpy as np
from scipy.optimize import minimize_scalar


def rss(log_t, x, y):
    v = np.log1p(x / np.exp(log_t))
    v = v - v.mean()
    slope = (v * y).sum() / (v * v).sum()
    r = y - slope * v
    return (r * r).sum()


for name in sys.argv[1:]:
    d = np.loadtxt(name, skiprows=6)
    h, q = d[:, 0], d[:, 1]
    smallest = h.min()
    reach = np.log(h.max() - smallest)
    x = h - smallest
    y = np.log(q)
    y = y - y.mean()
    best = minimize_scalar(rss, bounds=(reach + np.log(1e-8), reach + np.log(1e8)), args=(x, y), method="bounded")
    b = smallest - np.exp(best.x)
    lx, ly = np.log(h - b), np.log(q)
    n, sx, sy, sxx, sxy = len(lx), lx.sum(), ly.sum(), (lx * lx).sum(), (lx * ly).sum()
    det = n * sxx - sx * sx
    c, m = (sy * sxx - sx * sxy) / det, (n * sxy - sx * sy) / det
    print(f"{name},{b:.10f},{np.exp(c):.10f},{m:.10f}")
