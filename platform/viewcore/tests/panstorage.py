#!/usr/bin/python3
"""Reader of the byte blocks CPanStorage writes (see ../STORAGE.md).

Used by tests as a program: panstorage.py KIND FILE... prints the decoded
block as JSON on standard output. Kinds:

  fields FORMAT FILE  the values a format string names, one character each:
                      b byte, i 16-bit, l 32-bit, d double, s text, p point,
                      r rectangle, a typed value, m the 0xA55A mark
  values FILE         typed values up to the end of the block
  extents FILE        the mark, then rectangles up to the end
  entity-list FILE... one chunk of an entity list per file, in order; prints
                      the entities of all chunks together
  definitions FILE    the mark, then the entity-definition stream
  model-data FILE     a 3D model-data stream (server/native/MODELDATA.md):
                      its blocks with their payloads decoded
  tree-stream FILE    a 3D tree stream: definitions, tree data, page
                      attributes, extra entity attributes
  design-info L H FILE one block of design information: L 1 with the page
                      and design lists, H 1 with the design header and its
                      value list, 0 without them

Typed values print as [kind, value]: a text, a truth, a number, [r, g, b],
[x, y, z], a list of texts or numbers, or a list of [name, typed value];
kind 0 prints [0, null]. A block that ends
early or holds something else than the kind says fails with exit code 2 and
the reason on standard error.
"""

import json
import struct
import sys

MARK = 0xA55A


class ReadError(Exception):
    pass


class Storage:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def remaining(self):
        return len(self.data) - self.pos

    def take(self, n, what):
        if self.remaining() < n:
            raise ReadError("%s at byte %d: %d bytes wanted, %d left" % (what, self.pos, n, self.remaining()))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def byte(self):
        return self.take(1, "byte")[0]

    def int16(self):
        return struct.unpack("<h", self.take(2, "16-bit value"))[0]

    def long(self):
        return struct.unpack("<i", self.take(4, "32-bit value"))[0]

    def ulong(self):
        return struct.unpack("<I", self.take(4, "32-bit value"))[0]

    def double(self):
        return struct.unpack("<d", self.take(8, "double"))[0]

    def text(self):
        start = self.pos
        length = struct.unpack("<H", self.take(2, "text length"))[0]
        if length < 1 or length > 32767:
            raise ReadError("text at byte %d: bad length %d" % (start, length))
        raw = self.take(length, "text")
        if raw[-1] != 0:
            raise ReadError("text at byte %d: no closing zero" % start)
        try:
            return raw[:-1].decode("utf-8")
        except UnicodeDecodeError as e:
            raise ReadError("text at byte %d: not UTF-8 (%s)" % (start, e))

    def point(self):
        return [self.double(), self.double(), self.double()]

    def rect(self):
        return [self.point(), self.point()]

    def mark(self):
        start = self.pos
        value = struct.unpack("<H", self.take(2, "mark"))[0]
        if value != MARK:
            raise ReadError("byte %d: mark 0x%04X, not 0xA55A" % (start, value))
        return value

    def any(self):
        start = self.pos
        kind = self.byte()
        if kind == 0:
            return [0, None]
        if kind == 1:
            return [1, self.text()]
        if kind == 2:
            return [2, self.byte() != 0]
        if kind == 3:
            return [3, self.long()]
        if kind == 4:
            return [4, struct.unpack("<q", self.take(8, "64-bit value"))[0]]
        if kind == 5:
            return [5, self.ulong()]
        if kind == 6:
            return [6, struct.unpack("<Q", self.take(8, "64-bit value"))[0]]
        if kind == 7:
            return [7, self.double()]
        if kind == 8:
            return [8, list(self.take(3, "colour"))]
        if kind == 9:
            return [9, self.point()]
        if kind == 10:
            count = self.long()
            if count < 0:
                raise ReadError("text list at byte %d: negative count" % start)
            return [10, [self.text() for _ in range(count)]]
        if kind == 11:
            count = self.long()
            if count < 0:
                raise ReadError("integer list at byte %d: negative count" % start)
            return [11, [self.long() for _ in range(count)]]
        if kind == 12:
            count = self.long()
            if count < 0:
                raise ReadError("attribute list at byte %d: negative count" % start)
            return [12, [[self.text(), self.any()] for _ in range(count)]]
        raise ReadError("typed value at byte %d: unknown kind %d" % (start, kind))


FIELDS = {
    "b": Storage.byte, "i": Storage.int16, "l": Storage.long, "d": Storage.double, "s": Storage.text,
    "p": Storage.point, "r": Storage.rect, "a": Storage.any, "m": Storage.mark,
}


def read_fields(data, format):
    s = Storage(data)
    out = []
    for c in format:
        if c not in FIELDS:
            raise ReadError("unknown field letter %r" % c)
        out.append(FIELDS[c](s))
    if s.remaining():
        raise ReadError("%d bytes left after the fields" % s.remaining())
    return out


def read_values(data):
    s = Storage(data)
    out = []
    while s.remaining():
        out.append(s.any())
    return out


def read_extents(data):
    s = Storage(data)
    s.mark()
    out = []
    while s.remaining():
        out.append(s.rect())
    return out


