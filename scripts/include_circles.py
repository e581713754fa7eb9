#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails on an include circle between units of the given directories.

A unit is a header and its source (name.h with name.cpp, in one directory),
counted as one. An edge a -> b is an `#include "b.h"` line in a file of unit
a that names another unit's header in the same tree. No unit is left out:
the engine's facade (engine.h) includes the modules below it, and none of
them includes it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root, dirs):
    found = {}
    for d in dirs:
        for base, _, files in os.walk(os.path.join(root, d)):
            for f in files:
                stem, ext = os.path.splitext(f)
                if ext not in (".h", ".cpp"):
                    continue
                unit = os.path.relpath(os.path.join(base, stem), root)
                found.setdefault(unit, []).append(os.path.join(base, f))
    return found


def graph(root, dirs):
    found = units(root, dirs)
    by_header = {}
    for unit, files in found.items():
        for f in files:
            if f.endswith(".h"):
                by_header.setdefault(os.path.basename(f), []).append(unit)
    edges = {u: set() for u in found}
    for unit, files in found.items():
        here = os.path.dirname(unit)
        for f in files:
            with open(f, encoding="utf-8", errors="replace") as text:
                for name in INCLUDE.findall(text.read()):
                    targets = by_header.get(os.path.basename(name), [])
                    # A name found in several directories is the one beside the includer.
                    if len(targets) > 1:
                        targets = [t for t in targets if os.path.dirname(t) == here] or targets[:1]
                    for t in targets:
                        if t != unit:
                            edges[unit].add(t)
    return edges


def circles(edges):
    """Strongly connected components of more than one unit (Tarjan)."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def self_test():
    """The check on small trees made here: a circle through a source is found,
    a facade over its modules is none, and one its modules include is."""
    import tempfile

    def tree(files):
        root = tempfile.mkdtemp()
        for name, includes in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                out.writelines(f'#include "{i}"\n' for i in includes)
        return root

    circle = tree({"engine/a.h": [], "engine/a.cpp": ["a.h", "b.h"], "engine/b.h": ["c.h"],
                   "engine/c.h": [], "engine/c.cpp": ["a.h"]})
    # A facade over its modules, which do not include it, is no circle; a
    # module that includes the facade again makes one.
    facade = {"engine/a.h": ["b.h"], "engine/a.cpp": ["a.h"], "engine/b.h": [],
              "engine/b.cpp": ["b.h"], "engine/engine.h": ["a.h", "b.h"], "engine/engine.cpp": ["engine.h"]}
    back = dict(facade, **{"engine/b.cpp": ["b.h", "engine.h"]})
    found = circles(graph(circle, ["engine"]))
    if found != [["engine/a", "engine/b", "engine/c"]]:
        print(f"self-test: the circle a -> b -> c -> a was reported as {found}")
        return 1
    if circles(graph(tree(facade), ["engine"])):
        print("self-test: a facade over its modules was reported as a circle")
        return 1
    found = circles(graph(tree(back), ["engine"]))
    if found != [["engine/a", "engine/b", "engine/engine"]]:
        print(f"self-test: a module including the facade was reported as {found}")
        return 1
    print("self-test: 3 passed, 0 failed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 3:
        print("usage: include_circles.py ROOT DIR...", file=sys.stderr)
        return 2
    root, dirs = argv[1], argv[2:]
    edges = graph(root, dirs)
    found = circles(edges)
    for part in found:
        print("include circle: " + " <-> ".join(part))
    print(f"{len(edges)} units, {len(found)} include circles")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
