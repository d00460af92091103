NYXTEST 1 0C00 1
STYLE Shapes 1 DrawingTest_ShapeNamesOfShapeStyles_shapes.shx
STYLE Text 0 missing.shx
STYLE Empty 1 DrawingTest_ShapeNamesOfShapeStyles_empty.shx
ENTITIES
ENDSEC
