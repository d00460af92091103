import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The bill of materials of a design of many schematic pages as a task: a
 * second thread cancels it while it walks the pages; the cancelled walk
 * gives null and leaves the control on the page it started from.
 * Uncancelled, the walk covers every page.
 */
public class BomTaskTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  static String design(int pages) {
    StringBuilder b = new StringBuilder("{\"ecad\": {\"type\": \"schematic\", \"designs\": [{\"name\": \"MANY\", \"schematicPages\": [");
    for (int p = 1; p <= pages; ++p) b.append(p > 1 ? ", " : "").append(p);
    b.append("]}], \"pages\": [\n");
    for (int p = 1; p <= pages; ++p) {
      b.append(p > 1 ? ",\n" : "").append("{\"title\": \"S").append(p).append("\", \"width\": 100, \"height\": 100, \"components\": [");
      for (int c = 0; c < 20; ++c)
        b.append(c > 0 ? ", " : "").append("{\"refdes\": \"R").append(p * 100 + c).append("\", \"at\": [").append(5 + 4 * c)
            .append(", 50], \"size\": [2, 2], \"attributes\": {\"VALUE\": \"").append(c % 5).append("k\"}}");
      b.append("]}");
    }
    return b.append("]}}\n").toString();
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("bomtask.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    Path doc = Path.of("many_pages.json").toAbsolutePath();
    final int pages = 30;
    Files.writeString(doc, design(pages));
    dolv.fileOpen(handle, doc.toString(), "", 0, "", true);
    dolv.fileSetPage(handle, 3);
    String[] columns = {"VALUE"};

    long start = System.nanoTime();
    Object[] whole = dolv.fileGetBom(handle, columns, true);
    long full = (System.nanoTime() - start) / 1000000;
    check(whole != null && whole.length == 5, "five values over the design: " + (whole == null ? -1 : whole.length));
    int designators = 0;
    for (Object row : whole) designators += ((String[]) ((Object[]) row)[1]).length;
    check(designators == 20 * pages, "every page's parts: " + designators);
    check(dolv.fileGetPage(handle) == 3, "back on page 3");

    // The second thread cancels whatever task the document runs until the
    // walk has returned.
    AtomicBoolean done = new AtomicBoolean(false);
    Throwable[] failure = {null};
    Thread canceller = new Thread(() -> {
      try {
        while (!done.get()) {
          dolv.fileCancelCurrentTask(handle);
          Thread.sleep(1);
        }
      } catch (Throwable t) {
        failure[0] = t;
      }
    });
    canceller.start();
    long started = System.nanoTime();
    Object[] stopped = dolv.fileGetBom(handle, columns, true);
    long took = (System.nanoTime() - started) / 1000000;
    done.set(true);
    canceller.join();
    if (failure[0] != null) throw new AssertionError("the cancelling thread failed", failure[0]);
    check(stopped == null, "a cancelled bill of materials gives null (" + took + " ms, the whole walk " + full + " ms)");
    check(dolv.fileGetPage(handle) == 3, "the cancelled walk is back on page 3 too");
    dolv.destroyDolvControl(handle);
    System.out.println("bom task done");
  }
}
