#!/usr/bin/python3
"""Lists a compound file as python3-olefile reads it.

Usage: olefile_dump.py FILE [--reverse STREAM_PATH]

Prints one line per storage and stream, sorted by path ('/'-joined names):
    <path> <TAB> storage|stream <TAB> <size> <TAB> <crc32 of the contents, hex>
olefile runs in strict mode: any defect it notices fails the run.
With --reverse, olefile first rewrites that stream in place with its bytes
reversed (olefile can only rewrite a stream keeping its size).
"""
import sys
import zlib

import olefile


def main():
    path = sys.argv[1]
    if len(sys.argv) == 4 and sys.argv[2] == "--reverse":
        with olefile.OleFileIO(path, write_mode=True, raise_defects=olefile.DEFECT_INCORRECT) as ole:
            name = sys.argv[3]
            data = ole.openstream(name).read()
            ole.write_stream(name, data[::-1])
    lines = []
    with olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT) as ole:
        for parts in ole.listdir(streams=True, storages=True):
            name = "/".join(parts)
            if ole.get_type(parts) == olefile.STGTY_STREAM:
                data = ole.openstream(parts).read()
                if len(data) != ole.get_size(parts):
                    raise SystemExit("short stream " + name)
                lines.append("%s\tstream\t%d\t%08x" % (name, len(data), zlib.crc32(data)))
            else:
                lines.append("%s\tstorage\t0\t0" % name)
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
