#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The audit trail's hashes recomputed from a database file with Python's standard library
alone, from the canonical forms as they are written down for anyone to follow:

    audit_canonical.py FILE

prints one line for every entry of AuditLog, in Seq order:
    entry SEQ HASH      the SHA-256 of its Prev followed by its canonical text
and one for every stored group, in GID order:
    group GID DIGEST    the SHA-256 of the group's canonical content

A field is "~" for NULL, else the length of its UTF-8 bytes, ":" and the bytes. A number is its
decimal text, a reading its value with two decimals, the date of a group the date part of what
is stored (yyyy-MM-dd).
"""
import hashlib
import re
import sqlite3
import sys


def field(value):
    if value is None:
        return b"~"
    data = str(value).encode("utf-8")
    return b"%d:%s" % (len(data), data)


def number(value):
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return field(value)


def reading(value):
    if value is None:
        return b"~"
    try:
        return field("%.2f" % float(value))
    except ValueError:
        return field(value)


def date(value):
    if isinstance(value, str) and re.match(r"\d{4}-\d{2}-\d{2}([T ]|$)", value):
        return field(value[:10])
    return field(value)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def main(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    tables = {name.lower() for (name,) in db.execute("select name from sqlite_master")}

    if "auditlog" in tables:
        for seq, time, actor, action, target, detail, digest, prev in db.execute(
                'select Seq, Time, Actor, Action, Target, Detail, Digest, Prev '
                'from AuditLog order by Seq'):
            text = (number(seq) + field(time) + field(actor) + field(action) + field(target)
                    + field(detail) + field(digest))
            print("entry %d %s" % (seq, sha256(prev.encode("ascii") + text)))

    for gid, *row, time in db.execute(
            'select GID, Dir, Num, Mat, HS, Dev, Time from "Group" order by GID').fetchall():
        text = b"G" + b"".join(number(v) for v in [gid] + row) + date(time)
        for did, data in db.execute("select DID, Data from Data where GID = ? order by DID",
                                    (gid,)):
            text += b"D" + number(did) + reading(data)
        info = None
        if "groupinfo" in tables:
            info = db.execute("select Part, Lot, Location, Operator, Note, SavedAt, Record "
                              "from GroupInfo where GID = ?", (gid,)).fetchone()
        if info is None:
            text += b"N"
        else:
            text += b"I" + b"".join(field(v) for v in info[:6]) + number(info[6])
        print("group %d %s" % (gid, sha256(text)))


if __name__ == "__main__":
    main(sys.argv[1])