def read_entity_record(s):
    """One entity of an entity-list chunk: name, identifier, attributes and relations."""
    start = s.pos
    entity = {"name": s.text(), "id": [s.ulong(), s.ulong()]}
    total = s.long()
    if total < 0 or total > s.remaining():
        raise ReadError("entity at byte %d: attribute block of %d bytes" % (start, total))
    block = Storage(s.take(total, "attribute block"))
    # The table has one offset per attribute; the first value sits right
    # after it, so the smallest offset in use ends the table, and a table
    # without values fills the whole block.
    offsets = []
    first = None
    while block.remaining() and (first is None or block.pos < first):
        offsets.append(block.ulong())
        if offsets[-1] and (first is None or offsets[-1] < first):
            first = offsets[-1]
    if first is not None and block.pos != first:
        raise ReadError("entity at byte %d: offset table of %d bytes, first value at %d" % (start, block.pos, first))
    table = 4 * len(offsets)
    attributes = {}
    for index, offset in enumerate(offsets):
        if not offset:
            continue
        if offset < table or offset >= total:
            raise ReadError("entity at byte %d: attribute %d at offset %d" % (start, index, offset))
        block.pos = offset
        attributes[str(index)] = block.any()
    ends = [o for o in offsets if o]
    if ends:
        # The values follow each other without gaps up to the block's end.
        block.pos = min(ends)
        for _ in ends:
            block.any()
        if block.remaining():
            raise ReadError("entity at byte %d: %d bytes after the attribute values" % (start, block.remaining()))
    entity["attributeCount"] = len(offsets)
    entity["attributes"] = attributes
    relation = s.long()
    if relation == 0:
        entity["parent"] = None
        entity["children"] = []
    else:
        parent = [s.long(), s.long()]
        count = s.long()
        if count < 0 or relation != 8 * count + 12:
            raise ReadError("entity at byte %d: relation block %d for %d children" % (start, relation, count))
        entity["parent"] = None if parent == [-1, -1] else [parent[0] & 0xFFFFFFFF, parent[1] & 0xFFFFFFFF]
        entity["children"] = [[s.ulong(), s.ulong()] for _ in range(count)]
    return entity


def read_entity_list(chunks):
    entities = []
    counts = []
    for data in chunks:
        s = Storage(data)
        s.mark()
        n = 0
        while s.remaining():
            entities.append(read_entity_record(s))
            n += 1
        counts.append(n)
    return {"chunks": counts, "entities": entities}


def read_definitions(data):
    s = Storage(data)
    s.mark()
    out = read_definition_list(s)
    if s.remaining():
        raise ReadError("%d bytes after the definitions" % s.remaining())
    return out


def read_definition_list(s):
    count = s.long()
    if count < 0:
        raise ReadError("negative definition count")
    out = []
    for _ in range(count):
        d = {"type": s.text(), "flags": s.byte()}
        n = s.long()
        if n < 0:
            raise ReadError("type %s: negative attribute count" % d["type"])
        attributes = []
        for _ in range(n):
            a = {"name": s.text(), "number": s.int16(), "index": s.byte(), "flags": s.int16() & 0xFFFF,
                 "displayName": s.text()}
            if a["flags"] & 0x20:
                a["suffix"] = s.text()
            attributes.append(a)
        d["attributes"] = attributes
        out.append(d)
    return out


def count_of(s, what):
    n = s.long()
    if n < 0 or n > s.remaining():
        raise ReadError("%s: bad count %d" % (what, n))
    return n


def read_mesh(s):
    out = {"level": s.long(), "second": s.long(), "ratio": s.double(), "flags": s.long(), "bodies": []}
    for _ in range(count_of(s, "bodies")):
        body = {"id": s.long(), "placement": [s.double() for _ in range(16)]}
        nv, nt = s.long(), s.long()
        if nv < 0 or nt < 0 or nv * 24 + nt * 12 > s.remaining():
            raise ReadError("body %d: bad counts %d, %d" % (body["id"], nv, nt))
        body["points"] = [s.point() for _ in range(nv)]
        body["triangles"] = [[s.long() for _ in range(3)] for _ in range(nt)]
        if any(v < 0 or v >= nv for t in body["triangles"] for v in t):
            raise ReadError("body %d: a corner outside its points" % body["id"])
        out["bodies"].append(body)
    return out


def read_topology(s):
    bodies = []
    for _ in range(count_of(s, "bodies")):
        body = {"id": s.long()}
        for kind in ("faces", "edges", "vertices"):
            items = []
            for _ in range(count_of(s, kind)):
                item = {"id": s.long()}
                item["indices"] = [s.long() for _ in range(count_of(s, "indices"))]
                items.append(item)
            body[kind] = items
        bodies.append(body)
    return bodies


def read_mass(s):
    out = {"option": s.long(), "status": s.long(), "solid": s.byte() == 1}
    for key in ("volume", "area", "mass", "density"):
        out[key] = s.double()
    out["centroid"] = s.point()
    out["areaCentroid"] = s.point()
    out["inertia"] = [[s.double() for _ in range(3)] for _ in range(3)]
    out["moments"] = [s.double() for _ in range(3)]
    out["axes"] = [s.point() for _ in range(3)]
    return out


