
import sys, math
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
def num(v):
    if abs(v) < 5e-10: v = 0.0
    return '%.9g' % v
def out(t, layer, nums, texts=()):
    print(';'.join([t, layer, ','.join(num(float(v)) for v in nums)] + list(texts)))
def pt(p): return [p[0], p[1], p[2]]
def ang(a):
    a = float(a) % 360.0
    return 0.0 if abs(a - 360.0) < 1e-9 else a
def get(e, k, d): return e.dxf.get(k, d)
def emit(e):
    t = e.dxftype()
    if t not in ('LINE', 'POINT', 'CIRCLE', 'ARC', 'TEXT', 'SHAPE', 'TRACE', 'SOLID', '3DFACE',
                 'ATTDEF', 'DIMENSION', 'POLYLINE', 'INSERT'):
        out('OTHER', '', [])
        return
    L = e.dxf.layer
    if t == 'LINE': out(t, L, pt(e.dxf.start) + pt(e.dxf.end))
    elif t == 'POINT': out(t, L, pt(e.dxf.location))
    elif t == 'CIRCLE': out(t, L, pt(e.dxf.center) + [e.dxf.radius])
    elif t == 'ARC': out(t, L, pt(e.dxf.center) + [e.dxf.radius, ang(e.dxf.start_angle), ang(e.dxf.end_angle)])
    elif t == 'TEXT':
        out(t, L, pt(e.dxf.insert) + [e.dxf.height, ang(get(e, 'rotation', 0)), get(e, 'halign', 0)] +
            pt(get(e, 'align_point', (0, 0, 0))), [e.dxf.text])
    elif t == 'SHAPE': out(t, L, pt(e.dxf.insert) + [e.dxf.size, ang(get(e, 'rotation', 0))])
    elif t in ('TRACE', 'SOLID', '3DFACE'):
        out(t, L, sum((pt(e.dxf.get('vtx%d' % i, (0, 0, 0))) for i in range(4)), []))
    elif t == 'ATTDEF':
        out(t, L, pt(e.dxf.insert) + [e.dxf.height], [e.dxf.tag, e.dxf.text, get(e, 'prompt', '')])
    elif t == 'DIMENSION':
        m = get(e, 'text_midpoint', (0, 0, 0))
        out(t, L, pt(e.dxf.defpoint) + [m[0], m[1]] + pt(get(e, 'insert', (0, 0, 0))) +
            sum((pt(get(e, k, (0, 0, 0))) for k in ('defpoint2', 'defpoint3', 'defpoint4', 'defpoint5')), []) +
            [get(e, 'dimtype', 0)])
    elif t == 'POLYLINE':
        out(t, L, [get(e, 'flags', 0)])
        for v in e.vertices: out('VERTEX', v.dxf.layer, pt(v.dxf.location))
    elif t == 'INSERT':
        name = e.dxf.name
        if name.startswith('*'): name = name.rstrip('0123456789')
        out(t, L, pt(e.dxf.insert) + [get(e, 'xscale', 1), get(e, 'yscale', 1), get(e, 'zscale', 1),
            ang(get(e, 'rotation', 0)), get(e, 'column_count', 1), get(e, 'row_count', 1),
            get(e, 'column_spacing', 0), get(e, 'row_spacing', 0)], [name])
        for a in e.attribs: out('ATTRIB', a.dxf.layer, pt(a.dxf.insert), [a.dxf.tag, a.dxf.text])
print('SECTION;ENTITIES')
for e in doc.modelspace(): emit(e)
for b in doc.blocks:
    if b.name.lower() in ('*model_space', '*paper_space'): continue
    name = b.name.rstrip('0123456789') if b.name.startswith('*') else b.name
    print('BLOCK;' + name)
    for e in b: emit(e)
