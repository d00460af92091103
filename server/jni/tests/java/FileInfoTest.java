import com.halvern.core.PAN_CtlFileInfo;
import com.halvern.core.PAN_CtlRange;
import com.halvern.core.Property;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Hashtable;

/**
 * The extended file information of a document: its record, the page and
 * extents answers with and without drawing first, the print settings the
 * file keeps as a Hashtable and its custom properties; a document without
 * print settings gives none.
 */
public class FileInfoTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("fileinfo.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    Path doc = Path.of("sheet.json").toAbsolutePath();
    Files.writeString(doc, "{ \"kind\": \"vector\", \"description\": \"Sheet\",\n"
        + "  \"print\": { \"header\": [\"Left\", \"\", \"Right\"], \"footer\": [\"\", \"Middle\"],"
        + " \"area\": [0, 0, 50, 40] },\n"
        + "  \"properties\": { \"Author\": \"Ada\", \"Revision\": \"C\" },\n"
        + "  \"pages\": [ { \"title\": \"One\", \"width\": 120, \"height\": 80, \"entities\": [\n"
        + "    { \"type\": \"line\", \"points\": [[10, 20], [60, 30]] } ] },\n"
        + "    { \"title\": \"Two\", \"width\": 10, \"height\": 10 } ] }\n");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, doc.toString(), "", 0, "", true);

    PAN_CtlFileInfo info = dolv.fileInfoEx(handle, true);
    check(info.getType() == 2, "a vector document: " + info.getType());
    check(info.getPagesNumber() == 2, "two pages: " + info.getPagesNumber());
    check(info.getFileName().endsWith("sheet.json"), "the file name: " + info.getFileName());
    check(info.getFileSize() == (int) Files.size(doc), "the file size");
    PAN_CtlRange[] sizes = info.getPageSizes();
    check(sizes != null && sizes.length == 1, "one page size");
    check(sizes[0].max.x == 120 && sizes[0].max.y == 80, "the first page's size: " + sizes[0].max.x);
    check(info.getLogicalExtents().max.x == 120, "logical extents of the page");
    check(info.getNumDisplayLists() >= 1, "display lists of a drawn vector page: " + info.getNumDisplayLists());
    check(info.getTiles() == null, "no tiles outside cell documents");
    check(info.getInsertion() != null && info.getInsertion().scale != null, "the insertion record");
    check(!info.isPageEmpty(), "the first page draws");

    Hashtable<String, Object> print = info.getFilePrintSettings();
    check(print != null, "the file keeps print settings");
    String[] header = (String[]) print.get("header");
    check(header.length == 3 && "Left".equals(header[0]) && header[1] == null && "Right".equals(header[2]),
          "header texts, the empty one null");
    String[] footer = (String[]) print.get("footer");
    check(footer[0] == null && "Middle".equals(footer[1]) && footer[2] == null, "footer texts");
    check(((Integer) print.get("scale")) == 100 && ((Integer) print.get("printResolution")) == 600,
          "the settings' defaults");
    float[] margins = (float[]) print.get("pageMargins");
    check(margins.length == 6 && margins[0] == 2.5f && margins[1] == 1.9f && margins[4] == 1.3f, "margins");
    PAN_CtlRange area = (PAN_CtlRange) print.get("sourceExtents");
    check(area != null && area.max.x == 50 && area.max.y == 40, "the print area");

    Property[] props = info.getCustomProperties();
    check(props != null && props.length == 2, "two custom properties");
    check("Author".equals(props[0].getName()) && "Ada".equals(props[0].getValue()), "a property's name and value");

    // Without drawing first: no overlays, one display list, zero page answers.
    PAN_CtlFileInfo plain = dolv.fileInfoEx(handle, false);
    check(plain.getNumOverlays() == 0 && plain.getNumDisplayLists() == 1, "counts without drawing");
    check(plain.getTightExtents().max.x == 0 && plain.getTightExtents().min.x == 0, "no tight extents");

    // A document that keeps no print settings gets none.
    long other = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(other, args[0], "", 0, "", true);
    PAN_CtlFileInfo plan = dolv.fileInfoEx(other, true);
    check(plan.getFilePrintSettings() == null, "no print settings of a plain plan");
    check(plan.getCustomProperties() == null, "no custom properties");
    dolv.destroyDolvControl(other);

    boolean thrown = false;
    try {
      dolv.fileInfoEx(0, true);
    } catch (Exception e) {
      thrown = "fileRender: lDolvContext is 0L".equals(e.getMessage());
    }
    check(thrown, "a zero handle is reported");
    dolv.destroyDolvControl(handle);
    check(dolv.stopThread(), "stopThread");
    System.out.println("file info done");
  }
}
