# The desktop entry and the AppStream file as the build translates them with msgfmt: with no
# language they stay the English files byte for byte; with two languages translating every text
# of the template, each text of theirs has its translation beside it, dropping the translations
# gives the English back, and desktop-file-validate and appstreamcli --pedantic find nothing.
#   translated_entries_test.py SOURCE_ROOT BUILD_DIR
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import polib

SOURCE_ROOT, BUILD_DIR = (Path(argument) for argument in sys.argv[1:3])
del sys.argv[1:3]
LANGUAGES = ["de", "ar"]
DESKTOP_KEYS = ["Name", "GenericName", "Comment", "Keywords"]
# The AppStream elements whose texts a software centre shows translated.
METAINFO_TEXTS = ["name", "summary", "developer_name", "description/p", "description/ul/li",
                  "keywords/keyword", "screenshots/screenshot/caption"]
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def one(paths):
    paths = list(paths)
    assert len(paths) == 1, paths
    return paths[0]


def translation(language, english):
    return f"{language}: {english}"


def write_catalogues(folder, languages):
    """po/LINGUAS and a catalogue per language, each translating every text of the template."""
    folder.mkdir(exist_ok=True)
    (folder / "LINGUAS").write_text("# The languages.\n" + "".join(f"{l}\n" for l in languages))
    for language in languages:
        catalogue = polib.pofile(str(SOURCE_ROOT / "po" / "zanytales.pot"))
        catalogue.metadata.update(Language=language,
                                  **{"Plural-Forms": "nplurals=2; plural=(n != 1);"})
        for entry in catalogue:
            if entry.msgid_plural:
                entry.msgstr_plural = {0: translation(language, entry.msgid),
                                       1: translation(language, entry.msgid_plural)}
            else:
                entry.msgstr = translation(language, entry.msgid)
        catalogue.save(str(folder / f"{language}.po"))


def translated(kind, template, folder, out):
    subprocess.run(["msgfmt", f"--{kind}", f"--template={template}", "-d", folder, "-o", out],
                   check=True)
    return out.read_text(encoding="utf-8")


def without_translations(text):
    kept = [line for line in text.splitlines(keepends=True)
            if not re.match(r"[A-Za-z]+\[[^]]+\]=", line) and 'xml:lang="' not in line]
    return "".join(kept)


class TranslatedEntriesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.folder = Path(self.work.name)
        id_name = one(BUILD_DIR.glob("english/*.metainfo.xml")).name
        self.metainfo = BUILD_DIR / "english" / id_name
        self.desktop = SOURCE_ROOT / "cmake" / "install" / id_name.replace(".metainfo.xml",
                                                                           ".desktop.in")
        self.outputs = {"desktop": self.folder / id_name.replace(".metainfo.xml", ".desktop"),
                        "xml": self.folder / id_name}

    def tearDown(self):
        self.work.cleanup()

    def both(self, languages):
        write_catalogues(self.folder / "po", languages)
        return {kind: translated(kind, template, self.folder / "po", self.outputs[kind])
                for kind, template in [("desktop", self.desktop), ("xml", self.metainfo)]}

    def test_without_languages_the_files_are_the_english_ones(self):
        files = self.both([])
        self.assertEqual(files["desktop"], self.desktop.read_text(encoding="utf-8"))
        self.assertEqual(files["xml"], self.metainfo.read_text(encoding="utf-8"))

    def test_each_text_has_each_translation_and_the_english_stays(self):
        files = self.both(LANGUAGES)
        self.assertEqual(without_translations(files["desktop"]),
                         self.desktop.read_text(encoding="utf-8"))
        self.assertEqual(without_translations(files["xml"]),
                         self.metainfo.read_text(encoding="utf-8"))
        entry = dict(line.split("=", 1) for line in files["desktop"].splitlines() if "=" in line)
        root = ElementTree.fromstring(files["xml"])
        for language in LANGUAGES:
            for key in DESKTOP_KEYS:
                with self.subTest(language=language, key=key):
                    self.assertEqual(entry.get(f"{key}[{language}]"),
                                     translation(language, entry[key]))
            for path in METAINFO_TEXTS:
                elements = root.findall(path)
                english = [" ".join(e.text.split()) for e in elements if XML_LANG not in e.attrib]
                theirs = [e.text for e in elements if e.get(XML_LANG) == language]
                with self.subTest(language=language, element=path):
                    self.assertTrue(english)
                    self.assertEqual(theirs, [translation(language, text) for text in english])

    def test_the_translated_files_validate(self):
        self.both(LANGUAGES)
        desktop = subprocess.run(["desktop-file-validate", self.outputs["desktop"]],
                                 capture_output=True, text=True)
        self.assertEqual(desktop.stdout + desktop.stderr, "")
        self.assertEqual(desktop.returncode, 0)
        appstream = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net",
                                    self.outputs["xml"]], capture_output=True, text=True)
        faults = [line for line in appstream.stdout.splitlines() if re.match(r" *[EWP]: ", line)]
        self.assertEqual(faults, [], appstream.stdout)


if __name__ == "__main__":
    unittest.main()
