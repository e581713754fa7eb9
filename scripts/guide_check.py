#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the user guide's examples as printed and fails when one does not do
what the guide says beside it.

Every code block of the guide carries a marker in an HTML comment somewhere
between the block before it and itself; a block without one is an error, so
that a new example cannot go unchecked by mistake. The marker says what the
block is and what it must do:

    <!-- check: run; exit 0; creates hits.db; replace "--seconds 3600" "--seconds 2" -->
    <!-- check: transcript; exit 2 -->
    <!-- check: text -->
    <!-- check: skip: it needs ssh logins to other machines -->

  run         the block is shell commands, run by bash in order (set -e: each
              command must succeed, the last one's status is the block's)
  transcript  lines starting with "$ " are commands; the lines after each are
              what it prints, and must all appear in its output
  text        the block is no command (a file's lines, a sample of output)
  skip: WHY   commands this check cannot run here, and why

and for run and transcript:

  exit N           the status expected (default 0)
  creates F ...    files the block must leave in the folder
  replace "A" "B"  run with A replaced by B: a long run's stop condition by a
                   short one, which the guide's text says is the same run
  given "CMD"      run CMD before the block: what the reader has at hand there
                   (a folder of their own, the window's menu folder)
  timeout S        the longest the block may take (default 120 s): past it
                   the block is stopped and fails

All blocks run in one fresh folder, in the guide's order, with HOME another
fresh folder, so that each example sees the files the ones before it made.
The programs are those on PATH; --bin puts a build's folders first.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

MARKER = re.compile(r"<!--\s*check:\s*(.*?)\s*-->", re.S)


def blocks_of(lines):
    """(first line number, text, marker text or None) for each code block."""
    found = []
    marker = None
    i = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            start = i + 1
            body = []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            found.append((start + 1, "\n".join(body), marker))
            marker = None
            i += 1
            previous_blank = True
            continue
        if line.startswith("    ") and previous_blank:
            start = i
            body = []
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                body.append(lines[i][4:])
                i += 1
            while body and body[-1].strip() == "":
                body.pop()
            found.append((start + 1, "\n".join(body), marker))
            marker = None
            previous_blank = True
            continue
        for m in MARKER.finditer(line):
            marker = m.group(1)
        previous_blank = line.strip() == ""
        i += 1
    return found


def parse_marker(text):
    """The marker's kind and options."""
    parts = [p.strip() for p in re.split(r";(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)", text) if p.strip()]
    kind = parts[0]
    options = {"exit": 0, "creates": [], "replace": [], "given": [], "timeout": 120.0}
    if kind.startswith("skip"):
        return "skip", options
    for part in parts[1:]:
        words = shlex.split(part)
        name, args = words[0], words[1:]
        if name == "exit":
            options["exit"] = int(args[0])
        elif name == "creates":
            options["creates"] += args
        elif name == "replace":
            options["replace"].append((args[0], args[1]))
        elif name == "given":
            options["given"].append(args[0])
        elif name == "timeout":
            options["timeout"] = float(args[0])
        else:
            raise ValueError("unknown option " + name)
    if kind not in ("run", "transcript", "text"):
        raise ValueError("unknown kind " + kind)
    return kind, options


def run_shell(script, cwd, env, timeout):
    """The status and output (standard output and error) of a bash script."""
    try:
        done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=cwd, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, start_new_session=True)
        return done.returncode, done.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as stopped:
        out = stopped.stdout.decode("utf-8", "replace") if stopped.stdout else ""
        return None, out


def transcript_steps(text):
    """(command, expected lines) for each "$ " line of a transcript."""
    steps = []
    for line in text.split("\n"):
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps and line.strip():
            steps[-1][1].append(line.strip())
    return steps


def check_block(number, text, kind, options, work, env):
    """None when the block does what the guide says, else why not."""
    for old, new in options["replace"]:
        if old not in text:
            return "replace: %r is not in the block" % old
        text = text.replace(old, new)
    for given in options["given"]:
        status, out = run_shell(given, work, env, options["timeout"])
        if status != 0:
            return "given %r failed (%s):\n%s" % (given, status, out)
    if kind == "run":
        steps = [(text, [])]
    else:
        steps = transcript_steps(text)
        if not steps:
            return "a transcript without a \"$ \" line"
    for command, expected in steps:
        status, out = run_shell(command, work, env, options["timeout"])
        if status is None:
            return "still running after %g s (the guide gives no end, or one too far):\n%s" % (options["timeout"], out)
        if status != options["exit"]:
            return "exit status %d, the guide says %d:\n%s" % (status, options["exit"], out)
        shown = [line.strip() for line in out.split("\n")]
        for line in expected:
            if line not in shown:
                return "the guide shows %r, the program printed:\n%s" % (line, out)
    for name in options["creates"]:
        path = os.path.join(env["HOME"], name[2:]) if name.startswith("~/") else os.path.join(work, name)
        if not os.path.exists(path):
            return "%s was not made" % name
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--guide", default=os.path.join(os.path.dirname(__file__), "..", "docs", "user-guide.md"))
    parser.add_argument("--bin", action="append", default=[], help="a folder to put first on PATH (repeatable)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folders and print their names")
    args = parser.parse_args()
    lines = open(args.guide, encoding="utf-8").read().split("\n")
    blocks = blocks_of(lines)
    scratch = tempfile.mkdtemp(prefix="guide-check-")
    work = os.path.join(scratch, "work")
    home = os.path.join(scratch, "home")
    os.makedirs(work)
    os.makedirs(home)
    env = dict(os.environ)
    env.update(HOME=home, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    env["PATH"] = os.pathsep.join([os.path.abspath(b) for b in args.bin] + [env.get("PATH", "")])
    failures = 0
    counts = {"run": 0, "transcript": 0, "text": 0, "skip": 0}
    began = time.monotonic()
    for number, text, marker in blocks:
        where = "%s:%d" % (os.path.basename(args.guide), number)
        if marker is None:
            print("%s: a code block without a check marker (<!-- check: ... -->)" % where)
            failures += 1
            continue
        try:
            kind, options = parse_marker(marker)
        except (ValueError, IndexError) as bad:
            print("%s: marker %r: %s" % (where, marker, bad))
            failures += 1
            continue
        counts[kind] += 1
        if kind in ("text", "skip"):
            continue
        start = time.monotonic()
        why = check_block(number, text, kind, options, work, env)
        took = time.monotonic() - start
        if why:
            failures += 1
            print("%s: FAILED (%.1f s): %s" % (where, took, why))
        else:
            print("%s: ok (%.1f s)" % (where, took))
    print("guide check: %d blocks run, %d transcripts, %d texts, %d skipped; %d failed; %.0f s" %
          (counts["run"], counts["transcript"], counts["text"], counts["skip"], failures, time.monotonic() - began))
    if args.keep:
        print("scratch folders kept in " + scratch)
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
