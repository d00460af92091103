import com.halvern.core.ConvertOptions;
import com.halvern.core.MarkupConvertOptions;
import com.halvern.core.NodeModifier;
import com.halvern.core.PAN_Format;
import com.halvern.core.Pen;
import com.halvern.core.QuorRemoteException;
import com.halvern.core.TaskResults;
import com.halvern.core.TreeModifier;
import com.halvern.core.VectorConvertOptions;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Conversions of an open document: the formats offered, a conversion into a
 * temporary file, a conversion cancelled while it runs (no output, no task
 * left to poll), and the streaming metafile written only inside the
 * metafile folder. Argument: a JSON document of several pages.
 */
public class ConvertTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  // Pens reach the converter: raster widths by pen number, and a vector
  // pen table giving pen 1 another colour and thickness.
  static void pens(JDolvControlImpl dolv, Path work, Path profile) throws Exception {
    Path doc = work.resolve("pens.json");
    Files.writeString(doc, "{ \"kind\": \"vector\", \"pages\": [ { \"width\": 200, \"height\": 100, \"entities\": ["
        + " { \"type\": \"line\", \"color\": \"#ff0000\", \"pen\": 1, \"points\": [[0, 50], [200, 50]] } ] } ] }");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, doc.toString(), "", 0, "", true);

    ConvertOptions thin = new ConvertOptions();
    thin.setWidth(400);
    thin.setHeight(200);
    String plain = dolv.fileConvert(handle, thin, null);
    ConvertOptions wide = new ConvertOptions();
    wide.setWidth(400);
    wide.setHeight(200);
    wide.setPens(new double[] {-1, 12.9});
    String widened = dolv.fileConvert(handle, wide, null);
    check(plain != null && widened != null, "both pictures are converted");
    check(!java.util.Arrays.equals(Files.readAllBytes(Path.of(plain)), Files.readAllBytes(Path.of(widened))),
          "pen widths change the picture");
    Files.delete(Path.of(plain));
    Files.delete(Path.of(widened));

    VectorConvertOptions svg = new VectorConvertOptions();
    svg.setUnits(1);
    svg.setWidth(4);
    svg.setHeight(2);
    svg.setPens(new Pen[] {null, new Pen(0xFF0000, 1.0, 5)});  // COLORREF: blue
    String drawn = dolv.fileConvert(handle, svg, null);
    check(drawn != null, "the SVG is converted");
    String text = Files.readString(Path.of(drawn));
    check(text.contains("rgb(0%,0%,100%)") && !text.contains("rgb(100%,0%,0%)"), "pen 1 draws blue: " + text);
    Files.delete(Path.of(drawn));
    dolv.destroyDolvControl(handle);
  }

  static byte[] png(JDolvControlImpl dolv, long handle, TreeModifier modifier) throws Exception {
    ConvertOptions o = new ConvertOptions();
    o.setWidth(300);
    o.setHeight(200);
    o.setTreeModifier(modifier);
    String name = dolv.fileConvert(handle, o, null);
    check(name != null, "the model is converted");
    byte[] bytes = Files.readAllBytes(Path.of(name));
    Files.delete(Path.of(name));
    return bytes;
  }

  // A 3D model converted with its tree changed (every node coloured from
  // the root down), and the model as it was afterwards.
  static void treeModifier(JDolvControlImpl dolv, String model, Path profile) throws Exception {
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, model, "", 0, "", true);
    byte[] plain = png(dolv, handle, null);
    TreeModifier red = new TreeModifier();
    NodeModifier root = new NodeModifier(0);
    root.setColor(0x0000FF);
    red.setNodeModifiers(new NodeModifier[] {root});
    red.setLights(0.5, new int[0], new com.halvern.core.PAN_CtlPoint[0]);  // lights on, no source
    byte[] coloured = png(dolv, handle, red);
    check(!java.util.Arrays.equals(plain, coloured), "the tree modifier changes the picture");
    check(java.util.Arrays.equals(plain, png(dolv, handle, null)), "the tree is restored after the conversion");
    // A 3D conversion leaves the model as its modifier made it.
    com.halvern.core.ConvertOptions3D stl = new com.halvern.core.ConvertOptions3D();
    stl.setTreeModifier(red);
    String model3d = dolv.fileConvert3D(handle, stl);
    check(model3d != null, "the model converts to STL");
    Files.delete(Path.of(model3d));
    check(java.util.Arrays.equals(coloured, png(dolv, handle, null)), "the model stays changed after a 3D conversion");
    dolv.destroyDolvControl(handle);
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    Path work = Path.of("").toAbsolutePath();
    Path cache = Files.createDirectories(work.resolve("metafiles"));
    Path serverProfile = work.resolve("QuorServer.ini");
    Files.writeString(serverProfile, "[Cache]\nMetafileDir=" + cache + "\n");
    dolv.initializeLibrary(serverProfile.toString(), null);
    check(dolv.startThread(), "startThread");
    Path profile = work.resolve("convert.ini");
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, args[0], "", 0, "", true);

    PAN_Format[] formats = dolv.fileGetConvertFormats(handle);
    boolean png = false;
    for (PAN_Format f : formats) png |= "PC_PNG".equals(f.getModule()) && "png".equalsIgnoreCase(f.getExtension());
    check(png, "PNG is offered");

    ConvertOptions one = new ConvertOptions();
    one.setFormat("PC_PNG");
    one.setWidth(300);
    one.setHeight(200);
    String converted = dolv.fileConvert(handle, one, null);
    check(converted != null, "a converted file");
    byte[] bytes = Files.readAllBytes(Path.of(converted));
    check(bytes.length > 8 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G', "the output is a PNG");
    Files.delete(Path.of(converted));
    check(dolv.fileGetPartialResults(handle, null) == null, "no task after the conversion");

    // Every page, large: the canceller keeps asking until the converter
    // stops after its first page.
    ConvertOptions all = new ConvertOptions();
    all.setFormat("PC_TIFF");
    all.setPages(0);
    all.setWidth(3000);
    all.setHeight(2000);
    String whole = dolv.fileConvert(handle, all, null);
    check(whole != null && Files.size(Path.of(whole)) > 0, "the same conversion, not cancelled, gives a file");
    Files.delete(Path.of(whole));
    AtomicBoolean running = new AtomicBoolean(true);
    Thread canceller = new Thread(() -> {
      try {
        while (running.get()) {
          dolv.fileCancelCurrentTask(handle);
          Thread.sleep(1);
        }
      } catch (Exception e) {
        throw new RuntimeException(e);
      }
    });
    canceller.start();
    String cancelled = dolv.fileConvert(handle, all, null);
    running.set(false);
    canceller.join();
    check(cancelled == null, "a cancelled conversion gives no file: " + cancelled);
    TaskResults after = dolv.fileGetPartialResults(handle, null);
    check(after == null, "a poll after the conversion finds no task");

    // Markup conversion of bytes the converters cannot read fails without a file.
    check(dolv.convertMarkup(handle, args[0], new byte[] {1, 2, 3}, new MarkupConvertOptions(4)) == null,
          "an unknown markup target converts nothing");

    Path inside = cache.resolve("plan.mtf");
    Files.deleteIfExists(inside);
    check(dolv.fileCreateMetafile(handle, inside.toString()), "the metafile is written");
    check(Files.size(inside) > 0, "the metafile has content");
    check(!dolv.fileCreateMetafile(handle, inside.toString()), "a valid metafile is not written again");
    Path outside = work.resolve("outside.mtf");
    Files.writeString(outside, "keep");
    try {
      dolv.fileCreateMetafile(handle, outside.toString());
      throw new AssertionError("a path outside the metafile folder is refused");
    } catch (QuorRemoteException e) {
      check(e.getMessage().equals("Unexpected error in fileCreateMetafile: "
                                   + "DOLVContext::fileCreateMetafile: the path is outside the metafile folder"),
            e.getMessage());
    }
    check(Files.readString(outside).equals("keep"), "the file outside is left alone");
    try {
      dolv.fileCreateMetafile(handle, cache.resolve("../escape.mtf").toString());
      throw new AssertionError("a path leaving the metafile folder is refused");
    } catch (QuorRemoteException e) {
      check(!Files.exists(work.resolve("escape.mtf")), "nothing is written outside");
    }
    dolv.destroyDolvControl(handle);
    pens(dolv, work, profile);
    if (args.length > 1) treeModifier(dolv, args[1], profile);
    System.out.println("convert done");
  }
}
