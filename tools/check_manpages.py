#!/usr/bin/env python3
"""Checks the manual pages made at build time against the programs they describe.

For each PROGRAM PAGE pair: every option that `PROGRAM --help` lists has its own entry in the
page's OPTIONS section, the page names the project's version, and `PROGRAM --version` prints
"NAME VERSION", with " (git COMMIT)" when built from a checkout. The pages are made from
--help by tools/gen_manpage.py (cmake/ConvoyInstall.cmake), so this fails when that making loses an
option, or when a page is stale or written by hand.

Usage: tools/check_manpages.py --version VERSION PROGRAM PAGE.6.gz [PROGRAM PAGE.6.gz ...]
"""
import argparse
import gzip
import os
import re
import subprocess
import sys

# An option line of CLI11's help: two spaces, then the names ("-h,--help", "--build TEXT=x").
OPTION_LINE = re.compile(r"^  (-[^\s]+)")


def help_options(program):
    """The option names `program --help` lists, in order ("-h", "--help", "--build", ...)."""
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    names = []
    for line in out.splitlines():
        m = OPTION_LINE.match(line)
        if m:
            names += [n for n in m.group(1).split(",") if n.startswith("-")]
    return names


def plain(roff):
    """Roff text with font changes dropped and escaped hyphens made plain."""
    text = re.sub(r"\\f(\[[^\]]*\]|\(..|.)", "", roff)
    return text.replace("\\-", "-").replace("\\(hy", "-")


def page_entries(page):
    """The page's .TH line, and the first line of each entry of its OPTIONS section."""
    with gzip.open(page, "rt", encoding="utf-8") as f:
        lines = plain(f.read()).splitlines()
    th = next((l for l in lines if l.startswith(".TH ")), "")
    entries, in_options = [], False
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            in_options = line[4:].strip().strip('"') == "OPTIONS"
        elif in_options and line.startswith((".TP", ".IP")) and i + 1 < len(lines):
            entries.append(lines[i + 1] if line.startswith(".TP") else line[4:])
    return th, entries


def check(program, page, version):
    problems = []
    name = os.path.basename(program)
    options = help_options(program)
    if not options:
        problems.append(f"{name} --help lists no options")
    th, entries = page_entries(page)
    heads = [set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", e)) for e in entries]
    for option in options:
        if not any(option in h for h in heads):
            problems.append(f"{page}: no entry for {option}, which `{name} --help` lists")
    if f'"convoy {version}"' not in th:
        problems.append(f"{page}: its .TH line does not name convoy {version}: {th}")
    line = subprocess.run([program, "--version"], capture_output=True, text=True).stdout.strip()
    if not re.fullmatch(rf"{re.escape(name)} {re.escape(version)}( \(git [0-9a-f]{{12}}(-dirty)?\))?", line):
        problems.append(f"`{name} --version` printed {line!r}, expected '{name} {version}' (and the commit)")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--version", required=True, help="the project's version")
    ap.add_argument("pairs", nargs="+", metavar="PROGRAM PAGE")
    a = ap.parse_args()
    if len(a.pairs) % 2:
        ap.error("expected PROGRAM PAGE pairs")
    problems = []
    for program, page in zip(a.pairs[::2], a.pairs[1::2]):
        problems += check(program, page, a.version)
    for p in problems:
        print(p, file=sys.stderr)
    if not problems:
        print(f"manual pages: every option of {len(a.pairs) // 2} programs' --help is in their pages")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
