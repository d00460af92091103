import com.halvern.core.QuorRemoteException;
import com.halvern.core.RenderOptions;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;
import javax.imageio.ImageIO;

/**
 * Pages rendered to bytes: PNG that pngcheck accepts and that decodes to the
 * size and depth asked for, JPEG of three components at quality 75, a GIF
 * that Pillow decodes to the size asked for and not blank, an EMF
 * file an outside reader converts, WMF and DIB bytes; formats and sizes that
 * are refused. Arguments: a JSON document, optionally a DWG drawing.
 */
public class RenderTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  static RenderOptions onPage(RenderOptions o, int page) {
    o.setPage(page);
    return o;
  }

  static int run(String... command) throws Exception {
    Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
    String out = new String(p.getInputStream().readAllBytes());
    int rc = p.waitFor();
    if (rc != 0) System.out.println(String.join(" ", command) + ": " + out);
    return rc;
  }

  // IHDR: bit depth and colour type.
  static int[] pngHeader(byte[] png) {
    check(png.length > 33 && png[12] == 'I' && png[13] == 'H', "a PNG header");
    return new int[] {png[24] & 0xFF, png[25] & 0xFF};
  }

  static int colours(BufferedImage image) {
    Set<Integer> seen = new HashSet<>();
    for (int y = 0; y < image.getHeight(); y += 3)
      for (int x = 0; x < image.getWidth(); x += 3) seen.add(image.getRGB(x, y));
    return seen.size();
  }

  static BufferedImage checkPng(byte[] png, int width, int height, int depth, int colourType, String name)
      throws Exception {
    int[] header = pngHeader(png);
    check(header[0] == depth && header[1] == colourType,
          name + ": depth " + header[0] + " type " + header[1] + ", expected " + depth + " " + colourType);
    Path file = Path.of(name + ".png").toAbsolutePath();
    Files.write(file, png);
    check(run("pngcheck", "-q", file.toString()) == 0, name + ": pngcheck");
    BufferedImage image = ImageIO.read(new ByteArrayInputStream(png));
    check(image.getWidth() == width && image.getHeight() == height,
          name + ": " + image.getWidth() + "x" + image.getHeight());
    check(colours(image) > 1, name + ": the picture is blank");
    return image;
  }

  static void expectFailure(String message, JDolvControlImpl dolv, long handle, RenderOptions o) {
    try {
      dolv.fileRender(handle, o, null, 0);
    } catch (QuorRemoteException e) {
      check(e.getMessage().startsWith(message), "message '" + e.getMessage() + "', expected '" + message + "'");
      return;
    }
    throw new AssertionError("no failure: " + message);
  }

  // The quantisation table of libjpeg's quality 75 begins, in zig-zag
  // order, with 8, 6, 6, 7, 6, 5, 8, 7.
  static void checkQuality75(byte[] jpeg) {
    for (int i = 0; i + 12 < jpeg.length; i++) {
      if ((jpeg[i] & 0xFF) == 0xFF && (jpeg[i + 1] & 0xFF) == 0xDB) {
        int[] expected = {8, 6, 6, 7, 6, 5, 8, 7};
        for (int k = 0; k < expected.length; k++)
          check((jpeg[i + 5 + k] & 0xFF) == expected[k], "quality 75 table, entry " + k + ": " + (jpeg[i + 5 + k] & 0xFF));
        return;
      }
    }
    throw new AssertionError("no quantisation table");
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("render.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, args[0], "", 0, "", true);

    checkPng((byte[]) dolv.fileRender(handle, Renders.request("PNG", 320, 200), null, 0), 320, 200, 8, 2, "plan");
    RenderOptions mono = Renders.request("PNG", 160, 120);
    mono.setModes(1 | 0x100);
    checkPng((byte[]) dolv.fileRender(handle, mono, null, 0), 160, 120, 1, 3, "plan-mono");

    byte[] jpeg = (byte[]) dolv.fileRender(handle, Renders.request("JPG", 300, 150), null, 0);
    BufferedImage image = ImageIO.read(new ByteArrayInputStream(jpeg));
    check(image.getWidth() == 300 && image.getHeight() == 150, "JPEG size");
    check(image.getRaster().getNumBands() == 3 && image.getColorModel().getPixelSize() == 24, "JPEG of 24 bits");
    checkQuality75(jpeg);

    byte[] gif = (byte[]) dolv.fileRender(handle, Renders.request("GIF", 120, 90), null, 0);
    Path gifFile = Path.of("plan.gif").toAbsolutePath();
    Files.write(gifFile, gif);
    String pillow = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        + "assert im.format == 'GIF' and im.size == (120, 90), (im.format, im.size)\n"
        + "assert len(im.convert('RGB').getcolors(65536)) > 1, 'the picture is blank'\n";
    check(run("/usr/bin/python3", "-c", pillow, gifFile.toString()) == 0, "Pillow decodes the GIF");

    String emf = (String) dolv.fileRender(handle, Renders.request("EMF", 400, 300), null, 0);
    Path emfFile = Path.of(emf);
    check(Files.size(emfFile) > 0, "the EMF file is written");
    Path svg = Path.of("plan.svg").toAbsolutePath();
    check(run("emf2svg-conv", "-i", emf, "-o", svg.toString()) == 0 && Files.size(svg) > 0, "an EMF reader accepts it");
    Files.delete(emfFile);

    byte[] wmf = (byte[]) dolv.fileRender(handle, Renders.request("WMF", 400, 300), null, 0);
    check(wmf.length > 18 && (wmf[0] == 1 || wmf[0] == 2) && wmf[2] == 9, "WMF header");
    byte[] dib = (byte[]) dolv.fileRender(handle, Renders.request("DIB", 33, 20), null, 0);
    check((dib[0] & 0xFF) == 40 && dib[4] == 33 && dib[8] == 20, "packed DIB header");

    final String failed = "Unexpected error in fileRender: ";
    expectFailure(failed + "Unsupported format: jpg", dolv, handle, Renders.request("jpg", 100, 100));
    expectFailure(failed + "CCvtDIB::Render: Invalid bitmap size", dolv, handle, Renders.request("PNG", 100000, 100000));
    expectFailure(failed + "CCvtDIB::Render: Invalid bitmap size", dolv, handle, Renders.request("PNG", 0, 100));
    expectFailure("fileRender: lDolvContext is 0L", dolv, 0, Renders.request("PNG", 10, 10));
    // Requests refused with their reason: metafile destinations that are no
    // size or do not fit the format, pages the document does not have (it
    // has three), a format with a zero character in it.
    final String noMetafile = "CCvtMF::Render: Invalid metafile size";
    Object[][] refused = {
        {Renders.request("WMF", Double.NaN, 100), noMetafile},
        {Renders.request("EMF", Double.POSITIVE_INFINITY, 100), noMetafile},
        {Renders.request("WMF", -100, 100), noMetafile},
        {Renders.request("EMF", 0, 0), noMetafile},
        {Renders.request("WMF", 40000, 100), noMetafile},
        {onPage(Renders.request("PNG", 100, 100), 999), "DOLVContext::fileRender : page 999 is not a page of the document (1 to 3)"},
        {onPage(Renders.request("WMF", 100, 100), Integer.MAX_VALUE),
         "DOLVContext::fileRender : page 2147483647 is not a page of the document (1 to 3)"},
        {onPage(Renders.request("PNG", 100, 100), 0), "DOLVContext::fileRender : page 0 is not a page of the document (1 to 3)"},
        {Renders.request("PNG\0X", 100, 100), "Unsupported format: PNG\0X"},
        {null, "fileRender: no render options"},
    };
    // Every failure of the native carries its prefix, then the reason.
    for (Object[] r : refused) {
      try {
        dolv.fileRender(handle, (RenderOptions) r[0], null, 0);
        throw new AssertionError("rendered: " + r[1]);
      } catch (QuorRemoteException e) {
        String expected = "Unexpected error in fileRender: " + r[1];
        check(e.getMessage().equals(expected), "message '" + e.getMessage() + "', expected '" + expected + "'");
      }
    }
    checkPng((byte[]) dolv.fileRender(handle, onPage(Renders.request("PNG", 100, 80), 3), null, 0), 100, 80, 8, 2, "plan-page3");

    if (args.length > 1) {
      long drawing = dolv.createDolvControl(profile.toString());
      dolv.fileOpen(drawing, args[1], "", 0, "", true);
      checkPng((byte[]) dolv.fileRender(drawing, Renders.request("PNG", 640, 480), null, 0), 640, 480, 8, 2, "drawing");
      dolv.destroyDolvControl(drawing);
    } else {
      System.out.println("no drawing given: the DWG render is skipped");
    }
    dolv.destroyDolvControl(handle);
    System.out.println("render done");
  }
}
