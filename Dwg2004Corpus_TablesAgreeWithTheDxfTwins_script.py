import sys, os, ezdxf
from ezdxf import colors
d = ezdxf.readfile(sys.argv[1])
for e in d.layers:
    c = e.dxf.get('true_color')
    rgb = colors.int2rgb(c) if c is not None else colors.aci2rgb(abs(e.dxf.color))
    state = ('off' if e.is_off() else 'on') + (' frozen' if e.is_frozen() else '') + (' locked' if e.is_locked() else '')
    print('L\t%s\t%02x%02x%02x %s' % (e.dxf.name, rgb[2], rgb[1], rgb[0], state))
for e in d.linetypes: print('T\t' + e.dxf.name)
for e in d.styles: print('S\t%s\t%s' % (e.dxf.name, os.path.basename(e.dxf.font).upper()))
for b in d.blocks: print('B\t' + b.name)
for e in d.dimstyles: print('D\t' + e.dxf.name)
for e in d.appids: print('A\t' + e.dxf.name)
