#!/usr/bin/env python3
"""Writes the manual's printed examples again from what the programs print
now, after a change of the sample game or of a command's output: each
"$ command" of the tarvik-lp section runs, in order, in a fresh sample game
(as tests/docs/examples_test.cpp runs them), and the lines after it become
what it printed; the TXT example becomes the head and the tail of its file's
export. Read the diff before committing it: a changed example may be a fault.

usage: tools/update-examples.py BUILD_DIR
"""

import os
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANUAL = os.path.join(ROOT, "docs", "manual.md")


def section_bounds(text, heading):
    start = text.index(heading + "\n")
    end = text.find("\n## ", start + len(heading))
    return start, end if end >= 0 else len(text)


def output_end(lines, k):
    """The line after the output that starts at lines[k]: it runs to the next
    command or to the end of the indented block (blank lines inside it included)."""
    while k < len(lines):
        if lines[k].startswith("    $ "):
            return k
        if lines[k].startswith("    "):
            k += 1
            continue
        if lines[k] == "":
            j = k
            while j < len(lines) and lines[j] == "":
                j += 1
            if j < len(lines) and lines[j].startswith("    ") and not lines[j].startswith("    $ "):
                k = j
                continue
        return k
    return k


def commands(section, game, lp):
    lines, out, k = section.split("\n"), [], 0
    while k < len(lines):
        line = lines[k]
        if not line.startswith("    $ "):
            out.append(line)
            k += 1
            continue
        out.append(line)
        command = line[6:]
        if command.startswith("tarvik-lp "):
            command = shlex.quote(lp) + command[9:]
        printed = subprocess.run("{ " + command + " ; } 2>&1", shell=True, cwd=game, capture_output=True,
                                 text=True).stdout.split("\n")
        if printed and printed[-1] == "":
            printed.pop()
        out += ["    " + p if p else "" for p in printed]
        k = output_end(lines, k + 1)
    return "\n".join(out)


def txt_example(section, game, lp):
    """The export of Daytona's race.lp: as many head and tail lines as the example shows."""
    lines = section.split("\n")
    first = next(i for i, l in enumerate(lines) if l.startswith("    No., "))
    gap = lines.index("    ...", first)
    last = gap
    while last + 1 < len(lines) and (lines[last + 1].startswith("    ") or lines[last + 1] == ""):
        last += 1
    while lines[last] == "":
        last -= 1
    exported = subprocess.run([lp, "export", "tracks/daytona/race.lp"], cwd=game, capture_output=True,
                              text=True).stdout.replace("\r", "").split("\n")
    if exported[-1] == "":
        exported.pop()
    head, tail = gap - first, last - gap
    shown = exported[:head] + ["..."] + exported[len(exported) - tail:]
    lines[first:last + 1] = ["    " + s if s else "" for s in shown]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().split("\n\n")[-1])
    lp = os.path.join(os.path.abspath(sys.argv[1]), "tarvik-lp")
    text = open(MANUAL, encoding="utf-8").read()
    for heading, update in (("## tarvik-lp, the command-line companion", commands), ("## The TXT export", txt_example)):
        with tempfile.TemporaryDirectory() as work:
            game = os.path.join(work, "game")
            subprocess.run([lp, "demo", game], check=True, capture_output=True)
            start, end = section_bounds(text, heading)
            text = text[:start] + update(text[start:end], game, lp) + text[end:]
    open(MANUAL, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
