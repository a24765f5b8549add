# Compares the name rule on ICU (a native probe) with the web build's tables (the probe in
# WebAssembly under node): every code point, texts that NFC reorders and joins, invalid UTF-8,
# case folding and random mixtures. Usage: compare_player_text.py NATIVE_PROBE WASM_PROBE.js
import random
import subprocess
import sys


def hex_of(data):
    return data.hex() or "-"


def utf8(cp):
    # Python refuses to encode surrogates as UTF-8; their three-byte form is what a typist's
    # broken encoder would send.
    if 0xD800 <= cp <= 0xDFFF:
        return bytes([0xED, 0xA0 | ((cp >> 6) & 0x1F), 0x80 | (cp & 0x3F)])
    return chr(cp).encode("utf-8")


def cases(rng):
    marks = [0x0300, 0x0301, 0x0308, 0x0323, 0x0327, 0x031B, 0x0345, 0x05B0, 0x0F71, 0x1DCE,
             0x302A, 0x3099, 0x309A, 0x0CD5, 0x0B3E, 0x0DCF, 0x110BA]
    letters = [0x41, 0x61, 0x45, 0x65, 0x4F, 0x6F, 0x55, 0x75, 0x3B1, 0x3C9, 0x438, 0x1100,
               0x1161, 0x11A8, 0xAC00, 0xAC01, 0x0B47, 0x0DD9, 0x304B, 0x212B, 0x1E9E, 0xDF,
               0x130, 0x131, 0x3A3, 0x3C2, 0x1F0, 0xFB03, 0x1FB3, 0x1F80, 0x20, 0xA0, 0x3000,
               0x200B, 0x2028, 0x85, 0x9, 0xAD, 0x202E, 0xE000, 0x378, 0x1F600]
    for cp in range(0x110000):
        yield f"C {hex_of(utf8(cp))} 24"
        if cp < 0x32000 or 0xE0000 <= cp < 0xE1000:
            text = chr(cp) if not 0xD800 <= cp <= 0xDFFF else "x"
            yield f"C {hex_of(('e' + text + chr(0x0323) + chr(0x0301)).encode())} 24"
            yield f"S {hex_of(text.encode())} {hex_of(text.upper().encode())}"
            yield f"S {hex_of(text.encode())} {hex_of(text.casefold().encode())}"
    bad = [b"\xc0\x80", b"\xc1\xbf", b"\xe0\x80\x80", b"\xe0\x9f\xbf", b"\xed\xa0\x80",
           b"\xed\xbf\xbf", b"\xf0\x80\x80\x80", b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80",
           b"\xf8\x88\x80\x80\x80", b"\x80", b"\xbf", b"\xe2\x82", b"\xf0\x9f\x98", b"\xff",
           b"\xfe", b"a\xc3", b"\xc3a", b"ok\x00ok"]
    for data in bad:
        yield f"C {hex_of(data)} 24"
        yield f"S {hex_of(data)} {hex_of(data)}"
        yield f"S {hex_of(data)} {hex_of(b'a')}"
    for _ in range(20000):
        pool = marks + letters
        text = "".join(chr(rng.choice(pool)) for _ in range(rng.randint(0, 8)))
        yield f"C {hex_of(text.encode())} {rng.randint(0, 6)}"
        other = rng.choice([text.upper(), text.lower(), text.casefold(), text[::-1]])
        yield f"S {hex_of(text.encode())} {hex_of(other.encode())}"
    for _ in range(5000):
        data = bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 6)))
        yield f"C {hex_of(data)} 24"


def answers(command, text):
    return subprocess.run(command, input=text, capture_output=True, check=True).stdout


def main(native, wasm):
    lines = list(cases(random.Random(31)))
    text = ("\n".join(lines) + "\n").encode()
    icu = answers([native], text).splitlines()
    web = answers(["node", wasm], text).splitlines()
    if len(icu) != len(lines) or len(web) != len(lines):
        sys.exit(f"answers: {len(icu)} from ICU, {len(web)} from the web build, {len(lines)} asked")
    differences = [(case, a, b) for case, a, b in zip(lines, icu, web) if a != b]
    for case, a, b in differences[:20]:
        print(f"{case}: ICU {a.decode()}, web {b.decode()}")
    print(f"{len(lines)} cases, {len(differences)} differ")
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
