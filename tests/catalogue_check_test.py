# po/check-catalogue on a small repository of its own: a source file with three texts, its
# template and a complete German catalogue pass; each case then spoils one thing, and the check
# must fail naming it, or, for changes that leave the texts alone, still pass.
#   catalogue_check_test.py SOURCE_ROOT
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import polib

SOURCE_ROOT = Path(sys.argv.pop(1))
TOOLS = ["check-catalogue", "update-catalogue", "finish_template.py", "html_texts.py"]
GAME = """// TRANSLATORS: a greeting.
const char* hello = Tr("Hello");
const char* open = TrC("menu", "Open");
std::string cats = Fill(TrN("one {count} cat", "{count} cats", n), {{"count", "2"}});
"""
HEADER = {
    "Project-Id-Version": "Fixture 1.0",
    "Report-Msgid-Bugs-To": "fixture@example.invalid",
    "PO-Revision-Date": "2027-01-01 00:00+0000",
    "Last-Translator": "Fixture <fixture@example.invalid>",
    "Language-Team": "German",
    "Language": "de",
    "MIME-Version": "1.0",
    "Content-Type": "text/plain; charset=UTF-8",
    "Content-Transfer-Encoding": "8bit",
    "Plural-Forms": "nplurals=2; plural=(n != 1);",
}


def translated(template, language):
    """A catalogue translating every text of TEMPLATE, each as LANGUAGE: ENGLISH."""
    catalogue = polib.POFile(wrapwidth=79)
    catalogue.metadata = dict(HEADER, Language=language)
    for entry in template:
        copy = polib.POEntry(msgctxt=entry.msgctxt, msgid=entry.msgid,
                             msgid_plural=entry.msgid_plural, flags=list(entry.flags))
        if entry.msgid_plural:
            copy.msgstr_plural = {0: f"{language}: {entry.msgid}",
                                  1: f"{language}: {entry.msgid_plural}"}
        else:
            copy.msgstr = f"{language}: {entry.msgid}"
        catalogue.append(copy)
    return catalogue


class Fixture:
    def __init__(self, root):
        self.root = root
        (root / "po").mkdir()
        for tool in TOOLS:
            shutil.copy2(SOURCE_ROOT / "po" / tool, root / "po" / tool)
        subprocess.run(["git", "init", "-q", root], check=True)
        self.write_source(GAME)
        subprocess.run([root / "po" / "update-catalogue", "--template-only",
                        root / "po" / "zanytales.pot"], check=True)
        (root / "po" / "LINGUAS").write_text("# The languages.\nde\n", encoding="utf-8")
        translated(self.template(), "de").save(str(root / "po" / "de.po"))

    def write_source(self, text):
        (self.root / "game.cpp").write_text(text, encoding="utf-8")
        subprocess.run(["git", "-C", self.root, "add", "game.cpp"], check=True)

    def template(self):
        return polib.pofile(str(self.root / "po" / "zanytales.pot"))

    def german(self):
        return polib.pofile(str(self.root / "po" / "de.po"))

    def save_german(self, catalogue):
        catalogue.save(str(self.root / "po" / "de.po"))

    def edit_german(self, msgid, change):
        catalogue = self.german()
        change(catalogue.find(msgid))
        self.save_german(catalogue)

    def check(self):
        return subprocess.run([self.root / "po" / "check-catalogue"], capture_output=True,
                              text=True)


def add_german_text(fixture):
    catalogue = fixture.german()
    catalogue.append(polib.POEntry(msgid="Goodbye", msgstr="Tschüss"))
    fixture.save_german(catalogue)


def drop_german_text(fixture):
    catalogue = fixture.german()
    catalogue.remove(catalogue.find("Hello"))
    fixture.save_german(catalogue)


def keep_obsolete_text(fixture):
    catalogue = fixture.german()
    catalogue.append(polib.POEntry(msgid="Goodbye", msgstr="Tschüss", obsolete=True))
    fixture.save_german(catalogue)


