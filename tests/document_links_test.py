# Every relative link and picture of the README and docs/*.md names a file that is there, and
# every "#heading" link a heading of the page it points into, so that moving a chapter cannot
# leave a reader at a dead end. Usage: document_links_test.py ROOT (its README.md and docs/*.md)
# or document_links_test.py FILE.md...
import re
import sys
from pathlib import Path

LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*```")
CODE_SPAN = re.compile(r"`[^`]*`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def prose_lines(path):
    """The lines of `path` outside fenced code, with their numbers: code shows links, not makes them."""
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
        elif not in_fence:
            yield number, line


def anchors(path):
    """The anchors a renderer gives the headings of `path`: lower case, punctuation dropped, spaces
    as hyphens, and a repeated heading numbered from -1."""
    seen = {}
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        slug = re.sub(r"[^\w\- ]", "", match.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        yield slug if count == 0 else f"{slug}-{count}"


def broken_links(page):
    """Each link of `page` that leads nowhere, in words."""
    for number, line in prose_lines(page):
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            if re.match(r"[a-z]+:", target):
                continue  # another site's address, not a file of ours
            name, _, anchor = target.partition("#")
            linked = (page.parent / name).resolve() if name else page
            if not linked.is_file():
                yield f"{page}:{number}: no such file: {target}"
            elif anchor and anchor not in set(anchors(linked)):
                yield f"{page}:{number}: no heading #{anchor} in {linked.name}"


def pages(arguments):
    if len(arguments) == 1 and Path(arguments[0]).is_dir():
        root = Path(arguments[0])
        return [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    return [Path(argument) for argument in arguments]


def main():
    checked = pages(sys.argv[1:])
    broken = [fault for page in checked for fault in broken_links(page)]
    for fault in broken:
        print(fault)
    print(f"{len(broken)} broken links in {len(checked)} pages")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
