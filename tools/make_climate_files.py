#!/usr/bin/env python3
"""Writes the four regional climate files of the infiltration model.

    python3 tools/make_climate_files.py [OUTPUT_DIRECTORY]   (default: data/climate)

Each file is one synthetic year in the climate-file layout: a sunshine record (12F5.1),
31 temperature records (2X,12F6.2) and rainfall records (I2,1X,I2,1X,24(F3.0),2X) in
tenths of a millimetre per hour, closed by a record whose month is 99.

The years are illustrative, not measured: they are drawn from the assumptions below with
a fixed seed per region, so the files are the same on every run of the script.

  temperature  a seasonal cosine (coldest on 20 January) around the annual mean, plus a
               day-to-day anomaly that persists from one day to the next (AR(1)), with a
               larger spread in winter than in summer.
  rainfall     for each month a number of rain days placed at random in the month, each
               day's depth drawn from an exponential distribution around the month's mean
               (monthly total / rain days), the month's depths then scaled to add up to
               its total; a rain day is either a short afternoon thunderstorm (1 to 3
               hours, intense) or a long frontal rain (4 to 14 hours, gentle), with a
               thunderstorm share per month.
  sunshine     mean daily hours of bright sunshine per month.

The model rescales every file's rainfall to the deck's annual precipitation, so only the
timing and the shape of the storms carry over into a run; the totals below make the
files look like their climates when they are read.
"""

import math
import os
import sys

DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

REGIONS = {
    # A warm, humid coastal plain: mild winters, hot wet summers with thunderstorms.
    "INFIL.HS": dict(
        seed=1101,
        sunshine=[5.2, 6.0, 7.0, 8.2, 8.8, 9.2, 8.8, 8.5, 7.8, 7.6, 6.2, 5.0],
        mean_temperature=19.5, amplitude=8.5, winter_spread=2.8, summer_spread=1.2,
        persistence=0.7,
        monthly_mm=[120, 115, 125, 95, 110, 135, 165, 150, 120, 85, 100, 115],
        rain_days=[9, 8, 9, 7, 8, 10, 13, 12, 9, 6, 7, 9],
        thunderstorm_share=[0.15, 0.15, 0.25, 0.35, 0.5, 0.75, 0.85, 0.85, 0.6, 0.3, 0.2, 0.15],
    ),
    # A humid continental north: winters freeze for weeks so that snow builds up, thaws
    # melt it, and the spring warmth melts the rest; summer showers.
    "INFIL.HN": dict(
        seed=2202,
        sunshine=[2.4, 3.5, 4.8, 6.2, 7.8, 8.8, 9.2, 8.2, 6.5, 4.7, 2.7, 2.0],
        mean_temperature=6.5, amplitude=15.5, winter_spread=3.5, summer_spread=2.0,
        persistence=0.8,
        monthly_mm=[55, 50, 65, 80, 85, 95, 90, 85, 85, 75, 75, 65],
        rain_days=[12, 10, 12, 12, 12, 11, 10, 10, 10, 11, 12, 12],
        thunderstorm_share=[0.0, 0.0, 0.05, 0.15, 0.3, 0.5, 0.55, 0.5, 0.3, 0.1, 0.0, 0.0],
    ),
    # A hot desert with a late-summer monsoon: very few rain days, most of them
    # thunderstorms, a few gentle winter rains.
    "INFIL.AS": dict(
        seed=3303,
        sunshine=[8.0, 8.8, 9.8, 11.0, 12.0, 12.5, 11.2, 10.8, 10.5, 9.8, 8.6, 7.8],
        mean_temperature=22.0, amplitude=11.0, winter_spread=2.2, summer_spread=1.5,
        persistence=0.7,
        monthly_mm=[22, 20, 18, 6, 4, 3, 30, 40, 20, 15, 12, 20],
        rain_days=[3, 3, 3, 1, 1, 1, 4, 5, 3, 2, 2, 3],
        thunderstorm_share=[0.1, 0.1, 0.2, 0.4, 0.6, 0.9, 0.95, 0.95, 0.8, 0.4, 0.2, 0.1],
    ),
    # A cold semi-desert plateau: cold, dry winters with light snow, spring rains and
    # summer showers.
    "INFIL.AN": dict(
        seed=4404,
        sunshine=[5.2, 6.5, 7.8, 9.2, 10.5, 11.8, 12.2, 11.2, 9.8, 7.8, 5.6, 4.8],
        mean_temperature=9.0, amplitude=13.0, winter_spread=3.5, summer_spread=2.0,
        persistence=0.75,
        monthly_mm=[14, 14, 20, 25, 35, 30, 22, 20, 20, 18, 14, 13],
        rain_days=[4, 4, 5, 5, 6, 5, 4, 4, 3, 3, 4, 4],
        thunderstorm_share=[0.0, 0.0, 0.1, 0.2, 0.4, 0.6, 0.8, 0.8, 0.5, 0.2, 0.0, 0.0],
    ),
}


