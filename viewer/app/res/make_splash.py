#!/usr/bin/python3
# Draws the start-up pictures: 462 x 267 in 256 colours and 472 x 270 in 16
# colours (palette PNGs, shown as the program's bitmap resources 1252 and 126).
# Run with the Debian interpreter (python3-pil): /usr/bin/python3 make_splash.py
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def draw(width, height):
    im = Image.new("RGB", (width, height))
    d = ImageDraw.Draw(im)
    # A blue sky fading to white, a drawing sheet with a grid and a part on it.
    for y in range(height):
        t = y / (height - 1)
        d.line([(0, y), (width, y)], fill=(int(20 + 200 * t), int(60 + 170 * t), int(140 + 110 * t)))
    sheet = (28, 70, width - 28, height - 28)
    d.rectangle(sheet, fill=(250, 250, 245), outline=(30, 30, 40), width=2)
    for x in range(sheet[0] + 16, sheet[2], 16):
        d.line([(x, sheet[1] + 2), (x, sheet[3] - 2)], fill=(215, 225, 235))
    for y in range(sheet[1] + 16, sheet[3], 16):
        d.line([(sheet[0] + 2, y), (sheet[2] - 2, y)], fill=(215, 225, 235))
    cx, cy = width // 2 - 60, (sheet[1] + sheet[3]) // 2
    d.rectangle((cx - 90, cy - 45, cx + 90, cy + 45), outline=(200, 40, 30), width=3)
    d.ellipse((cx - 30, cy - 30, cx + 30, cy + 30), outline=(40, 120, 40), width=3)
    d.line([(cx - 110, cy), (cx + 110, cy)], fill=(60, 60, 200), width=1)
    d.line([(cx, cy - 60), (cx, cy + 60)], fill=(60, 60, 200), width=1)
    d.polygon([(width - 150, cy + 40), (width - 60, cy + 40), (width - 105, cy - 40)], outline=(230, 140, 30), width=3)
    d.text((30, 18), "nyxwin", font=font(34), fill=(255, 255, 255))
    d.text((width - 170, 30), "drawing viewer", font=font(16), fill=(235, 240, 255))
    return im


for name, size, colours in (("splash256", (462, 267), 256), ("splash16", (472, 270), 16)):
    picture = draw(*size).quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    picture.save(os.path.join(HERE, name + ".png"), optimize=True)
