"""What the checks of qhfit-plot share: the header of an observation file, the
failures a check gathers, a run of a program, qhfit-plot's JSON, and a check
played in a temporary folder of its own."""

import json
import shutil
import subprocess
import tempfile

HEADER = "naglowek\n" * 5 + "H [m] Q [m3/s]\n"

failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def run(command, stdin=b"", cwd=None, timeout=60):
    """Status, standard output and standard error (as UTF-8) of a run."""
    result = subprocess.run(command, input=stdin, capture_output=True, cwd=cwd, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def no_constants(name):
    raise ValueError("not JSON: " + name)


def parse_json(text):
    """Strict JSON: NaN and Infinity, which Python would take, are refused."""
    return json.loads(text, parse_constant=no_constants)


def plot_json(plot, arguments, cwd, timeout=60):
    """What qhfit-plot prints with --format json after `arguments`; a status
    other than 0 is a failure."""
    status, out, err = run([plot, *arguments, "--format", "json"], cwd=cwd, timeout=timeout)
    expect(status == 0, f"{arguments}: status {status}: {err}")
    return parse_json(out)


def run_check(prefix, check):
    """check(folder) in a temporary folder, removed afterwards; each failure
    printed; the exit status: 1 after any failure, else 0."""
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        check(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0
