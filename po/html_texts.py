#!/usr/bin/env python3
"""The texts of the pages' HTML for the catalogue, as a .pot on standard output.

An element marked data-tr holds its English text as its content; data-tr-attrs names the attributes
whose English values are texts too ("aria-label title"). The pages' script puts each one's
translation in its place.
"""
import html.parser
import sys

import polib


class Texts(html.parser.HTMLParser):
    def __init__(self, path, found):
        super().__init__(convert_charrefs=True)
        self.path, self.found = path, found
        self.open = []  # [line, text] of each data-tr element being read

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        line = self.getpos()[0]
        for name in (values.get("data-tr-attrs") or "").split():
            if values.get(name):
                self.add(values[name], line)
        if "data-tr" in values:
            self.open.append([line, ""])

    def handle_data(self, data):
        if self.open:
            self.open[-1][1] += data

    def handle_endtag(self, tag):
        # A marked element holds text alone, so its end is the next end tag.
        if self.open:
            line, text = self.open.pop()
            self.add(" ".join(text.split()), line)

    def add(self, text, line):
        entry = self.found.setdefault(text, polib.POEntry(msgid=text, msgstr=""))
        entry.occurrences.append((self.path, str(line)))


def main():
    found = {}
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as page:
            Texts(path, found).feed(page.read())
    template = polib.POFile(wrapwidth=79)
    template.metadata = {"Content-Type": "text/plain; charset=UTF-8"}
    for entry in found.values():
        template.append(entry)
    sys.stdout.write(str(template) if found else "")


main()
