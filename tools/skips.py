#!/usr/bin/env python3
"""Lists the tests a ctest run skipped, from its JUnit report, and fails on the unexpected ones.

The test command installs every tool its tests need, so there a skipped test is a test that
never ran: each tree's skips are printed with their names and reasons, and any skip whose
reason does not match --allow (the reasons a tree is known to skip for, such as a test that
cannot run under the sanitizers) makes this exit 1.

Usage: tools/skips.py REPORT.xml TREE [--allow REGEX]
"""
import argparse
import re
import sys
import xml.etree.ElementTree as ET


def skip_reason(output):
    """The reason GoogleTest printed after 'Skipped', or the whole output's first line."""
    lines = (output or "").splitlines()
    for i, line in enumerate(lines):
        if line.rstrip().endswith(": Skipped"):
            reason = []
            for follow in lines[i + 1:]:
                if follow.startswith("["):
                    break
                reason.append(follow.strip())
            return " ".join(r for r in reason if r) or "(no reason given)"
    return "(no reason given)"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("report")
    ap.add_argument("tree")
    ap.add_argument("--allow", default=None, help="regular expression of the reasons this tree may skip for")
    args = ap.parse_args()
    try:
        root = ET.parse(args.report).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"skips: {args.report}: cannot be read: {e}", file=sys.stderr)
        return 2
    skipped = []
    for case in root.iter("testcase"):
        if case.get("status") == "run" or case.find("failure") is not None:
            continue
        out = case.find("system-out")
        skipped.append((case.get("name"), skip_reason(out.text if out is not None else "")))
    allow = re.compile(args.allow) if args.allow else None
    unexpected = [s for s in skipped if not (allow and allow.search(s[1]))]
    print(f"== {len(skipped)} test(s) skipped in the {args.tree} tree" + (":" if skipped else ""))
    for name, reason in skipped:
        mark = "   UNEXPECTED" if (name, reason) in unexpected else ""
        print(f"   {name}: {reason}{mark}")
    if unexpected:
        print(f"skips: {len(unexpected)} unexpected skip(s) in the {args.tree} tree: the test command installs "
              "what these tests need, so each one is a test that never ran", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
