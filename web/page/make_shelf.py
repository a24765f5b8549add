# Copies the sample stories beside the page and lists them in stories/shelf.json, each under the
# title the web edition's own JSON runner reads from it. Usage: make_shelf.py RUNNER STORIES OUT
import json
import shutil
import subprocess
import sys
from pathlib import Path


def title_of(runner, story):
    events = subprocess.run(["node", runner, str(story)], input=b"", capture_output=True).stdout
    first = json.loads(events.splitlines()[0])
    return first["text"] if first.get("event") == "title" else story.stem


def main(runner, stories, out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    shelf = []
    for story in sorted(Path(stories).glob("*.ZTB")):
        shutil.copyfile(story, out / story.name)
        shelf.append({"file": story.name, "title": title_of(runner, story)})
    (out / "shelf.json").write_text(json.dumps(shelf, ensure_ascii=False, separators=(",", ":")) + "\n",
                                    encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:4])
