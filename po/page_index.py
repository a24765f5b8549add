#!/usr/bin/env python3
"""The languages a page offers, from the word lists beside it, for its choice of language.

    page_index.py OUT.json LL.json...

Writes [{"code", "name" (as its speakers write it), "dir"}], one for each word list but the test
languages (LL@pseudo), which a page loads only when asked for by name.
"""
import json
import sys
from pathlib import Path


def offered(paths):
    for path in sorted(paths, key=lambda path: path.stem):
        if path.stem.endswith("@pseudo"):
            continue
        words = json.loads(path.read_text(encoding="utf-8"))
        yield {"code": path.stem, "name": words["name"], "dir": words["dir"]}


def main():
    out, *lists = sys.argv[1:]
    index = list(offered(Path(path) for path in lists))
    Path(out).write_text(json.dumps(index, ensure_ascii=False, separators=(",", ":")) + "\n",
                         encoding="utf-8")


main()
