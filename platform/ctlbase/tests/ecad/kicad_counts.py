# Counts of a KiCad board read by a reader of its own, independent of the
# engine's: footprints, numbered pads (unplated holes and pads on no copper
# layer have no number) and the named nets the file declares.
# Prints "components pads nets"; with a width after the file, the number of
# tracks (segments and arcs) narrower than it.
import sys


def parse(text):
    stack, top, i, n = [], [], 0, len(text)
    cur = top
    while i < n:
        c = text[i]
        if c == '(':
            stack.append(cur)
            new = []
            cur.append(new)
            cur = new
            i += 1
        elif c == ')':
            cur = stack.pop()
            i += 1
        elif c.isspace():
            i += 1
        elif c == '"':
            j, s = i + 1, []
            while text[j] != '"':
                if text[j] == '\\':
                    j += 1
                s.append(text[j])
                j += 1
            cur.append(''.join(s))
            i = j + 1
        else:
            j = i
            while j < n and text[j] not in '()" \t\r\n':
                j += 1
            cur.append(text[i:j])
            i = j
    return top[0]


def lists(node, head):
    return [x for x in node if isinstance(x, list) and x and x[0] == head]


board = parse(open(sys.argv[1], encoding='utf-8').read())
footprints = lists(board, 'footprint')
pads = 0
for fp in footprints:
    for pad in lists(fp, 'pad'):
        size = lists(pad, 'size')
        layers = [l for ls in lists(pad, 'layers') for l in ls[1:]]
        copper = any(l.endswith('.Cu') for l in layers)
        if pad[1] != '' and pad[2] != 'np_thru_hole' and copper and size and float(size[0][1]) > 0:
            pads += 1
nets = {x[2] for x in lists(board, 'net') if x[2] != ''}
if len(sys.argv) > 2:
    limit = float(sys.argv[2])
    print(sum(1 for t in lists(board, 'segment') + lists(board, 'arc') if float(lists(t, 'width')[0][1]) < limit))
else:
    print(len(footprints), pads, len(nets))
