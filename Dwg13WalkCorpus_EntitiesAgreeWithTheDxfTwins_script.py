
import sys, math, ezdxf
d = ezdxf.readfile(sys.argv[1])
R = math.radians
def p3(v): return [v[0], v[1], v[2] if len(v) > 2 else 0.0]
for b in d.blocks:
    for e in b:
        t = e.dxftype(); a = e.dxf; v = []
        if t == 'LINE': v = p3(a.start) + p3(a.end)
        elif t == 'POINT': v = p3(a.location)
        elif t == 'CIRCLE': v = p3(a.center) + [a.radius]
        elif t == 'ARC': v = p3(a.center) + [a.radius, R(a.start_angle), R(a.end_angle)]
        elif t in ('TEXT', 'ATTDEF'): v = p3(a.insert) + [a.height]
        elif t == 'SHAPE': v = p3(a.insert) + [a.size]
        elif t == 'INSERT':
            v = p3(a.insert) + [a.xscale, a.yscale, a.zscale, R(a.rotation), len(e.attribs)]
            for x in e.attribs: v += p3(x.dxf.insert)
        elif t in ('SOLID', 'TRACE', '3DFACE'): v = sum((p3(a.get('vtx%d' % i)) for i in range(4)), [])
        elif t == 'LWPOLYLINE':
            pts = e.get_points('xyb'); v = [len(pts)] + [c for p in pts for c in p]
        elif t == 'POLYLINE':
            v = [a.flags, len(e.vertices)]
            for x in e.vertices: v += p3(x.dxf.location)
        elif t == 'DIMENSION': v = p3(a.defpoint) + list(a.text_midpoint)[:2] + [a.dimtype & 7]
        elif t == 'MTEXT': v = p3(a.insert) + [a.char_height]
        elif t == 'LEADER':
            v = [len(e.vertices)]
            for x in e.vertices: v += p3(x)
        elif t == 'IMAGE': v = p3(a.insert)
        elif t == 'VIEWPORT': v = list(a.center)[:2] + [a.width, a.height]
        elif t == 'ELLIPSE' and abs(a.end_param - a.start_param - 2 * math.pi) < 1e-9:
            t = 'CIRCLE'; v = p3(a.center) + [a.major_axis.magnitude]
        elif t in ('MULTILEADER', 'ACAD_PROXY_ENTITY', 'HELIX', 'PDFUNDERLAY'): t = 'PROXY'
        print('\t'.join([b.name, t, a.layer] + [repr(float(x)) for x in v]))
