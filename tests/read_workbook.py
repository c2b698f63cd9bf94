#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an .xlsx workbook back with openpyxl, a reader the program has no part in, and prints
what a spreadsheet would show as JSON: the sheets in their order, the document's properties, and
of each sheet its frozen cell, its filter, its columns' widths, every cell (kind, value, number
format) and its charts (kind, title, place, each series' name and ranges).

A number is printed as Python's repr of the double it reads, so the test compares it bit for
bit; a date cell as its ISO date."""

import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def text_of(rich):
    """The words of a chart's or an axis' title."""
    if rich is None or rich.tx is None or rich.tx.rich is None:
        return None
    return "".join(run.t for p in rich.tx.rich.p for run in (p.r or []))


def reference(source):
    if source is None:
        return None
    for ref in (getattr(source, "numRef", None), getattr(source, "strRef", None)):
        if ref is not None:
            return ref.f
    return None


def cell_of(cell):
    value = cell.value
    if value is None:
        return None
    if isinstance(value, datetime.datetime):
        return {"kind": "date", "value": value.date().isoformat(), "format": cell.number_format}
    if isinstance(value, bool):
        return {"kind": "bool", "value": value}
    if isinstance(value, (int, float)):
        return {"kind": "number", "value": repr(float(value)), "format": cell.number_format}
    return {"kind": "text" if cell.data_type == "s" else cell.data_type, "value": str(value),
            "format": cell.number_format}


def chart_of(chart):
    series = []
    for s in chart.series:
        name = None
        if s.tx is not None:
            name = s.tx.v if s.tx.v is not None else (s.tx.strRef.f if s.tx.strRef else None)
        series.append({"name": name, "categories": reference(s.cat), "values": reference(s.val)})
    anchor = chart.anchor._from
    return {"kind": type(chart).__name__, "title": text_of(chart.title),
            "x_title": text_of(chart.x_axis.title), "y_title": text_of(chart.y_axis.title),
            "row": anchor.row, "column": anchor.col, "series": series}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    props = book.properties
    out = {"sheets": book.sheetnames,
           "properties": {"title": props.title, "description": props.description,
                          "created": props.created.replace(tzinfo=datetime.timezone.utc)
                          .isoformat() if props.created else None},
           "sheet": {}}
    for ws in book.worksheets:
        rows = []
        for row in ws.iter_rows():
            rows.append([cell_of(c) for c in row])
        widths = {}
        for column in range(1, ws.max_column + 1):
            letter = get_column_letter(column)
            if letter in ws.column_dimensions and ws.column_dimensions[letter].customWidth:
                widths[letter] = ws.column_dimensions[letter].width
        out["sheet"][ws.title] = {"freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
                                  "widths": widths, "rows": rows,
                                  "charts": [chart_of(c) for c in ws._charts]}
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