class Random:
    """SplitMix64: small, portable and the same in every Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def uniform(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        z ^= z >> 31
        return (z >> 11) / float(1 << 53)  # [0, 1)

    def integer(self, low, high):
        """An integer in low..high."""
        return low + int(self.uniform() * (high - low + 1))

    def normal(self):
        u = max(self.uniform(), 1e-12)
        return math.sqrt(-2.0 * math.log(u)) * math.cos(2.0 * math.pi * self.uniform())

    def exponential(self, mean):
        return -mean * math.log(1.0 - self.uniform())


def temperatures(region, rng):
    """Daily mean temperatures [month][day], degrees Celsius."""
    table = [[None] * 31 for _ in range(12)]
    anomaly = 0.0
    day_of_year = 0
    for m in range(12):
        for d in range(DAYS_IN_MONTH[m]):
            day_of_year += 1
            season = math.cos(2.0 * math.pi * (day_of_year - 20) / 365.0)
            # season is 1 in midwinter and -1 in midsummer.
            spread = (region["summer_spread"] + (region["winter_spread"] - region["summer_spread"])
                      * (1.0 + season) / 2.0)
            rho = region["persistence"]
            anomaly = rho * anomaly + math.sqrt(1.0 - rho * rho) * spread * rng.normal()
            table[m][d] = region["mean_temperature"] - region["amplitude"] * season + anomaly
    return table


def storm_hours(depth_mm, thunderstorm, rng):
    """The hourly intensities (0.1 mm/h) of one rain day of the given depth."""
    if thunderstorm:
        duration = rng.integer(1, 3)
        start = rng.integer(13, 20)
        weights = [1.0] * duration
        weights[0] = 2.0  # the burst comes first
    else:
        duration = rng.integer(4, 14)
        start = rng.integer(1, 25 - duration)
        half = (duration + 1) / 2.0
        weights = [half - abs(i + 0.5 - duration / 2.0) for i in range(duration)]
    hours = [0] * 24
    total = sum(weights)
    for i, w in enumerate(weights):
        hours[start - 1 + i] = min(999, max(1, int(round(10.0 * depth_mm * w / total))))
    return hours


def rainfall(region, rng):
    """{(month, day): 24 hourly intensities} of the rain days."""
    days = {}
    for m in range(12):
        count = region["rain_days"][m]
        mean_depth = region["monthly_mm"][m] / count
        chosen = set()
        while len(chosen) < count:
            chosen.add(rng.integer(1, DAYS_IN_MONTH[m]))
        depths = [max(0.5, rng.exponential(mean_depth)) for _ in range(count)]
        scale = region["monthly_mm"][m] / sum(depths)
        for d, depth in zip(sorted(chosen), depths):
            thunder = rng.uniform() < region["thunderstorm_share"][m]
            days[(m + 1, d)] = storm_hours(depth * scale, thunder, rng)
    return days


def climate_file(region):
    rng = Random(region["seed"])
    lines = ["".join("%5.1f" % s for s in region["sunshine"])]
    table = temperatures(region, rng)
    for d in range(31):
        fields = "".join("      " if table[m][d] is None else "%6.2f" % table[m][d]
                         for m in range(12))
        lines.append(("%2d" % (d + 1) + fields).rstrip())
    for (m, d), hours in sorted(rainfall(region, rng).items()):
        lines.append("%2d %2d " % (m, d) + "".join("%3d" % h for h in hours))
    lines.append("99")
    return "\n".join(lines) + "\n"


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "data", "climate")
    os.makedirs(out, exist_ok=True)
    for name, region in REGIONS.items():
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(climate_file(region))


if __name__ == "__main__":
    main()
