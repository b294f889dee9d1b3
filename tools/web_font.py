#!/usr/bin/env python3
"""Cuts the page's font down to the characters the game can show.

usage: web_font.py SOURCE_FONT OUTPUT_FONT SOURCE_DIR

The characters are every one written in the game's sources (labels,
messages, names) and all of printable ASCII (numbers, scores, addresses
and the host's English texts), so the page downloads a few hundred
glyphs instead of the whole CJK font. Needs fontTools (Debian's
python3-fonttools).
"""
import os
import sys
import tempfile


def game_characters(source_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder, _, files in os.walk(source_dir):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                chars.update(c for c in f.read() if ord(c) >= 0xA0)
    # The replacement character, drawn for anything a host sends that the
    # font lacks, is kept too.
    chars.add("\ufffd")
    return "".join(sorted(chars))


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source_font, output_font, source_dir = argv[1:]
    try:
        from fontTools import subset
    except ImportError:
        print("web_font.py: fontTools is missing (apt-get install python3-fonttools)", file=sys.stderr)
        return 1
    text = game_characters(source_dir)
    os.makedirs(os.path.dirname(os.path.abspath(output_font)), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(text)
        text_file = f.name
    try:
        subset.main([source_font, "--font-number=0", "--text-file=" + text_file,
                     "--output-file=" + output_font, "--no-hinting", "--layout-features=*"])
    finally:
        os.unlink(text_file)
    print("web font: %d characters, %d bytes" % (len(text), os.path.getsize(output_font)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
