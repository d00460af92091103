import com.halvern.core.PAN_BLOCK;
import com.halvern.core.PAN_LAYER;
import com.halvern.core.PAN_VIEWPORT;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The structure natives on a two-page drawing: layers round-trip with their
 * print switch and unsigned colour, each viewport keeps its own layer
 * states, and the lists a drawing lacks come back empty or null.
 */
public class StructureTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  static PAN_LAYER named(PAN_LAYER[] layers, String name) {
    for (PAN_LAYER l : layers)
      if (name.equals(l.getName())) return l;
    throw new AssertionError("no layer " + name);
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("structure.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    Path doc = Path.of("two_pages.json").toAbsolutePath();
    Files.writeString(doc, "{ \"kind\": \"vector\", \"pages\": [\n"
        + "  { \"title\": \"One\", \"width\": 100, \"height\": 80,\n"
        + "    \"layers\": [ { \"name\": \"WALLS\", \"color\": \"#ff0000\", \"print\": false }, { \"name\": \"DOORS\" } ],\n"
        + "    \"entities\": [ { \"type\": \"line\", \"layer\": \"WALLS\", \"points\": [[0, 0], [50, 40]] } ] },\n"
        + "  { \"title\": \"Two\", \"width\": 100, \"height\": 80,\n"
        + "    \"layers\": [ { \"name\": \"GRID\" } ],\n"
        + "    \"entities\": [ { \"type\": \"line\", \"layer\": \"GRID\", \"points\": [[0, 0], [10, 10]] } ] } ] }\n");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, doc.toString(), "", 0, "", true);

    PAN_LAYER[] layers = dolv.fileGetLayersState(handle);
    check(layers != null && layers.length == 2, "two layers on the first page");
    PAN_LAYER walls = named(layers, "WALLS");
    check(!walls.isPrintable(), "a no-plot layer is not printable");
    check(named(layers, "DOORS").isPrintable(), "DOORS prints");
    walls.setColor(4294967295L);
    walls.setPrintable(true);
    walls.setState(0);
    dolv.fileSetLayersState(handle, layers);
    PAN_LAYER back = named(dolv.fileGetLayersState(handle), "WALLS");
    check(back.getColor() == 4294967295L, "the colour with all bits set: " + back.getColor());
    check(back.isPrintable() && back.getState() == 0, "print switch and state set");

    // Viewport i is page i (0: the current page); the others share one empty element.
    PAN_VIEWPORT[] viewports = dolv.fileGetViewportsState(handle);
    check(viewports.length == 128, "128 viewports of a 2D drawing: " + viewports.length);
    check(viewports[2].getLayers() != null && viewports[2].getLayers()[0].getName().equals("GRID"), "page 2's layers");
    check(viewports[3] == viewports[100] && viewports[3].getLayers() == null, "one shared element without layers");
    PAN_LAYER first = named(viewports[1].getLayers(), "DOORS"), second = viewports[2].getLayers()[0];
    first.setState(0);
    second.setState(0);
    PAN_VIEWPORT one = new PAN_VIEWPORT(), two = new PAN_VIEWPORT();
    one.setLayers(new PAN_LAYER[] {first});
    two.setLayers(new PAN_LAYER[] {second});
    dolv.fileSetViewportsState(handle, new PAN_VIEWPORT[] {new PAN_VIEWPORT(), one, two});
    viewports = dolv.fileGetViewportsState(handle);
    check(named(viewports[1].getLayers(), "DOORS").getState() == 0, "page 1's layer set");
    check(viewports[2].getLayers()[0].getState() == 0, "page 2's layer set on page 2, not on the current page");

    PAN_BLOCK[] blocks = dolv.fileGetBlocksNames(handle);
    check(blocks != null && blocks.length == 0, "no blocks: an empty array");
    check(dolv.fileGetViewsNames(handle) == null, "no views: null");
    check(dolv.fileGetXRefsState(handle) == null, "no external references: null");
    check(dolv.fileGetBookmarks(handle) == null, "no bookmarks: null");
    check(dolv.fileGetLinks(handle) == null, "no links: null");
    dolv.fileSetView(handle, null, 0);
    dolv.fileSetBlock(handle, 0);
    check(dolv.fileGetLayersState(handle) != null, "the document still answers after view and block changes");
    dolv.destroyDolvControl(handle);

    // A drawing of the corpus, when there is one: its layers round-trip too.
    if (args.length > 0) {
      handle = dolv.createDolvControl(profile.toString());
      dolv.fileOpen(handle, args[0], "", 0, "", true);
      PAN_LAYER[] drawing = dolv.fileGetLayersState(handle);
      check(drawing != null && drawing.length > 0, "the drawing's layers");
      PAN_LAYER layer = drawing[0];
      String name = layer.getName();
      layer.setPrintable(false);
      layer.setColor(4294967295L);
      dolv.fileSetLayersState(handle, new PAN_LAYER[] {layer});
      PAN_LAYER read = named(dolv.fileGetLayersState(handle), name);
      check(!read.isPrintable(), "the drawing's layer no longer prints");
      check(read.getColor() == 4294967295L, "the drawing's layer colour: " + read.getColor());
      read.setPrintable(true);
      dolv.fileSetLayersState(handle, new PAN_LAYER[] {read});
      check(named(dolv.fileGetLayersState(handle), name).isPrintable(), "and prints again");
      check(dolv.fileGetBlocksNames(handle) != null, "blocks: never null");
      dolv.destroyDolvControl(handle);
    }
    System.out.println("structure done");
  }
}
