#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzz targets' seed corpora into fuzz/corpus/<target>/: valid frames of every
reply, event sequences that walk the link through each task, small database files, valid
and hostile, and curve files. Run it again after changing it; the files are committed."""

import os
import sqlite3
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def text(cmd, data=b""):
    """A frame's text between ':' and CR LF: Cmd, length field, data, checksum."""
    body = bytes([cmd, 2 * len(data)]).hex().upper() + data.hex().upper()
    return body + "%02X" % (sum(body.encode()) & 0xFF)


def frame(cmd, data=b""):
    return (":" + text(cmd, data) + "\r\n").encode()


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def live(values):
    return bytes([0, 0, 0]) + b"".join(u16(v) for v in values)


def file_record(number, values, codes=(0, 0, 0, 1)):
    data = bytes([1]) + u16(number) + u16(len(values))
    data += bytes([0x12, 0, 0x31, 0, 0x07, 0])
    data += b"".join(u16(c) for c in codes) + u16(0)
    return data + b"".join(u16(v) for v in values)


def write(target, name, content):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def frames():
    write("fuzz_frame", "connect", frame(ord("A"), bytes([0x4B, 0x44, 0x17, 2, 1, 0x10])))
    write("fuzz_frame", "ack", frame(ord("D")) + frame(ord("B")))
    write("fuzz_frame", "setting", frame(ord("C"), bytes([0, 5, 1, 5, 2, 3, 0])))
    write("fuzz_frame", "live", frame(ord("Q"), live([4000 + i for i in range(32)])))
    write("fuzz_frame", "header", frame(ord("Q"), bytes([1]) + u16(20)))
    write("fuzz_frame", "record", frame(ord("Q"), file_record(1, [4001, 4101])))
    write("fuzz_frame", "noise-between",
          b"\x00\xff~" + frame(ord("D")) + b"xx:\r" + frame(ord("B")))
    # An odd length field: one character after the checksum that counts for nothing.
    body = "4201"
    write("fuzz_frame", "odd-length-field",
          (":" + body + "%02X" % (sum(body.encode()) & 0xFF) + "7\r\n").encode())
    bad = bytearray(frame(ord("D")))
    bad[-3] ^= 1
    write("fuzz_frame", "bad-checksum", bytes(bad))


# Event codes of fuzz_link: see its LLVMFuzzerTestOneInput.
RAW, REPLY, EXPIRE, COMMAND, LOST, BURST, PORTSIDE = 0, 2, 5, 6, 7, 8, 9
CONNECT, DISCONNECT, WRITE, STARTSTOP, DOWNLOAD, EXIT = 0, 1, 2, 3, 4, 5


def cmd(c):
    return bytes([COMMAND, c])


def reply_connect():
    return bytes([REPLY, 0, 0x4B, 0x44, 0x17, 2, 1, 0x10])


def links():
    connected = cmd(CONNECT) + reply_connect()
    write("fuzz_link", "connect", connected)
    write("fuzz_link", "connect-silent", cmd(CONNECT) + bytes([EXPIRE] * 4))
    write("fuzz_link", "disconnect", connected + cmd(DISCONNECT) + bytes([REPLY, 1]))
    write("fuzz_link", "write", connected + cmd(WRITE) + bytes([REPLY, 3, 0]))
    measuring = connected + cmd(STARTSTOP) + bytes([REPLY, 2, 0, 5, 1, 5, 2, 3, 0, REPLY, 3, 0])
    write("fuzz_link", "measure", measuring + bytes([REPLY, 4, 3]) + b"\xa0\x0f" * 3
          + cmd(STARTSTOP) + bytes([REPLY, 3, 0]))
    write("fuzz_link", "measure-full", measuring + bytes([BURST, 4, 2, 0xa0, 0x0f, 0xa1, 0x0f, 200]))
    # A header of 3 records, then each record as asked for.
    record = bytes([REPLY, 6, 1, 2, 0xa0, 0x0f, 0xa5, 0x0f, 0x12, 0x31, 0x07, 0, 0, 0, 1])
    write("fuzz_link", "download", connected + cmd(DOWNLOAD) + bytes([REPLY, 5, 3, 0])
          + record * 3)
    write("fuzz_link", "download-long", connected + cmd(DOWNLOAD) + bytes([REPLY, 5, 0xdc, 0x05])
          + bytes([BURST, 6, 1, 1, 0xa0, 0x0f, 0x12, 0x31, 0x07, 0, 0, 0, 1, 190]))
    write("fuzz_link", "download-lost", connected + cmd(DOWNLOAD) + bytes([REPLY, 5, 3, 0])
          + record + bytes([LOST]))
    write("fuzz_link", "raw", connected + bytes([RAW, 6]) + b"4400C8")


