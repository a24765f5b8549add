#!/usr/bin/env python3
"""The languages a page offers, for its language choice: an index of the word lists.

    words_index.py OUT.json LL.json...

[{"code", "name" (as its speakers write it), "dir"}], English first, which needs no word list,
then each language of the word lists given.
"""
import json
import sys


def main():
    out, lists = sys.argv[1], sys.argv[2:]
    offered = [{"code": "en", "name": "English", "dir": "ltr"}]
    for path in lists:
        with open(path, encoding="utf-8") as file:
            words = json.load(file)
        offered.append({"code": words["language"], "name": words["name"], "dir": words["dir"]})
    offered[1:] = sorted(offered[1:], key=lambda language: language["code"])
    with open(out, "w", encoding="utf-8") as file:
        json.dump(offered, file, ensure_ascii=False, separators=(",", ":"))


main()
