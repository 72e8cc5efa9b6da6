#!/usr/bin/env python3
"""Fails unless a page shows a program as it is: each FILE's whole text is a fenced code block of PAGE."""
import re
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: doc_code_test.py PAGE FILE...")
    page = open(sys.argv[1], encoding="utf-8").read()
    blocks = re.findall(r"^```[a-z]*\n(.*?)^```$", page, flags=re.S | re.M)
    status = 0
    for path in sys.argv[2:]:
        text = open(path, encoding="utf-8").read()
        if text not in blocks:
            print(f"{sys.argv[1]}: no code block shows {path} as it is now; paste the file there again")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
