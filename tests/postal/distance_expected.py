#!/usr/bin/env python3
"""Expected distances of distance_test.cpp: the haversine formula on the
sphere the distance window uses (40,000 km round), in double precision."""
import math

F = 0.017453292519444445          # the window's degrees-to-radians factor
R = 20000000 / 3.1415926535       # its sphere's radius in metres


def degrees(text):
    parts = text.split(".")
    sign = -1 if parts[0].strip().startswith("-") else 1
    d = float(parts[0] or 0)
    for k, div in enumerate((60, 3600, 3600000), start=1):
        if k < len(parts):
            d += sign * float(parts[k] or 0) / div
    return d


def distance(lon_a, lat_a, lon_b, lat_b):
    p1, p2 = degrees(lat_a) * F, degrees(lat_b) * F
    dl = (degrees(lon_b) - degrees(lon_a)) * F
    h = math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    angle = 2 * math.asin(min(1.0, math.sqrt(h)))
    return round(angle * R), angle / F


for case in [("135", "35", "135", "35"), ("135", "35", "135", "35.0.32.400"),
             ("139.44.28", "35.41.22", "135.30", "34.41"), ("0", "0", "180", "0"),
             ("0", "0", "90", "0"), ("-70.30", "-33.27", "139.45", "35.41")]:
    m, deg = distance(*case)
    print(case, m, f"{deg:.4f}")
