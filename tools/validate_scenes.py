#!/usr/bin/env python3
"""Validates scene and template files against docs/scene.schema.json, the JSON Schema that
convoy-sim --schema writes from the registry, with a standard validator (python3-jsonschema):

    python3 tools/validate_scenes.py [FILE ...]

Without files it validates every shipped scene and template (assets/scenes/**, assets/templates/**).
Each fault is printed as FILE: JSON-PATH: message; the exit status is 1 when any file fails,
2 when a file cannot be read. The schema checks the shape of a file (keys, field names, types,
limits); `convoy-sim --check` checks the rest (paths, assets, templates, rules across fields).
"""
import argparse
import glob
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import jsonschema

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCHEMA = os.path.join(ROOT, "docs", "scene.schema.json")


def load_schema(path=SCHEMA):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def validator(schema):
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    return cls(schema)


def where(error):
    return "/" + "/".join(str(p) for p in error.absolute_path)


def innermost(error):
    """(path, message) of the reason under an anyOf or if/then failure: of the branches, the one
    that got furthest (a branch of the value's own type, the deepest fault in it); when the value
    is of no branch's type, the types it could have."""
    while error.context:
        context = list(error.context)
        typed = [e for e in context if e.validator != "type"]
        if not typed:
            types = []
            for e in context:
                t = e.validator_value
                types += t if isinstance(t, list) else [t]
            return where(error), f"{error.instance!r} is not of type {', '.join(repr(t) for t in types)}"
        error = max(typed, key=lambda e: len(e.absolute_path))
    return where(error), error.message


def faults(check, document):
    """(path, message) of every fault of one document."""
    return [innermost(e) for e in sorted(check.iter_errors(document), key=lambda e: list(map(str, e.absolute_path)))]


_check = None


def _init(schema_path):
    global _check
    _check = validator(load_schema(schema_path))


def _validate_file(path):
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return path, None, str(e)
    return path, faults(_check, doc), None


def shipped_files():
    files = []
    for folder in ("scenes", "templates"):
        files += glob.glob(os.path.join(ROOT, "assets", folder, "**", "*.json"), recursive=True)
    return sorted(files)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("files", nargs="*")
    ap.add_argument("--schema", default=SCHEMA)
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = ap.parse_args()
    files = args.files or shipped_files()
    failed = unreadable = 0
    with ProcessPoolExecutor(max_workers=args.jobs, initializer=_init, initargs=(args.schema,)) as pool:
        for path, found, error in pool.map(_validate_file, files):
            name = os.path.relpath(path, ROOT) if path.startswith(ROOT) else path
            if error:
                print(f"{name}: cannot be read: {error}")
                unreadable += 1
            elif found:
                failed += 1
                for at, message in found:
                    print(f"{name}: {at}: {message}")
    print(f"{len(files) - failed - unreadable} passed, {failed + unreadable} failed")
    sys.exit(2 if unreadable else 1 if failed else 0)


if __name__ == "__main__":
    main()