def database(name, statements, page_size=512):
    path = os.path.join(CORPUS, "fuzz_db", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=%d" % page_size)
    for s in statements:
        db.execute(s)
    db.commit()
    db.execute("VACUUM")
    db.close()


SCHEMA = [
    "CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, [Num] INTEGER,"
    " [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)",
    "CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] REAL)",
    "CREATE INDEX [DataByGroup] ON [Data] ([GID], [DID])",
]


def values(gid, n, start=1):
    return ["INSERT INTO Data VALUES (%d, %d, %s)" % (gid, k, 400 + k) for k in range(start, start + n)]


def databases():
    database("valid", SCHEMA
             + ["INSERT INTO [Group] VALUES (1, 0, 5, 0, 1, 0, '2026-12-12')"] + values(1, 5)
             + ["INSERT INTO [Group] VALUES (2, 1, 3, 12, 7, 2, '2026-01-31')"] + values(2, 3))
    database("text-in-integers", SCHEMA
             + ["INSERT INTO [Group] VALUES (1, 'up', 'five', 'steel', 'HV', 'D', 'yesterday')",
                "INSERT INTO Data VALUES (1, 'one', 'four hundred')"])
    database("huge-and-negative-codes", SCHEMA
             + ["INSERT INTO [Group] VALUES (1, -1, -32, 2147483648, 9223372036854775807,"
                " -9223372036854775808, '2026-12-12')"] + values(1, 4)
             + ["INSERT INTO [Group] VALUES (2, 255, 256, 19, 7, 300, '0001-01-01')"] + values(2, 2)
             + ["INSERT INTO [Group] VALUES (3, 9, 1, 9, 6, 4, '9999-12-31')"] + values(3, 1))
    database("dids-out-of-range", SCHEMA
             + ["INSERT INTO [Group] VALUES (1, 0, 5, 0, 1, 0, '2026-12-12')",
                "INSERT INTO Data VALUES (1, -5, 400)", "INSERT INTO Data VALUES (1, 0, 401)",
                "INSERT INTO Data VALUES (1, 33, 402)", "INSERT INTO Data VALUES (1, 100000, 403)",
                "INSERT INTO Data VALUES (1, 1, 1e308)", "INSERT INTO Data VALUES (1, 2, -1e308)",
                "INSERT INTO Data VALUES (1, 3, NULL)"])
    database("forty-values", SCHEMA
             + ["INSERT INTO [Group] VALUES (1, 0, 40, 0, 1, 0, '2026-12-12')"] + values(1, 40))
    database("no-data-table", SCHEMA[:1]
             + ["INSERT INTO [Group] VALUES (1, 0, 5, 0, 1, 0, '2026-12-12')"])
    database("no-group-table", SCHEMA[1:] + values(1, 3))
    database("values-without-group", SCHEMA + values(7, 3)
             + ["INSERT INTO [Group] VALUES (8, 0, 0, 0, 1, 0, '2026-12-12')"])
    database("huge-gids", SCHEMA
             + ["INSERT INTO [Group] VALUES (2147483647, 0, 1, 0, 1, 0, '2026-12-12')"]
             + values(2147483647, 1))
    database("huger-gids", SCHEMA
             + ["INSERT INTO [Group] VALUES (9223372036854775807, 0, 1, 0, 1, 0, '2026-12-12')"]
             + ["INSERT INTO [Group] VALUES (-5, 0, 1, 0, 1, 0, '2026-12-12')"])
    write("fuzz_db", "empty", b"")
    write("fuzz_db", "not-a-database", b"QV.mdb is not this\n" * 4)
    write("fuzz_db", "access-header", b"\x00\x01\x00\x00Standard Jet DB\x00" + bytes(44))


def curve_files():
    """Curve files: the example's rows in use, every kind of row, each way of ending a line,
    faulty rows, a line over the limit, control characters, and a device that never ends
    (an input beginning with the byte 0xFF stands for one)."""
    with open(os.path.join(HERE, "..", "docs", "curves-example.csv"), "rb") as f:
        example = f.read()
    rows = b"".join(line[4:] + b"\n" for line in example.split(b"\n") if line.startswith(b"# > "))
    write("fuzz_curves", "example", example)
    write("fuzz_curves", "example-rows", rows)
    good = (b"G, GC. Iron, HB, points, 340 118, 400 150, 450 178, 500 205, 550 236, 600 270\n"
            b"curve 8, coefficients, 300, 800, 25.0, 0.30, 0.0009, 0, 0\n"
            b"D, Steel, HRC, offset, 0.6\n"
            b"D, Steel, HB, two-point, 400, 125, 700, 505\n"
            b"strength, Mild Steel, offset, 612, 780\n"
            b"curve S3, offset, -2\n")
    write("fuzz_curves", "every-kind", good)
    write("fuzz_curves", "crlf", good.replace(b"\n", b"\r\n"))
    write("fuzz_curves", "cr", b"# c\r" + good.replace(b"\n", b"\r"))
    write("fuzz_curves", "bom-and-spreadsheet",
          b"\xef\xbb\xbf\"curve 3\",offset,0.5,,,,\r\n,,,,,,\r\n")
    write("fuzz_curves", "faulty-rows",
          b"F, Steel, HV, offset, 1\nD, Steel, HRA, offset, 1\ncurve 53, offset, 1\n"
          b"curve 51, offset, 1\nD, Steel, HV, polynomial, 1\nD, Steel, HV\n"
          b"G, GC. Iron, HB, coefficients, 340, 600, -200, 0.5, 0, 0, 0\n"
          + b"x\n" * 30)
    write("fuzz_curves", "long-line", b"curve 3, offset, 0.5 # " + b"x" * 4100 + b"\ncurve 4, offset, 1\n")
    write("fuzz_curves", "control-characters",
          b"\x1b[2J\x1b[31mD, Steel, HV, offset, 1\t2\x07\x7f\nD\xc2\x9b1m, Steel, HV, offset, 1\n")
    write("fuzz_curves", "endless-zeros", b"\xff\x00")
    write("fuzz_curves", "endless-rows", b"\xff" + good)


# Inputs the fuzzers found, kept as they are: not generated, so never removed.
FOUND = {"fuzz_db": ["damaged-freelist-and-index", "rows-out-of-order"]}


JOURNAL_HEADER = b"Quorval journal 1\n"


def journal_entry(payload):
    """One journal entry: its length, the entry, a CRC-32 of both (little-endian)."""
    body = struct.pack("<H", len(payload)) + payload
    return body + struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF)


