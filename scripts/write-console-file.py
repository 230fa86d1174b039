#!/usr/bin/env python3
"""Writes a console file that administers one server: write-console-file.py SERVER FILE."""
import base64
import struct
import sys

SNAPIN = "{F8E5559B-4C00-11D3-80BC-00105A653379}"
HEADER = 410  # size, type, name field of 200 UTF-16 units, data, two zero bytes


def record(kind, name, data):
    field = name.encode("utf-16-le").ljust(400, b"\0")
    return struct.pack("<II", HEADER + len(data), kind) + field + data + b"\0\0"


def main():
    server, path = sys.argv[1], sys.argv[2]
    servers = server.encode("utf-16-le") + b"\0\0" + b"\0\0"
    stream = b"ZgXW" + record(1, "ViewMode", struct.pack("<I", 1)) + record(3, "Servers", servers)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<quadrel-console version="1">\n')
        f.write(f' <snapin clsid="{SNAPIN}"><stream>{base64.b64encode(stream).decode()}</stream></snapin>\n')
        f.write("</quadrel-console>\n")


if __name__ == "__main__":
    main()
