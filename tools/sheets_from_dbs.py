#!/usr/bin/env python3
"""Writes game tables kept as JSON row arrays as tab-separated spreadsheets.

Usage: sheets_from_dbs.py <DBs folder> <Spreadsheets folder> NAME...

Each NAME.json in the first folder holds an array of rows (row 0 the column
names), each row an array of cells. NAME.tsv in the second folder gets one
line per row, the cells separated by tabs: numbers exactly as the JSON text
writes them (so 1.0 stays a float and 30 an int), strings as they are,
empty strings and nulls as empty pieces. A string that the spreadsheet bake
would read as a number, or one holding a tab or a line break, cannot be kept
and stops the conversion.

Used once to move the game's tables to spreadsheets; they are kept by hand
from then on.
"""
import json
import re
import sys
from pathlib import Path

# The numbers the spreadsheet bake accepts (anything else stays a string).
NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]*)?")


class RawNumber(str):
    """A number kept as the JSON text wrote it."""


def cell_text(cell, where):
    if cell is None or cell == "":
        return ""
    if isinstance(cell, RawNumber):
        return str(cell)
    if isinstance(cell, bool):
        raise ValueError(f"{where}: a true/false cell has no spreadsheet form")
    if isinstance(cell, str):
        if NUMBER.fullmatch(cell) or "\t" in cell or "\n" in cell or "\r" in cell:
            raise ValueError(f"{where}: the string {cell!r} would not read back as the same string")
        return cell
    raise ValueError(f"{where}: a {type(cell).__name__} cell has no spreadsheet form")


def convert(source: Path, target: Path) -> None:
    rows = json.loads(source.read_text(encoding="utf-8"), parse_float=RawNumber, parse_int=RawNumber)
    if not isinstance(rows, list) or not all(isinstance(r, list) for r in rows):
        raise ValueError(f"{source}: not an array of rows")
    lines = []
    for i, row in enumerate(rows):
        pieces = [cell_text(c, f"{source} row {i} cell {j}") for j, c in enumerate(row)]
        if not any(pieces):
            raise ValueError(f"{source} row {i}: an empty row would be skipped")
        lines.append("\t".join(pieces))
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    dbs, sheets = Path(argv[1]), Path(argv[2])
    sheets.mkdir(parents=True, exist_ok=True)
    for name in argv[3:]:
        convert(dbs / f"{name}.json", sheets / f"{name}.tsv")
        print(f"{name}: {sheets / (name + '.tsv')}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
