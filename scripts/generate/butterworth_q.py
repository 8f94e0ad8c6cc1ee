#!/usr/bin/env python3
"""Prints the Butterworth Q table of dsp/filter_cascade.cpp.

Row n (1..10) holds the n section Qs of a Butterworth filter of order 2n, largest first:
Q = 1 / (2 cos((2k - 1) pi / (4n))) for k = n down to 1.
"""
import math

for n in range(1, 11):
    qs = [1.0 / (2.0 * math.cos((2 * k - 1) * math.pi / (4 * n))) for k in range(n, 0, -1)]
    print("    {%d, {%s}}," % (n, ", ".join("%.17g" % q for q in qs)))
