# Plays every sample story and thousands of generated ones (faulty ones among them) through
# zanytales-cli --json and the web edition's runner, alone and with players, and compares their
# output byte for byte and their exit codes.
# Usage: compare_json.py ZANYTALES_CLI ZANYTALES_JSON_MJS STORIES_FOLDER [GENERATED_COUNT]
import concurrent.futures
import json
import random
import subprocess
import sys
import tempfile
from pathlib import Path

WORDS = ["lion", "ténèbres", "Ærø", "naïve", "ﬁsh", "日本", "😀", "", "  ", "\t", "a\u0301",
         "\u202e", "x" * 210, "Straße", "<b>", "\"q\"", "back\\slash", "line\nbreak", "\u00ad"]


def commands(rng, requests):
    """A driver's lines: answers (some refused), type size steps, plays again and reloads."""
    lines = []
    for _ in range(requests + rng.randint(0, 4)):
        roll = rng.random()
        if roll < 0.75:
            lines.append(json.dumps({"response": rng.choice(WORDS)}, ensure_ascii=rng.random() < 0.5))
        elif roll < 0.85:
            lines.append(json.dumps({"font": rng.choice(["big", "BIG", "small", "x"])}))
        elif roll < 0.9:
            lines.append(json.dumps({"again": True}))
        elif roll < 0.95:
            lines.append(json.dumps({"reload": True}))
        else:
            lines.append('{"response": "plain"}')
    if rng.random() < 0.05:
        lines.append("not a command")
    return ("\n".join(lines) + "\n").encode()


def generated_story(rng):
    """A title, an author and story lines of text and markup, faults and odd bytes included."""
    pieces = ["Once", "the", "[a noun]", "[an adjective/1]", "{1}", "[a verb/2]", "{2}", "{3}",
              "[", "]", "{", "}", "[]", "{}", "[/4]", "[a [b] c]", "é", "\u00e9", "e\u0301", ".",
              "!", "?", "  ", "[a name/9]", "{9}", "«quoted»", "[a place/1]"]
    lines = [rng.choice(["A Tale", "", "Ωmega", "T" * 40]), rng.choice(["Someone", "", "Ana"])]
    for _ in range(rng.randint(0, 6)):
        lines.append(" ".join(rng.choice(pieces) for _ in range(rng.randint(0, 12))))
    data = "\n".join(lines).encode()
    if rng.random() < 0.1:
        data = data.replace(b"\n", b"\r\n")
    if rng.random() < 0.1:
        data += b"\n caf\xe9 [a word]"  # a Windows-1252 line
    return data


def play(program, story, players, driver):
    command = list(program) + (["--players", players] if players else []) + [str(story)]
    done = subprocess.run(command, input=driver, capture_output=True, timeout=60)
    return done.returncode, done.stdout


def compare(cli, runner, story, players, driver):
    native = play([cli, "--json"], story, players, driver)
    web = play(["node", runner], story, players, driver)
    return None if native == web else f"{story} players={players!r}: exit {native[0]} vs {web[0]}"


def main(cli, runner, stories, count):
    rng = random.Random(31)
    with tempfile.TemporaryDirectory() as folder:
        games = []
        for story in sorted(Path(stories).glob("*.ZTB")):
            for players in ("", "Ana,Ben,Cy"):
                games.append((story, players, commands(rng, 40)))
        for number in range(count):
            story = Path(folder) / f"GEN{number}.ZTB"
            story.write_bytes(generated_story(rng))
            games.append((story, rng.choice(["", "Ana,Ben", "Zoë,ZOE"]), commands(rng, 12)))
        games.append((Path(folder) / "MISSING.ZTB", "", b'{"response":"x"}\n'))
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            failures = [f for f in pool.map(lambda g: compare(cli, runner, *g), games) if f]
    for failure in failures[:20]:
        print(failure)
    print(f"{len(games)} games, {len(failures)} differ")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 2000)
