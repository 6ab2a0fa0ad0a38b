"""Gaugings of made-up stations written as an observation file and in the
five layouts of tables that gauging archives and spreadsheets export, each
with the same values as text, so that every layout must give the
observation file's bits."""

import datetime
import random

# Station names in the languages of the layouts that carry a title.
POLISH_NAMES = ["Głogów", "Łódź Śródmieście", "Kłodzko", "Żagań", "Gorzów Wielkopolski", "Nowy Sącz", "Ścinawa",
                "Brzeg Dolny"]
NORDIC_NAMES = ["Vänersborg", "Ångermanälven vid Sollefteå", "Þjórsá við Sandafell", "Jökulsá á Fjöllum",
                "Dalälven Älvkarleby", "Torne älv", "Ölfusá við Selfoss", "Göta älv"]

# name -> (column of H, its name, column of Q, its name, encoding of the texts, date column)
EXPECTED = {
    "date_w_q.csv": (2, "W", 3, "Q", "UTF-8", 1),
    "archive.csv": (5, "W", 6, "Q", "UTF-8", 4),
    "numbered.csv": (3, "Stage [m]", 4, "Discharge [m3/s]", "UTF-8", 2),
    "polish.csv": (2, "Stan wody [m]", 3, "Przepływ [m3/s]", "Windows-1250", 1),
    "swedish.txt": (2, "Vattenstånd (m)", 3, "Vattenföring (m3/s)", "Windows-1252", 1),
}


def station(k):
    """Gaugings of station k (0 to 7): stages, discharges as their texts, dates."""
    rng = random.Random(1000 + k)
    b = rng.uniform(0.1, 0.5)
    a = rng.uniform(5, 50)
    m = rng.uniform(1.3, 2.2)
    count = rng.randint(12, 30)
    stages = sorted({round(rng.uniform(b + 0.2, b + 3.0), 2) for _ in range(count)})
    day = datetime.date(1975 + 5 * k, 1, 1)
    rows = []
    for h in stages:
        day += datetime.timedelta(days=rng.randint(3, 400))
        q = a * (h - b) ** m * (1 + rng.uniform(-0.03, 0.03))
        rows.append((f"{h:.2f}", f"{q:.3f}", day))
    return rows


def lowest_stage(rows):
    return min(float(h) for h, _, _ in rows)


def observation_file(k, rows):
    header = f"Station {k}\n" + "naglowek\n" * 4 + "H [m] Q [m3/s]\n"
    return (header + "".join(f"{h} {q}\n" for h, q, _ in rows)).encode("ascii")


def layouts(k, rows):
    """name -> bytes of the five layouts of station k."""
    comma = lambda text: text.replace(".", ",")
    files = {
        "date_w_q.csv": "date,W,Q\n" + "".join(f"{d.isoformat()},{h},{q}\n" for h, q, d in rows),
        "archive.csv": '"meas_nu","station_number","station_name","date","W","Q","country"\n' + "".join(
            f'{i + 1},{2000 + k},"River {k}, gauge {k}",{d.isoformat()},{h},{q},"PL"\n'
            for i, (h, q, d) in enumerate(rows)),
        "numbered.csv": "\ufeffNr,Date,Stage [m],Discharge [m3/s],Method\r\n" + "".join(
            f"{i + 1},{d.isoformat()},{h},{q},current meter\r\n" for i, (h, q, d) in enumerate(rows)),
    }
    data = {name: text.encode("utf-8") for name, text in files.items()}
    data["polish.csv"] = (f"{POLISH_NAMES[k]};;;\nData;Stan wody [m];Przepływ [m3/s];Uwagi\n" + "".join(
        f"{d.strftime('%d.%m.%Y')};{comma(h)};{comma(q)};pomiar młynkiem\n" for h, q, d in rows)).encode("cp1250")
    data["swedish.txt"] = (f"{NORDIC_NAMES[k]}\nDatum\tVattenstånd (m)\tVattenföring (m3/s)\n" + "".join(
        f"{d.isoformat()}\t{comma(h)}\t{comma(q)}\n" for h, q, d in rows)).encode("cp1252")
    return data


def title(k, name):
    return {"polish.csv": POLISH_NAMES[k], "swedish.txt": NORDIC_NAMES[k]}.get(name, "")
