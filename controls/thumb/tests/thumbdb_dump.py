#!/usr/bin/python3
"""Lists a thumbnail database as python3-olefile reads it.

Usage: thumbdb_dump.py FILE

One line per root element, in the order olefile lists them:
  <element> TAB <streams, comma-separated, sorted> TAB <folder> TAB <size>
  TAB <date> TAB <time> TAB <image mask> TAB <name> TAB <path>
The fields after the streams come from the element's "DB_DATA" record.
olefile runs in strict mode: any defect it notices fails the run.
"""
import struct
import sys

import olefile


def text(data, pos):
    (n,) = struct.unpack_from("<I", data, pos)
    return data[pos + 4:pos + 4 + n].decode("utf-8"), pos + 4 + n


def main():
    with olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT) as ole:
        tops = sorted({parts[0] for parts in ole.listdir(streams=True, storages=True)})
        for top in tops:
            if ole.get_type([top]) != olefile.STGTY_STORAGE:
                print("%s\tnot a storage" % top)
                continue
            streams = sorted(p[1] for p in ole.listdir(streams=True, storages=False) if p[0] == top and len(p) == 2)
            data = ole.openstream([top, "DB_DATA"]).read()
            (folder,) = struct.unpack_from("<I", data, 0)
            _type, date, time, size = struct.unpack_from("<IIII", data, 572)
            (mask,) = struct.unpack_from("<H", data, 588)
            name, pos = text(data, 594)
            path, pos = text(data, pos)
            print("\t".join([top, ",".join(streams), str(folder), str(size), str(date), str(time), str(mask), name,
                             path]))


if __name__ == "__main__":
    main()
