# Expected means and deviations of the line graph's mean series tests, from
# numpy (run by hand: /usr/bin/python3 expected_line.py; the tests hold the
# printed numbers, 15 significant digits as the results file writes them).
import numpy as np

def show(name, v):
    a = np.array(v, dtype=float)
    print(f"{name}: M={a.mean():.15g} SD={a.std(ddof=0):.15g} SDu={a.std(ddof=1) if len(a) > 1 else 0:.15g} N={len(a)}")

show("10,15,10,15", [10, 15, 10, 15])
show("10,15", [10, 15])
# The group fixture: item 1 of the records in group 1 and group 2.
show("group 1 item 1", [1, 3])
show("group 2 item 1", [5])
# The block fixture: records 1, 2, 3 and 10 (value = record number times
# the item number) for the items 2, 5 and 6.
for item in (2, 5, 6):
    show(f"block item {item}", [r * item for r in (1, 2, 3, 10)])
# The block series over the records 1..2001 of item 1 (value = record).
show("records 1..2001", list(range(1, 2002)))
# The group fixture's item 2 in group 1, and the search fixture's item 2.
show("group 1 item 2", [2, 6])
show("search item 2", [4, 8])
