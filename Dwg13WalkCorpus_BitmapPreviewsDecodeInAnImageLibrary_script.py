import sys
from PIL import Image
i = Image.open(sys.argv[1]); i.load()
print(i.size[0], i.size[1], len(set(i.getdata())) > 1)
