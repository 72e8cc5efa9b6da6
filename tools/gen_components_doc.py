#!/usr/bin/env python3
"""Writes docs/components.md, the component reference, from the registry of a built convoy-sim
(convoy-sim --list-components). Rerun it after adding or changing a registered class:

    python3 tools/gen_components_doc.py [--sim build/bin/convoy-sim]

With --check it writes nothing and fails when docs/components.md differs from what it would write.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOC = os.path.join(ROOT, "docs", "components.md")
HEADER = """# Component reference

Generated from the registry by `python3 tools/gen_components_doc.py` (which runs
`convoy-sim --list-components`); do not edit by hand. `convoy-sim --list-components CLASS`
prints one class. How scene files use these classes: docs/scene-format.md.

For each class: the moments of the frame it uses (frame, physics step, after frame, gui,
trigger and collision callbacks, visibility), its scene fields with their type, their value on
a fresh component and their limits (a range applies to every number of the value; a value
outside its limits, or outside a rule, is refused by the loader and by `convoy-sim --check`),
its operations (for button bindings, delayed calls and timeline calls), its routines and its
class-level values (`--static Class.field=VALUE`).

"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "convoy-sim"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    run = subprocess.run([args.sim, "--list-components"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{args.sim} --list-components failed:\n{run.stdout}{run.stderr}")
    text = HEADER + run.stdout
    if args.check:
        current = open(DOC, encoding="utf-8").read() if os.path.exists(DOC) else ""
        if current != text:
            sys.exit("docs/components.md is out of date with the registry; "
                     "rerun: python3 tools/gen_components_doc.py --sim " + args.sim)
        return
    with open(DOC, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