def german_plural_loses_blank(fixture):
    fixture.edit_german("one {count} cat", lambda entry: entry.msgstr_plural.update({1: "Katzen"}))


def only_lines_moved(fixture):
    fixture.write_source("\n\n// Moved down.\n" + GAME)


def without_languages(fixture):
    (fixture.root / "po" / "LINGUAS").write_text("# None yet.\n", encoding="utf-8")
    (fixture.root / "po" / "de.po").unlink()


# Each case: its name, how it spoils the fixture, and the lines the check must print, or None
# where the check must pass.
CASES = [
    ("complete", lambda fixture: None, None),
    ("only the places of texts moved", only_lines_moved, None),
    ("no languages yet", without_languages, None),
    ("a new text not in the template",
     lambda fixture: fixture.write_source(GAME + 'const char* bye = Tr("Goodbye");\n'),
     ["po/zanytales.pot is out of date", "  texts it lacks:", '    "Goodbye"']),
    ("a text gone from the sources",
     lambda fixture: fixture.write_source(GAME.replace('Tr("Hello")', "nullptr")),
     ["po/zanytales.pot is out of date", "  texts no longer in the sources:", '    "Hello"']),
    ("a plural changed in the sources",
     lambda fixture: fixture.write_source(GAME.replace('"{count} cats"', '"{count} kittens"')),
     ["  texts it lacks:", '    "one {count} cat" (plural "{count} kittens")',
      "  texts no longer in the sources:", '    "one {count} cat" (plural "{count} cats")']),
    ("a translator note changed",
     lambda fixture: fixture.write_source(GAME.replace("a greeting", "said on arrival")),
     ["  texts whose translator note or flags changed:", '    "Hello"']),
    ("a language listed without its catalogue",
     lambda fixture: (fixture.root / "po" / "LINGUAS").write_text("de\nfr\n", encoding="utf-8"),
     ["po/LINGUAS lists fr, but there is no po/fr.po"]),
    ("a catalogue not listed",
     lambda fixture: translated(fixture.template(), "es").save(str(fixture.root / "po/es.po")),
     ["po/es.po is not in po/LINGUAS, so no build compiles or installs it"]),
    ("an untranslated text",
     lambda fixture: fixture.edit_german("Hello", lambda entry: setattr(entry, "msgstr", "")),
     ["po/de.po leaves these untranslated:", '    "Hello"']),
    ("a fuzzy text",
     lambda fixture: fixture.edit_german("Open", lambda entry: entry.flags.append("fuzzy")),
     ["po/de.po has these marked fuzzy (check them, then drop the mark):", '    "menu" | "Open"']),
    ("a text of the template missing", drop_german_text,
     ["po/de.po lacks these texts of the template (run po/update-catalogue):", '    "Hello"']),
    ("a text the template lacks", add_german_text,
     ["po/de.po holds texts the template does not (run po/update-catalogue):", '    "Goodbye"']),
    ("an obsolete text kept", keep_obsolete_text,
     ["po/de.po keeps 1 obsolete texts (#~); po/update-catalogue drops them"]),
    ("a blank lost in a translation", german_plural_loses_blank,
     ["po/de.po: msgfmt --check says:", "argument 'count' doesn't exist in 'msgstr[1]'"]),
    ("a header naming another language",
     lambda fixture: translated(fixture.template(), "fr").save(str(fixture.root / "po/de.po")),
     ['po/de.po: its header says Language "fr", not de']),
]


class CatalogueCheckTest(unittest.TestCase):
    def test_each_fault_is_named(self):
        for name, spoil, wanted in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                fixture = Fixture(Path(work))
                spoil(fixture)
                result = fixture.check()
                if wanted is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertIn("the template's 3 texts are current", result.stdout)
                    continue
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                position = 0
                for line in wanted:
                    found = result.stdout.find(line, position)
                    self.assertNotEqual(found, -1, f"{line!r} not in order in:\n{result.stdout}")
                    position = found + len(line)
                self.assertIn("the catalogue has the faults above", result.stderr)


if __name__ == "__main__":
    unittest.main()