def read_pmi(s):
    glyphs = [[s.text(), s.long()] for _ in range(count_of(s, "glyphs"))]
    annotations = []
    for _ in range(count_of(s, "annotations")):
        annotations.append({"id": s.long(), "type": s.text(), "text": s.text(), "configuration": s.text(),
                            "font": s.text(), "origin": s.point(), "x": s.point(), "y": s.point()})
    return {"glyphs": glyphs, "annotations": annotations}


def read_model_data(data):
    s = Storage(data)
    s.mark()
    readers = {1: read_mesh, 2: read_topology, 4: read_mass, 8: read_pmi}
    blocks = []
    while True:
        marker = s.long()
        if marker == -1:
            break
        if marker != 0:
            raise ReadError("block marker %d at byte %d" % (marker, s.pos - 4))
        entity, kind, n = s.long(), s.byte(), s.long()
        if kind not in readers:
            raise ReadError("unknown block kind %d" % kind)
        if n <= 0:
            raise ReadError("block of %d bytes" % n)
        payload = Storage(s.take(n, "payload"))
        decoded = readers[kind](payload)
        if payload.remaining():
            raise ReadError("%d bytes after a kind %d payload" % (payload.remaining(), kind))
        if s.long() != -1:
            raise ReadError("block without its end")
        blocks.append({"entity": entity, "kind": kind, "length": n, "data": decoded})
    if s.remaining():
        raise ReadError("%d bytes after the stream's end" % s.remaining())
    return blocks


def read_tree_stream(data):
    s = Storage(data)
    s.mark()
    out = {"definitions": read_definition_list(s), "nodes": []}
    for _ in range(count_of(s, "nodes")):
        node = {"id": s.long(), "parent": s.long(), "type": s.text(), "name": s.text(), "group": s.long(),
                "flags": s.long() & 0xFFFFFFFF, "placement": [s.double() for _ in range(16)],
                "color": s.long() & 0xFFFFFFFF, "visible": s.byte() == 1}
        out["nodes"].append(node)
    out["sheetLogic"], out["meshLogic"] = s.byte(), s.byte()
    extra = []
    for _ in range(count_of(s, "extra attributes")):
        extra.append({"id": s.long(), "attributes": s.any()})
    out["extra"] = extra
    if s.remaining():
        raise ReadError("%d bytes after the tree stream" % s.remaining())
    return out


def read_design_info(data, lists, header):
    """One block of design information; lists and header say whether the
    request asked for the page and design lists and the design header."""
    s = Storage(data)
    s.mark()
    out = {}
    if s.remaining() == 0:
        return out
    if lists:
        out["pages"] = [s.text() for _ in range(s.int16())]
        out["designs"] = [s.text() for _ in range(s.int16())]
    if header:
        out["header"] = {"first": s.int16(), "second": s.int16(), "values": [s.int16() for _ in range(s.int16())]}
    nx, ny = s.long(), s.long()
    if nx < 0 or ny < 0:
        raise ReadError("negative element counts")
    index = [(s.text(), s.long()) for _ in range(nx + ny)]
    elements = []
    for k, (name, length) in enumerate(index):
        start = s.pos
        ids = s.any()
        if ids[0] != 11:
            raise ReadError("element %s: item ids of kind %d" % (name, ids[0]))
        items = []
        for _ in ids[1]:
            if k < nx:
                names = s.any()
                if names[0] != 10:
                    raise ReadError("element %s: sub-item names of kind %d" % (name, names[0]))
                items.append({"names": names[1], "texts": [s.any()[1] for _ in names[1]]})
            else:
                items.append({"texts": s.any()[1]})
        if s.pos - start != length:
            raise ReadError("element %s: %d bytes, its index says %d" % (name, s.pos - start, length))
        elements.append({"name": name, "ids": ids[1], "items": items})
    if s.remaining():
        raise ReadError("%d bytes after the elements" % s.remaining())
    out["x"] = elements[:nx]
    out["y"] = elements[nx:]
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    kind = argv[1]

    def data(path):
        with open(path, "rb") as f:
            return f.read()

    try:
        if kind == "fields":
            result = read_fields(data(argv[3]), argv[2])
        elif kind == "values":
            result = read_values(data(argv[2]))
        elif kind == "extents":
            result = read_extents(data(argv[2]))
        elif kind == "entity-list":
            result = read_entity_list([data(p) for p in argv[2:]])
        elif kind == "definitions":
            result = read_definitions(data(argv[2]))
        elif kind == "model-data":
            result = read_model_data(data(argv[2]))
        elif kind == "tree-stream":
            result = read_tree_stream(data(argv[2]))
        elif kind == "design-info":
            result = read_design_info(data(argv[4]), argv[2] == "1", argv[3] == "1")
        else:
            sys.stderr.write("unknown kind %s\n" % kind)
            return 2
    except (ReadError, OSError) as e:
        sys.stderr.write("panstorage: %s\n" % e)
        return 2
    json.dump(result, sys.stdout, allow_nan=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
