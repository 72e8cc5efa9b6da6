#!/usr/bin/env python3
"""Writes docs/components.md, the component reference, and docs/scene.schema.json, the JSON
Schema of scene and template files, from the registry of a built convoy-sim
(convoy-sim --list-components, convoy-sim --schema). Rerun it after adding or changing a
registered class:

    python3 tools/gen_components_doc.py [--sim build/bin/convoy-sim]

With --check it writes nothing and fails when either file differs from what it would write.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOC = os.path.join(ROOT, "docs", "components.md")
SCHEMA = os.path.join(ROOT, "docs", "scene.schema.json")
HEADER = """# Component reference

Generated from the registry by `python3 tools/gen_components_doc.py` (which runs
`convoy-sim --list-components`); do not edit by hand. `convoy-sim --list-components CLASS`
prints one class. How scene files use these classes: docs/scene-format.md.

First the keys of a scene object (name, tag, layer, position, ...); then, for each class: what
it does, the moments of the frame it uses (frame, physics step, after frame, gui, trigger and
collision callbacks, visibility), its scene fields with their type, their value on a fresh
component, their limits (a range applies to every number of the value; a value outside its
limits, or outside a rule, is refused by the loader and by `convoy-sim --check`) and their
meaning, its operations (for button bindings, delayed calls and timeline calls), its routines
and its class-level values (`--static Class.field=VALUE`).

The same registry gives docs/scene.schema.json (`convoy-sim --schema`), a JSON Schema that an
editor or a standard validator can check scene and template files with.

"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "convoy-sim"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    outputs = []
    for path, option, header in ((DOC, "--list-components", HEADER), (SCHEMA, "--schema", "")):
        run = subprocess.run([args.sim, option], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{args.sim} {option} failed:\n{run.stdout}{run.stderr}")
        outputs.append((path, header + run.stdout))
    if args.check:
        stale = [os.path.relpath(path, ROOT) for path, text in outputs
                 if (open(path, encoding="utf-8").read() if os.path.exists(path) else "") != text]
        if stale:
            sys.exit(" and ".join(stale) + " out of date with the registry; "
                     "rerun: python3 tools/gen_components_doc.py --sim " + args.sim)
        return
    for path, text in outputs:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
