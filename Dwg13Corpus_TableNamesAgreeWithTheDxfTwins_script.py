import sys, ezdxf
d = ezdxf.readfile(sys.argv[1])
for e in d.layers: print('L\t' + e.dxf.name)
for e in d.linetypes: print('T\t' + e.dxf.name)
for e in d.styles: print('S\t' + e.dxf.name)
for b in d.blocks: print('B\t' + b.name)
