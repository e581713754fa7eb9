#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The depth from which the shuffle may draw the ordering directly.

A try's shuffle at depth d is d exchanges of two positions drawn independently
and uniformly: the random-transposition walk on the orderings of n cards. Its
distance in total variation from the uniform ordering after d steps is bounded
by the walk's spectrum (Diaconis and Shahshahani, "Generating a random
permutation with random transpositions", Z. Wahrsch. verw. Gebiete 57, 1981):

  4 ||P^d - U||^2 <= sum over partitions lambda != (n) of d_lambda^2 r_lambda^(2d)

with d_lambda the dimension of the irreducible representation (hook length
formula) and r_lambda = 1/n + (n - 1)/n * chi_lambda(tau)/d_lambda, where
chi_lambda(tau)/d_lambda = sum_i (lambda_i^2 - (2i - 1) lambda_i) / (n (n - 1)).

The terms are summed in the log domain (d_lambda reaches 10^30 and more), so
every figure is exact to the precision of a double. Prints the bound at the
depths asked for, or the table of the smallest depth whose bound is below
1e-15 for each deck size, as engine/shuffle_depth.cpp holds it.

  tools/shuffle_depth.py table            the threshold depths, 1..48 cards
  tools/shuffle_depth.py bound N D [D..]  the bound for N cards at depths D
"""
import math
import sys

LIMIT = 1e-15
MAX_CARDS = 48


def partitions(n, largest=None):
    """Every partition of n, rows in non-increasing order."""
    if largest is None:
        largest = n
    if n == 0:
        yield []
        return
    for first in range(min(n, largest), 0, -1):
        for rest in partitions(n - first, first):
            yield [first] + rest


def log_dimension(rows, n):
    """log d_lambda by the hook length formula."""
    columns = [sum(1 for r in rows if r > j) for j in range(rows[0])]
    log_hooks = 0.0
    for i, r in enumerate(rows):
        for j in range(r):
            log_hooks += math.log((r - j - 1) + (columns[j] - i - 1) + 1)
    return math.lgamma(n + 1) - log_hooks


def eigenvalue(rows, n):
    """r_lambda, from the character ratio at a transposition."""
    if n < 2:
        return 0.0
    ratio = sum(r * r - (2 * i + 1) * r for i, r in enumerate(rows)) / (n * (n - 1))
    return 1.0 / n + (n - 1) / n * ratio


def spectrum(n):
    """(2 log d_lambda, log |r_lambda|) of every lambda != (n) with r != 0."""
    terms = []
    for rows in partitions(n):
        if rows[0] == n:
            continue
        r = eigenvalue(rows, n)
        if abs(r) < 1e-300:  # a zero eigenvalue: its term is 0 from d = 1 on
            continue
        terms.append((2 * log_dimension(rows, n), math.log(abs(r))))
    return terms


def log_bound(terms, d):
    """log of the bound on the total variation distance after d steps."""
    if not terms:
        return -math.inf
    logs = [a + 2 * d * b for a, b in terms]
    top = max(logs)
    return 0.5 * (top + math.log(math.fsum(math.exp(x - top) for x in logs))) - math.log(2)


def threshold(n):
    """The smallest depth d >= 1 whose bound is below LIMIT."""
    terms = spectrum(n)
    limit = math.log(LIMIT)
    low, high = 0, 1
    while log_bound(terms, high) >= limit:
        low, high = high, 2 * high
    while high - low > 1:  # the bound falls with d: bound(low) >= LIMIT > bound(high)
        middle = (low + high) // 2
        if log_bound(terms, middle) < limit:
            high = middle
        else:
            low = middle
    return high


def main(argv):
    if len(argv) >= 2 and argv[1] == "table":
        for n in range(1, MAX_CARDS + 1):
            print(n, threshold(n))
        return 0
    if len(argv) >= 4 and argv[1] == "bound":
        n = int(argv[2])
        terms = spectrum(n)
        for d in argv[3:]:
            print(n, d, "%.4g" % math.exp(log_bound(terms, int(d))))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
