#!/usr/bin/env python3
"""A language's catalogue as the pages read it: a JSON word list made from its .po at build time.

    page_words.py LL.po OUT.json

{"language", "name" (as its speakers write it), "dir" ("ltr" or "rtl"), "plural": the plural form
of each count 0 to 199 (a count of 200 or more takes that of 100 + count % 100, as every
language's rule depends only on the last two digits past 100), "texts": {key: text or [forms]}},
a key being the English text, or its context, an EOT character (U+0004) and the English text.
"""
import gettext
import json
import sys

import polib


def main():
    source, out = sys.argv[1:3]
    catalogue = polib.pofile(source)
    rule = gettext.c2py(catalogue.metadata["Plural-Forms"].split("plural=")[1].rstrip("; "))
    texts = {}
    for entry in catalogue.translated_entries():
        key = f"{entry.msgctxt}\u0004{entry.msgid}" if entry.msgctxt else entry.msgid
        if entry.msgid_plural:
            texts[key] = [entry.msgstr_plural[i] for i in sorted(entry.msgstr_plural)]
        else:
            texts[key] = entry.msgstr
    words = {
        "language": catalogue.metadata["Language"],
        "name": texts.get("language name\u0004English", catalogue.metadata["Language"]),
        "dir": texts.get("text direction\u0004ltr", "ltr"),
        "plural": [rule(n) for n in range(200)],
        "texts": texts,
    }
    with open(out, "w", encoding="utf-8") as file:
        json.dump(words, file, ensure_ascii=False, separators=(",", ":"), sort_keys=True)


main()
