#!/usr/bin/env python3
"""Reads an exported table with standard readers and prints what they saw as JSON.

  read_table.py csv FILE   -> {"bom": bool, "rows": [[field, ...], ...]}
  read_table.py json FILE  -> {"problems": [...], "document": {...}}
  read_table.py xlsx FILE  -> {"sheet", "cells", "formats", "bold", "fills", "widths", "frozen"}
"""
import csv
import io
import json
import sys


def read_csv(path):
    raw = open(path, "rb").read()
    bom = raw.startswith(b"\xef\xbb\xbf")
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    return {"bom": bom, "rows": rows}


def read_json(path):
    doc = json.load(open(path, encoding="utf-8"))
    problems = []

    def need(cond, what):
        if not cond:
            problems.append(what)

    need(isinstance(doc.get("title"), str), "title is not a string")
    m = doc.get("municipality", "missing")
    need(m is None or (isinstance(m, dict) and isinstance(m.get("number"), int)
                       and isinstance(m.get("name"), str)), "municipality is neither null nor {number, name}")
    cols = doc.get("columns")
    need(isinstance(cols, list) and all(isinstance(c, dict) and set(c) == {"key", "name", "unit"} for c in cols),
         "columns are not [{key, name, unit}]")
    keys = [c["key"] for c in cols] if isinstance(cols, list) else []
    units = doc.get("units")
    need(isinstance(units, dict) and sorted(units) == sorted(keys), "units do not name every column")
    rows = doc.get("rows")
    need(isinstance(rows, list) and all(isinstance(r, dict) and sorted(r) == sorted(keys) for r in rows),
         "rows do not hold exactly the column keys")
    return {"problems": problems, "document": doc}


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells, formats, bold, fills = [], [], [], []
    for row in sheet.iter_rows():
        cells.append([c.value for c in row])
        formats.append([c.number_format for c in row])
        bold.append([bool(c.font and c.font.b) for c in row])
        fills.append([(c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else None) for c in row])
    widths = {}
    for i in range(1, sheet.max_column + 1):
        letter = get_column_letter(i)
        dim = sheet.column_dimensions.get(letter)
        widths[letter] = dim.width if dim is not None else None
    return {"sheet": sheet.title, "cells": cells, "formats": formats, "bold": bold, "fills": fills,
            "widths": widths, "frozen": sheet.freeze_panes}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = {"csv": read_csv, "json": read_json, "xlsx": read_xlsx}[kind](path)
    json.dump(result, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
