#!/usr/bin/env python3
"""Writes foundation/encoding/code_page_tables.cpp: the names and the byte-to-UTF-16 tables
(bytes 0x80 to 0xFF) of the 28 single-byte code pages of the table codec.

The mappings come from the C library's iconv (the `iconv` program), one byte at a time so that
the composing converters (windows-1255, windows-1258) never combine characters. Bytes a page
leaves undefined become U+FFFD. A few entries are then set to the editions the framework keeps
(see EDITION_FIXES). Python's codecs serve as a cross-check: differences are printed, not used.

Run from the repository root:  python3 scripts/generate/code_pages.py
The build never runs this script; its output is committed.
"""

import codecs
import os
import subprocess
import sys

UNDEFINED = 0xFFFD

# (names: main name first, then aliases; iconv name; Python codec for the cross-check)
PAGES = [
    (["KOI8-R"], "KOI8-R", "koi8_r"),
    (["KOI8-U", "KOI8-RU"], "KOI8-U", "koi8_u"),
    (["ISO-8859-2", "latin2", "iso-ir-101"], "ISO-8859-2", "iso8859_2"),
    (["ISO-8859-3", "latin3", "iso-ir-109"], "ISO-8859-3", "iso8859_3"),
    (["ISO-8859-4", "latin4", "iso-ir-110"], "ISO-8859-4", "iso8859_4"),
    (["ISO-8859-5", "cyrillic", "iso-ir-144"], "ISO-8859-5", "iso8859_5"),
    (["ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"],
     "ISO-8859-6", "iso8859_6"),
    (["ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"], "ISO-8859-7", "iso8859_7"),
    (["ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"], "ISO-8859-8", "iso8859_8"),
    (["ISO-8859-9", "iso-ir-148", "latin5"], "ISO-8859-9", "iso8859_9"),
    (["ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"], "ISO-8859-10", "iso8859_10"),
    (["ISO-8859-13"], "ISO-8859-13", "iso8859_13"),
    (["ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"], "ISO-8859-14", "iso8859_14"),
    (["ISO-8859-16", "iso-ir-226", "latin10"], "ISO-8859-16", "iso8859_16"),
    (["IBM850", "CP850"], "IBM850", "cp850"),
    (["IBM874", "CP874"], "IBM874", "cp874"),
    (["IBM866", "CP866"], "IBM866", "cp866"),
    (["windows-1250", "CP1250"], "CP1250", "cp1250"),
    (["windows-1251", "CP1251"], "CP1251", "cp1251"),
    (["windows-1252", "CP1252", "ISO-8859-1"], "CP1252", "cp1252"),
    (["windows-1253", "CP1253"], "CP1253", "cp1253"),
    (["windows-1254", "CP1254"], "CP1254", "cp1254"),
    (["windows-1255", "CP1255"], "CP1255", "cp1255"),
    (["windows-1256", "CP1256"], "CP1256", "cp1256"),
    (["windows-1257", "CP1257"], "CP1257", "cp1257"),
    (["windows-1258", "CP1258"], "CP1258", "cp1258"),
    (["Apple Roman"], "MACINTOSH", "mac_roman"),
    (["roman8", "hp-roman8"], "HP-ROMAN8", "hp_roman8"),
]

# Entries that differ from the C library's current tables: {main name: {byte: unit}}.
EDITION_FIXES = {
    # The 1987 edition of ISO-8859-7 leaves the euro, drachma and ypogegrammeni bytes undefined.
    "ISO-8859-7": {0xA4: UNDEFINED, 0xA5: UNDEFINED, 0xAA: UNDEFINED},
    # The 1988 edition of ISO-8859-8: overline at 0xAF, no direction marks at 0xFD and 0xFE.
    "ISO-8859-8": {0xAF: 0x203E, 0xFD: UNDEFINED, 0xFE: UNDEFINED},
    # The Macintosh Roman mapping as the platform's maker publishes it.
    "Apple Roman": {0xC6: 0x2206, 0xF0: 0xF8FF},
    # The control range of roman8 is undefined.
    "roman8": {byte: UNDEFINED for byte in range(0x80, 0xA0)},
}

MAX_NAMES = 7


def read_with_iconv(iconv_name):
    """Returns the 128 units of the bytes 0x80-0xFF; U+FFFD where iconv has no character."""
    data = b"".join(bytes([byte, 0x0A]) for byte in range(0x80, 0x100))
    result = subprocess.run(["iconv", "-c", "-f", iconv_name, "-t", "UTF-16LE"], input=data,
                            capture_output=True, check=False)
    lines = result.stdout.decode("utf-16-le").split("\n")[:128]
    if len(lines) != 128:
        sys.exit(f"iconv gave {len(lines)} lines for {iconv_name}")
    units = []
    for byte, text in zip(range(0x80, 0x100), lines):
        if len(text) > 1 or (text and ord(text) > 0xFFFF):
            sys.exit(f"{iconv_name} byte {byte:#x} gives more than one UTF-16 unit")
        units.append(ord(text) if text else UNDEFINED)
    return units


def read_with_python(codec_name):
    units = []
    for byte in range(0x80, 0x100):
        try:
            units.append(ord(bytes([byte]).decode(codec_name)))
        except UnicodeDecodeError:
            units.append(UNDEFINED)
    return units


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_path = os.path.join(root, "foundation", "encoding", "code_page_tables.cpp")
    tables = []
    for names, iconv_name, python_name in PAGES:
        if len(names) > MAX_NAMES:
            sys.exit(f"too many names for {names[0]}")
        units = read_with_iconv(iconv_name)
        for byte, unit in EDITION_FIXES.get(names[0], {}).items():
            units[byte - 0x80] = unit
        reference = read_with_python(python_name)
        for offset, (ours, theirs) in enumerate(zip(units, reference)):
            if ours != theirs:
                print(f"note: {names[0]} byte {offset + 0x80:#04x}: U+{ours:04X}"
                      f" (Python's {python_name}: U+{theirs:04X})")
        tables.append((names, units))
    if len(tables) != 28:
        sys.exit("expected 28 code pages")

    lines = [
        "// The names and byte-to-UTF-16 tables of the single-byte code pages.",
        "// Generated by scripts/generate/code_pages.py from the C library's iconv tables;"
        " do not edit.",
        '#include "foundation/encoding/encoding.h"',
        "",
        "namespace {",
        "",
        "constexpr TwEncoding::CodePageTable codePageTables[TwEncoding::CodePageCount] = {",
    ]
    for names, units in tables:
        quoted = ", ".join('"' + name + '"' for name in names)
        quoted += ", nullptr" * (MAX_NAMES - len(names))
        lines.append(f"    // {names[0]}")
        lines.append(f"    {{{{{quoted}}},")
        lines.append("     {")
        for row in range(0, 128, 8):
            cells = ", ".join(f"0x{unit:04X}" for unit in units[row:row + 8])
            lines.append(f"         {cells}, // 0x{row + 0x80:02X}")
        lines.append("     }},")
    lines += [
        "};",
        "",
        "} // namespace",
        "",
        "const TwEncoding::CodePageTable& TwEncoding::GetCodePageTable(int index) {",
        "    return codePageTables[index];",
        "}",
        "",
    ]
    with open(out_path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))
    print(f"wrote {out_path}")


if __name__ == "__main__":
    main()
