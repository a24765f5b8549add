#!/usr/bin/env python3
"""A test language made from the template, so that a text shown without the catalogue stands out.

    make_pseudo.py TEMPLATE.pot OUT.po (accented | rtl)

accented: every letter accented, each text about 40 % longer, between the markers ⟦ and ⟧.
rtl: every letter a Hebrew one, written right to left, between the same markers, and the
interface's direction "rtl". Blanks ({name}), markup (<b>), entities (&amp;), keyboard accelerators
and line ends are kept as they are, so the program can still fill and lay out each text.
"""
import re
import sys

import polib

ACCENTED = dict(zip(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "àƀçđéƒĝĥîĵķĺɱñöþǫŕšŧûṽŵẋýžÀƁÇĐÉƑĜĤÎĴĶĹṀÑÖÞǪŔŠŦÛṼŴẊÝŽ"))
HEBREW = dict(zip("abcdefghijklmnopqrstuvwxyz", "אבגדהוזחטיכלמנסעפצקרשתםןףץ"))
# What is kept: blanks, tags, entities and the characters between them.
KEPT = re.compile(r"(\{[a-z_]+\}|<[^>]*>|&[a-zA-Z#0-9]+;|&&|&|%[0-9]*\$?[a-z])")


def pseudo(text, kind):
    if not text:
        return text
    parts = KEPT.split(text)
    letters = 0
    for i in range(0, len(parts), 2):
        if kind == "accented":
            parts[i] = "".join(ACCENTED.get(c, c) for c in parts[i])
        else:
            parts[i] = "".join(HEBREW.get(c.lower(), c) for c in parts[i])
        letters += len(parts[i])
    body = "".join(parts)
    # Leading and trailing line ends stay outside the markers, as msgfmt --check wants them.
    lead = body[: len(body) - len(body.lstrip("\n\r"))]
    trail = body[len(body.rstrip("\n\r")):]
    core = body[len(lead): len(body) - len(trail)]
    padding = "·" * max(0, round(letters * 0.4) - 2) if kind == "accented" else ""
    return f"{lead}⟦{core}{padding}⟧{trail}"


def main():
    template, out, kind = sys.argv[1:4]
    catalogue = polib.pofile(template)
    code = "en@pseudo" if kind == "accented" else "ar@pseudo"
    catalogue.metadata["Language"] = code
    # The header fields a translator's catalogue has, so that msgfmt --check has nothing to say;
    # the date is fixed, as the same template always makes the same test language.
    catalogue.metadata["PO-Revision-Date"] = "2027-01-01 00:00+0000"
    catalogue.metadata["Last-Translator"] = "the build <packages@quorvane.invalid>"
    catalogue.metadata["Language-Team"] = "none: a test language"
    catalogue.metadata["Plural-Forms"] = "nplurals=2; plural=(n != 1);"
    for entry in catalogue:
        if entry.msgctxt == "text direction":
            entry.msgstr = "rtl" if kind == "rtl" else "ltr"
        elif entry.msgid_plural:
            entry.msgstr_plural = {0: pseudo(entry.msgid, kind), 1: pseudo(entry.msgid_plural, kind)}
        else:
            entry.msgstr = pseudo(entry.msgid, kind)
        entry.flags = [flag for flag in entry.flags if flag != "fuzzy"]
    catalogue.save(out)


main()
