#!/usr/bin/env python3
"""Gives the gathered template its header and flags each text with "{name}" blanks as
python-brace-format, so that msgfmt --check refuses a translation that loses or renames one.

    finish_template.py GATHERED.pot OUT.pot
"""
import re
import sys

import polib

BLANK = re.compile(r"\{[a-z_]+\}")

gathered = polib.pofile(sys.argv[1], wrapwidth=79)
gathered.header = "The words of ZanyTales, a word game: every text a person reads."
# xgettext marks the header it writes fuzzy; this one is final.
gathered.metadata_is_fuzzy = False
gathered.metadata = {
    "Project-Id-Version": "ZanyTales 1.1",
    "Report-Msgid-Bugs-To": "packages@quorvane.invalid",
    "Language": "",
    "MIME-Version": "1.0",
    "Content-Type": "text/plain; charset=UTF-8",
    "Content-Transfer-Encoding": "8bit",
    "Plural-Forms": "nplurals=INTEGER; plural=EXPRESSION;",
}
for entry in gathered:
    texts = [entry.msgid] + ([entry.msgid_plural] if entry.msgid_plural else [])
    if any(BLANK.search(text) for text in texts) and "python-brace-format" not in entry.flags:
        entry.flags.append("python-brace-format")
gathered.save(sys.argv[2])
