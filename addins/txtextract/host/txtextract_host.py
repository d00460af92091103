#!/usr/bin/python3
"""Extracts the text of documents through the text extraction library.

    txtextract_host.py LIBRARY DOCUMENT TEXTFILE [DOCUMENT TEXTFILE ...]

Loads LIBRARY (libtxtextract.so), initialises it once, writes the text of
each DOCUMENT (a JSON document, a drawing, a markup file, ...) to its
TEXTFILE and prints what the library's text sink saw, one JSON string per
document, on standard output. Exit status: 0 when every document was read,
1 when one or more were not, 2 when the library cannot be loaded or started.
"""
import ctypes
import json
import sys

SINK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p)


def main(argv):
    if len(argv) < 4 or len(argv) % 2 != 0:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        lib = ctypes.CDLL(argv[1])
    except OSError as e:
        print("cannot load %s: %s" % (argv[1], e), file=sys.stderr)
        return 2
    lib.InitTxtExtract.restype = ctypes.c_int
    lib.InitTxtExtract.argtypes = []
    lib.TxtExtract.restype = ctypes.c_int
    lib.TxtExtract.argtypes = [ctypes.c_char_p, ctypes.c_char_p, SINK]
    lib.TermTxtExtract.restype = ctypes.c_int
    lib.TermTxtExtract.argtypes = []

    if lib.InitTxtExtract() != 1:
        print("the library loaded no import driver", file=sys.stderr)
        return 2
    seen = []

    def sink(a, b, length, text):
        seen.append(ctypes.string_at(text, length) if text and length > 0 else b"")
        return 0

    callback = SINK(sink)  # kept alive for the calls below
    status = 0
    try:
        for doc, out in zip(argv[2::2], argv[3::2]):
            del seen[:]
            if lib.TxtExtract(doc.encode(), out.encode(), callback) != 1:
                print("no text read from %s" % doc, file=sys.stderr)
                status = 1
            print(json.dumps(b"".join(seen).decode("utf-8", "replace")))
    finally:
        lib.TermTxtExtract()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
