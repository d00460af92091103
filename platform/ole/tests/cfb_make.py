#!/usr/bin/python3
"""Writes a compound file laid out unlike our own writer does, to test reading.

Usage: cfb_make.py OUT VERSION SEED ENTRY...
    VERSION  3 (512-byte sectors) or 4 (4096-byte sectors)
    SEED     shuffles the sector order, so every chain is scattered
    ENTRY    "path/to/storage/" for a storage, "path/to/stream=SIZE" for a
             stream whose bytes are (i * 7 + len(path)) & 0xFF

Sectors of every structure (FAT, DIFAT, directory, mini FAT, mini stream,
streams) come from one shuffled pool; siblings form a plain right-leaning
chain, all black; version 3 stream sizes carry garbage in their high half, as
some old writers left them.
"""
import random
import struct
import sys

FREE, END, FATSECT, DIFSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFF


def cmp_key(name):
    return (len(name), name.upper())


def main():
    out, version, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    ssize = 4096 if version == 4 else 512
    per = ssize // 4
    rnd = random.Random(seed)

    # Tree: dict name -> (kind, payload); storages hold dicts.
    root = {}
    for arg in sys.argv[4:]:
        if arg.endswith("/"):
            parts, size = arg.rstrip("/").split("/"), None
        else:
            path, size = arg.split("=")
            parts, size = path.split("/"), int(size)
        node = root
        for p in parts[:-1]:
            node = node.setdefault(p, {})
        if size is None:
            node.setdefault(parts[-1], {})
        else:
            path = "/".join(parts)
            node[parts[-1]] = bytes((i * 7 + len(path)) & 0xFF for i in range(size))

    # Directory entries: [name, type, left, right, child, data].
    entries = [["Root Entry", 5, NOSTREAM, NOSTREAM, NOSTREAM, None]]

    def add_children(parent_index, tree):
        names = sorted(tree, key=cmp_key)
        ids = []
        for n in names:
            v = tree[n]
            entries.append([n, 1 if isinstance(v, dict) else 2, NOSTREAM, NOSTREAM, NOSTREAM, v])
            ids.append(len(entries) - 1)
        for a, b in zip(ids, ids[1:]):
            entries[a][3] = b
        if ids:
            entries[parent_index][4] = ids[0]
        for i in ids:
            if entries[i][1] == 1:
                add_children(i, entries[i][5])

    add_children(0, root)

    small = [e for e in entries if e[1] == 2 and 0 < len(e[5]) < 4096]
    large = [e for e in entries if e[1] == 2 and len(e[5]) >= 4096]
    mini_count = sum((len(e[5]) + 63) // 64 for e in small)

    def nsec(n):
        return (n + ssize - 1) // ssize

    dir_secs = nsec(len(entries) * 128)
    minifat_secs = nsec(mini_count * 4)
    ministream_secs = nsec(mini_count * 64)
    data_secs = sum(nsec(len(e[5])) for e in large)
    base = dir_secs + minifat_secs + ministream_secs + data_secs + 3  # three unused sectors
    fat_secs = difat_secs = 0
    while True:
        total = base + fat_secs + difat_secs
        f = (total + per - 1) // per
        d = 0 if f <= 109 else (f - 109 + per - 2) // (per - 1)
        if (f, d) == (fat_secs, difat_secs):
            break
        fat_secs, difat_secs = f, d
    total = base + fat_secs + difat_secs

    pool = list(range(total))
    rnd.shuffle(pool)
    fat = [FREE] * (fat_secs * per)
    image = bytearray(ssize * (total + 1))

    def take(n):
        got = [pool.pop() for _ in range(n)]
        return got

    def chain(n):
        ids = take(n)
        for a, b in zip(ids, ids[1:]):
            fat[a] = b
        if ids:
            fat[ids[-1]] = END
        return ids

    def put(ids, data):
        for k, s in enumerate(ids):
            chunk = data[k * ssize:(k + 1) * ssize]
            off = (s + 1) * ssize
            image[off:off + len(chunk)] = chunk

    fat_ids = take(fat_secs)
    for s in fat_ids:
        fat[s] = FATSECT
    difat_ids = take(difat_secs)
    for s in difat_ids:
        fat[s] = DIFSECT

    # Mini stream, with scattered mini sectors.
    slots = list(range(mini_count))
    rnd.shuffle(slots)
    minifat = [FREE] * mini_count
    ministream = bytearray(mini_count * 64)
    for e in small:
        n = (len(e[5]) + 63) // 64
        ids = [slots.pop() for _ in range(n)]
        for a, b in zip(ids, ids[1:]):
            minifat[a] = b
        minifat[ids[-1]] = END
        for k, m in enumerate(ids):
            chunk = e[5][k * 64:(k + 1) * 64]
            ministream[m * 64:m * 64 + len(chunk)] = chunk
        e.append(ids[0])
    ministream_ids = chain(ministream_secs)
    put(ministream_ids, ministream)
    minifat_ids = chain(minifat_secs)
    put(minifat_ids, b"".join(struct.pack("<I", v) for v in minifat))

    for e in large:
        ids = chain(nsec(len(e[5])))
        put(ids, e[5])
        e.append(ids[0])

    dir_ids = chain(dir_secs)
    raw = bytearray()
    for i, e in enumerate(entries):
        name, typ, left, right, child, data = e[:6]
        b = bytearray(128)
        u = name.encode("utf-16-le")
        b[0:len(u)] = u
        struct.pack_into("<HBBIII", b, 64, len(u) + 2, typ, 1, left, right, child)
        if i == 0:
            start, size = (ministream_ids[0] if ministream_ids else END), mini_count * 64
        elif typ == 2:
            start = e[6] if len(e) > 6 else END
            size = len(data)
            if version == 3:
                size |= 0xDEAD << 32
        else:
            start, size = 0, 0
        struct.pack_into("<IQ", b, 116, start, size)
        raw += b
    while len(raw) % ssize:
        raw += struct.pack("<64sHBBIII", b"", 0, 0, 0, NOSTREAM, NOSTREAM, NOSTREAM) + bytes(48)
    put(dir_ids, raw)

    fat_list = fat_ids[:]
    head = fat_list[:109] + [FREE] * (109 - min(109, len(fat_list)))
    rest = fat_list[109:]
    for k, s in enumerate(difat_ids):
        part = rest[k * (per - 1):(k + 1) * (per - 1)]
        part += [FREE] * (per - 1 - len(part))
        part.append(difat_ids[k + 1] if k + 1 < len(difat_ids) else END)
        put([s], b"".join(struct.pack("<I", v) for v in part))
    for k, s in enumerate(fat_ids):
        put([s], b"".join(struct.pack("<I", v) for v in fat[k * per:(k + 1) * per]))

    h = bytearray(512)
    h[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", h, 24, 0x3E, version, 0xFFFE, 12 if version == 4 else 9, 6)
    struct.pack_into("<IIIIIIIII", h, 40, dir_secs if version == 4 else 0, fat_secs, dir_ids[0], 0, 4096,
                     minifat_ids[0] if minifat_ids else END, minifat_secs,
                     difat_ids[0] if difat_ids else END, difat_secs)
    for k, v in enumerate(head):
        struct.pack_into("<I", h, 76 + 4 * k, v)
    image[0:512] = h
    with open(out, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()
