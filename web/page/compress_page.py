# Writes NAME.gz and NAME.br beside each file of the page folder, once at build time, for
# zanytales-party to send a browser that takes them; a copy no smaller than its file is left out.
# Zopfli makes the smallest gzip when it is installed, and Brotli's copies need its own tool.
# Usage: compress_page.py FOLDER STAMP [--zopfli PATH] [--brotli PATH]
import argparse
import gzip
import subprocess
from pathlib import Path

COPIES = (".gz", ".br")


def gzip_copy(path, zopfli):
    if zopfli:
        return subprocess.run([zopfli, "-c", str(path)], check=True, capture_output=True).stdout
    return gzip.compress(path.read_bytes(), 9, mtime=0)


def brotli_copy(path, brotli):
    return subprocess.run([brotli, "-c", "-q", "11", str(path)], check=True,
                          capture_output=True).stdout


def copies(path, zopfli, brotli):
    """PATH's compressed copies by their suffixes; None for one that is not made."""
    yield ".gz", gzip_copy(path, zopfli)
    yield ".br", brotli_copy(path, brotli) if brotli else None


def compress(path, zopfli=None, brotli=None):
    """Writes PATH's copies beside it, each only when smaller than PATH, and takes away any older
    copy that is not."""
    for suffix, body in copies(path, zopfli, brotli):
        copy = path.with_name(path.name + suffix)
        if body is not None and len(body) < path.stat().st_size:
            copy.write_bytes(body)
        else:
            copy.unlink(missing_ok=True)


def main():
    parser = argparse.ArgumentParser(
        description="Writes the gzip and Brotli copies of the page folder's files beside them.")
    parser.add_argument("folder", type=Path)
    parser.add_argument("stamp", type=Path)
    parser.add_argument("--zopfli")
    parser.add_argument("--brotli")
    arguments = parser.parse_args()
    files = sorted(path for path in arguments.folder.rglob("*")
                   if path.is_file() and path.suffix not in COPIES)
    for path in files:
        compress(path, arguments.zopfli, arguments.brotli)
    arguments.stamp.touch()


if __name__ == "__main__":
    main()