def journal_group(position, values, state=1, codes=(0, 0, 5, 0, 0, 1, 1), date=45000.0,
                  record=0, texts=("", "", "", "", "", "")):
    """A group entry: the group, its record number, then Part, Lot, Location, Operator, Note
    and SavedAt, each as its length and its UTF-8 bytes."""
    payload = struct.pack("<BHBB", 1, position, state, len(values)) + bytes(codes)
    payload += struct.pack("<d", date) + b"".join(struct.pack("<f", v) for v in values)
    payload += struct.pack("<H", record)
    for text in texts:
        data = text.encode("utf-8")
        payload += struct.pack("<H", len(data)) + data
    return journal_entry(payload)


def journal_saved(position):
    return journal_entry(struct.pack("<BH", 2, position))


def journal_cleared():
    return journal_entry(bytes([3]))


def journals():
    live = b"".join(journal_group(n, [400.0 + n, 401.5, 402.25]) for n in range(1, 6))
    write("fuzz_journal", "empty", b"")
    write("fuzz_journal", "header", JOURNAL_HEADER)
    write("fuzz_journal", "live", JOURNAL_HEADER + live)
    write("fuzz_journal", "saved-and-cleared",
          JOURNAL_HEADER + live + journal_saved(2) + journal_saved(9) + journal_cleared()
          + journal_group(1, [555.5] * 32, codes=(6, 5, 32, 1, 9, 7, 3)))
    write("fuzz_journal", "loaded", JOURNAL_HEADER + journal_group(1, [500.0], state=2)
          + journal_group(2, [], state=1))
    write("fuzz_journal", "identified",
          JOURNAL_HEADER + journal_group(1, [500.0, 501.0], state=2, record=17,
                                         texts=("Welle \u00f6", "L-7", "Halle 3", "K. M\u00fcller",
                                                "first line\nsecond \u20ac",
                                                "2026-12-13T06:30:00Z"))
          + journal_group(2, [410.0], record=18)
          + journal_group(3, [420.0], texts=("", "", "", "", "n" * 1500, "")))
    write("fuzz_journal", "torn-tail", (JOURNAL_HEADER + live)[:-7])
    write("fuzz_journal", "zeroed-tail", JOURNAL_HEADER + live + bytes(300))
    write("fuzz_journal", "out-of-place", JOURNAL_HEADER + journal_group(3, [400.0])
          + journal_group(1, [410.0]) + journal_group(1, [420.0]))
    write("fuzz_journal", "not-a-journal", b"group,reading,date\r\n1,1,2024-01-02\r\n")


def main():
    for target in os.listdir(CORPUS) if os.path.isdir(CORPUS) else []:
        for name in os.listdir(os.path.join(CORPUS, target)):
            if name not in FOUND.get(target, []):
                os.remove(os.path.join(CORPUS, target, name))
    frames()
    links()
    databases()
    curve_files()
    journals()
    return 0


if __name__ == "__main__":
    sys.exit(main())
