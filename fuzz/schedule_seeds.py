#!/usr/bin/env python3
"""Writes the seed inputs of schedule_fuzz: small schedule files of whole 504-byte records of
every status, records whose fields are full to the last unit, corrupt ones whose text runs to
the end of its field without a terminator, and repeating ones (an id in the stamp's free
units, the rule, the continued mark and the series day in bytes 498 and 499) missed before the
fuzz target's start. Run from anywhere; the seeds go to
fuzz/corpus/schedule_fuzz/."""
import pathlib
import struct

PENDING, SENT, FAILED, SENDING = 0, 1, 2, 3
FIELDS = (("name", 56), ("number", 16), ("stamp", 16), ("text", 161))


def field(text, units, terminated=True):
    data = text.encode("utf-16-le")
    room = units - (1 if terminated else 0)
    assert len(data) // 2 <= room, text
    if not terminated:
        assert len(data) // 2 == units, text
    return data + b"\0" * (units * 2 - len(data))


NEVER, DAY, WEEK, MONTH, YEAR = range(5)


def record(name, number, stamp, text, status=PENDING, unterminated=(), rule=NEVER,
           continued=False, day=0, rid=0):
    values = {"name": name, "number": number, "stamp": stamp, "text": text}
    data = bytearray(
        b"".join(field(values[f], units, f not in unterminated) for f, units in FIELDS))
    if rid:
        struct.pack_into("<3H", data, 170, rid & 0xFFFF, (rid >> 16) & 0xFFFF, rid >> 32)
    data += bytes([rule | (0x80 if continued else 0), day]) + struct.pack("<i", status)
    assert len(data) == 504
    return bytes(data)


STAMP = "202612241830"
SEEDS = {
    "pending": [
        record("Ann Smith", "+4917011", STAMP, "See you at eight"),
        record("Jürgen 😀", "07700900123", "202612241831", "Grüße aus Köln 🎄"),
    ],
    "sending": [
        record("Ann Smith", "+4917011", STAMP, "On its way", SENDING),
        record("Bob", "+4917022", STAMP, "Next in line"),
    ],
    "sent": [record(f"R{i}", f"+491700000{i}", STAMP, "Choir at 8", SENT) for i in range(3)],
    "failed": [
        record("Ann Smith", "+4420", STAMP, "Refused", FAILED),
        record("Bob", "+4917022", "202612241829", "Missed", PENDING),
    ],
    "every_status_and_a_torn_tail": [
        record("P", "1", STAMP, "pending"),
        record("S", "2", STAMP, "sent", SENT),
        record("F", "3", STAMP, "failed", FAILED),
        record("C", "4", STAMP, "cut short", SENDING),
        record("O", "5", STAMP, "status 7", 7),
    ],
    "full_fields": [
        record("N" * 55, "+49170123456789", STAMP, "T" * 160),
        record("😀" * 27, "+4917011", STAMP, "Ü" * 160, SENT),
    ],
    "corrupt_number": [
        record("Cut", "+491701234567890", STAMP, "16 digits", unterminated=("number",)),
        record("Fine", "+4917011", STAMP, "due too"),
    ],
    "corrupt_name": [record("N" * 56, "+4917011", STAMP, "name", unterminated=("name",))],
    "corrupt_stamp": [
        record("Stamp", "+4917011", STAMP + "0000", "stamp", SENT, unterminated=("stamp",))
    ],
    "corrupt_text": [
        record("Text", "+4917011", STAMP, "T" * 161, SENDING, unterminated=("text",)),
        record("Failed", "+4917011", STAMP, "T" * 161, FAILED, unterminated=("text",)),
    ],
    "repeating": [
        record("Ann", "+4917011", "202612151000", "Bins out", rule=WEEK, rid=1),
        record("Ann", "+4917011", "202601311200", "Rent", rule=MONTH, day=31, rid=2),
        record("Bo", "+4917022", "202402291200", "Birthday", rule=YEAR, day=29, rid=3),
        record("Cy", "+4917033", "202612211000", "Pills", rule=DAY, continued=True, rid=4),
        record("Cy", "+4917033", "202612221000", "Pills", rule=DAY, rid=5),
        record("Di", "+4917044", "999912311000", "Last", rule=DAY, rid=6),
        record("Ed", "+4917055", "202612011000", "Sent", SENT, rule=WEEK, continued=True, rid=7),
    ],
}
TAILS = {"every_status_and_a_torn_tail": record("Torn", "6", STAMP, "torn")[:100]}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "schedule_fuzz"
    folder.mkdir(parents=True, exist_ok=True)
    for name, records in SEEDS.items():
        data = b"".join(records) + TAILS.get(name, b"")
        assert len(data) <= 4096, name  # the fuzz run's -max_len
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
