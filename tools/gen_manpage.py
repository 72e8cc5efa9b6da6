#!/usr/bin/env python3
"""Writes a program's manual page from its --help, with hand-written sections.

The build runs this for convoy(6) and convoy-sim(6) (cmake/ConvoyInstall.cmake), so every
option that --help lists is in the page by construction; tools/check_manpages.py checks it.

What comes from `PROGRAM --help` (CLI11's layout: a description, "Usage: ...", "Options:"
with each option's names and value at column 2 and its text from column 30, then a footer):
  SYNOPSIS      the usage line
  OPTIONS       one entry per option, its text as --help words it
  NOTES         the footer (references, timeline actions, trace kinds, ...), line by line
What comes from SECTIONS, a roff file of `.SH TITLE` sections (dist/man/PROGRAM.man):
  DESCRIPTION (else the description of --help), and every other section, after NOTES in the
  file's order (controls, files, environment, exit status, examples, see also).

Usage: tools/gen_manpage.py --program PATH --name TEXT --version V --date YYYY-MM-DD
                            --sections FILE --output PAGE
"""
import argparse
import os
import re
import subprocess
import sys

COLUMN = 30  # where CLI11 starts an option's text


def roff(text):
    """One line of text as roff: backslashes and hyphens escaped, no control character first."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def parse_help(text):
    """The description lines, the usage line, the options [(spec, [text lines])] and the footer."""
    lines = text.splitlines()
    description, usage, options, footer = [], "", [], []
    i = 0
    while i < len(lines) and not lines[i].startswith("Usage:"):
        description.append(lines[i])
        i += 1
    if i == len(lines):
        raise ValueError("no \"Usage:\" line in --help")
    usage = lines[i][len("Usage:"):].strip()
    i += 1
    while i < len(lines) and lines[i].strip() != "Options:":
        i += 1
    i += 1
    while i < len(lines):
        line = lines[i]
        if line.startswith("  -"):
            if len(line.rstrip()) > COLUMN and line[COLUMN - 1] == " ":
                spec, first = line[:COLUMN].strip(), [line[COLUMN:].strip()]
            else:
                spec, first = line.strip(), []
            options.append((spec, first))
        elif line.startswith(" " * COLUMN) and options:
            options[-1][1].append(line.strip())
        elif line.strip():
            break
        i += 1
    footer = lines[i:]
    while footer and not footer[-1].strip():
        footer.pop()
    if not options:
        raise ValueError("no options under \"Options:\" in --help")
    return [d for d in description if d.strip()], usage, options, footer


def parse_sections(text):
    """[(TITLE, roff lines)] of a file of `.SH TITLE` sections; lines before the first are notes."""
    sections = []
    for line in text.splitlines():
        m = re.match(r'\.SH\s+"?([^"]*)"?\s*$', line)
        if m:
            sections.append((m.group(1).strip().upper(), []))
        elif sections:
            sections[-1][1].append(line)
    for _, body in sections:
        while body and not body[-1].strip():
            body.pop()
    return sections


def option_entry(spec, text):
    """A .TP entry: the option's names in bold, its value as --help shows it, then its text."""
    names, _, value = spec.partition(" ")
    head = ", ".join("\\fB" + roff(n) + "\\fR" for n in names.split(","))
    if value:
        head += " " + roff(value)
    out = [".TP", head]
    for n, line in enumerate(text):
        if n:
            out.append(".br")
        out.append(roff(line))
    return out


def text_block(lines):
    """Free text of --help as filled paragraphs. Blank lines part paragraphs. A line at column 0
    starts an item; the indented lines under it continue it, or, when the item ends with ":",
    list entries, one a line (entries three spaces apart on a line are split). Items at column
    0 one after another run on as one paragraph; the text after an indented block is a new one."""
    paragraphs, current = [], []
    for line in lines + [""]:
        if line.strip():
            current.append(line)
        elif current:
            paragraphs.append(current)
            current = []
    out = []
    for para in paragraphs:
        items = []  # [head, [indented lines]]
        for line in para:
            if line.startswith(" ") and items:
                items[-1][1].append(line.strip())
            else:
                items.append([line.strip(), []])
        run = []  # items at column 0, to run on as one paragraph
        for head, under in items:
            if under or not run:
                if run:
                    out += [".PP", roff(" ".join(run))]
                    run = []
            if not under:
                run.append(head)
            elif head.endswith(":"):
                out += [".PP", roff(head), ".RS"]
                entries = [e for line in under for e in re.split(r"\s{3,}", line) if e]
                for n, entry in enumerate(entries):
                    out += ([".br"] if n else []) + [roff(entry)]
                out.append(".RE")
            else:
                out += [".PP", roff(" ".join([head] + under))]
        if run:
            out += [".PP", roff(" ".join(run))]
    if out and out[0] == ".PP":
        out.pop(0)
    return out


def page(program, name, version, date, help_text, sections_text):
    description, usage, options, footer = parse_help(help_text)
    sections = parse_sections(sections_text)
    hand = dict(sections)
    title = program.upper()
    out = [
        f".\\\" {program}(6): made by tools/gen_manpage.py from `{program} --help` and dist/man/{program}.man.",
        f'.TH {roff(title)} 6 "{date}" "convoy {version}" "Games"',
        ".SH NAME",
        f"{roff(program)} \\- {roff(name)}",
        ".SH SYNOPSIS",
    ]
    words = usage.split()
    out.append(f".B {roff(words[0]) if words else roff(program)}")
    for w in words[1:]:
        out.append(f"[\\fI{roff(w.strip('[]'))}\\fR]" if w.startswith("[") else roff(w))
    out.append(".SH DESCRIPTION")
    out += hand.get("DESCRIPTION") or text_block(description)
    out.append(".SH OPTIONS")
    for spec, text in options:
        out += option_entry(spec, text)
    if footer:
        out.append(".SH NOTES")
        out += text_block(footer)
    for title_, body in sections:
        if title_ != "DESCRIPTION":
            out.append(f'.SH "{title_}"' if " " in title_ else f".SH {title_}")
            out += body
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--name", required=True, help="the NAME line's description")
    ap.add_argument("--version", required=True)
    ap.add_argument("--date", required=True)
    ap.add_argument("--sections", required=True)
    ap.add_argument("--output", required=True)
    a = ap.parse_args()
    program = a.program.rsplit("/", 1)[-1]
    run = subprocess.run([a.program, "--help"], capture_output=True, text=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
    if run.returncode != 0:
        print(f"gen_manpage: {program} --help exited with {run.returncode}: {run.stderr.strip()}", file=sys.stderr)
        return 1
    with open(a.sections, encoding="utf-8") as f:
        sections = f.read()
    try:
        text = page(program, a.name, a.version, a.date, run.stdout, sections)
    except ValueError as e:
        print(f"gen_manpage: {program}: {e}", file=sys.stderr)
        return 1
    with open(a.output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
