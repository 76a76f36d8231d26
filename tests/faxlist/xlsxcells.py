#!/usr/bin/env python3
"""Prints the first sheet of an .xlsx as JSON, read with nothing but the standard library:
{"cells": {"A2": {"type": "s"|"n"|"d", "value": ..., "fill": "RRGGBB", "format": "..."}},
 "widths": {"A": 5.71, ...}}
"type" is "d" for a number shown with a date or time format, as a spreadsheet reads it."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
BUILTIN_DATES = set(range(14, 23)) | set(range(45, 48))


def column_letters(number):
    letters = ""
    while number:
        number, rest = divmod(number - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def main(path):
    book = zipfile.ZipFile(path)
    names = book.namelist()
    shared = []
    if "xl/sharedStrings.xml" in names:
        root = ET.fromstring(book.read("xl/sharedStrings.xml"))
        shared = ["".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])) for si in root.findall("m:si", NS)]
    styles = ET.fromstring(book.read("xl/styles.xml"))
    formats = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.findall("m:numFmts/m:numFmt", NS)}
    fills = []
    for fill in styles.findall("m:fills/m:fill", NS):
        color = fill.find("m:patternFill/m:fgColor", NS)
        fills.append(color.get("rgb", "")[-6:] if color is not None else "")
    xfs = [(int(x.get("fillId", 0)), int(x.get("numFmtId", 0))) for x in styles.findall("m:cellXfs/m:xf", NS)]

    sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
    widths = {}
    for col in sheet.findall("m:cols/m:col", NS):
        for n in range(int(col.get("min")), int(col.get("max")) + 1):
            widths[column_letters(n)] = float(col.get("width"))
    cells = {}
    for c in sheet.iter("{%s}c" % NS["m"]):
        fill_id, fmt_id = xfs[int(c.get("s", 0))]
        fmt = formats.get(fmt_id, "General" if fmt_id == 0 else str(fmt_id))
        kind = c.get("t", "n")
        v = c.find("m:v", NS)
        if kind == "s":
            entry = {"type": "s", "value": shared[int(v.text)]}
        elif kind == "inlineStr":
            entry = {"type": "s", "value": "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))}
        elif kind == "str":
            entry = {"type": "s", "value": v.text if v is not None else ""}
        elif v is None:
            entry = {"type": "n", "value": None}
        else:
            dated = fmt_id in BUILTIN_DATES or bool(re.search(r"[dmyhs]", fmt if fmt_id in formats else ""))
            entry = {"type": "d" if dated else "n", "value": float(v.text)}
        entry["fill"] = fills[fill_id] if fill_id < len(fills) else ""
        entry["format"] = fmt
        cells[c.get("r")] = entry
    json.dump({"cells": cells, "widths": widths}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
