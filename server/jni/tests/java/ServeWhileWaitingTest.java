import com.halvern.core.QuorRemoteException;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * One document waits for Java to answer its resource requests (nobody
 * answers here); another document is served meanwhile. Calls on the waiting
 * context are refused as busy; a destroy ends the wait at once.
 */
public class ServeWhileWaitingTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  public static void main(String[] args) throws Exception {
    String plan = args[0];
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    Path profile = Path.of("waiting.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=1\nResourceResolvingTimeout=3\n");
    Files.writeString(Path.of("with-font.json"),
                      "{\"kind\": \"vector\", \"pages\": [{\"width\": 100, \"height\": 50}], \"resources\": "
                          + "[{\"type\": 0, \"name\": \"drafting.ttf\", \"path\": \"drafting.ttf\", \"missing\": true}]}");
    long other = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(other, plan, "", 0, "", false);
    long waiting = dolv.createDolvControl(profile.toString());

    long[] openEnded = {0};
    Thread opener = new Thread(() -> {
      try {
        dolv.fileOpen(waiting, "with-font.json", "", 0, "", false);
      } catch (Exception e) {
        throw new RuntimeException(e);
      }
      openEnded[0] = System.nanoTime();
    });
    long openStarted = System.nanoTime();
    opener.start();
    Thread.sleep(500);  // the open asks for its font and waits up to 3 s

    long asked = System.nanoTime();
    int page = dolv.fileGetPage(other);
    long answered = System.nanoTime();
    // A render of the waiting document is refused as busy, as a file
    // information request is.
    for (String native_ : new String[] {"fileRender", "fileInfoEx"}) {
      try {
        if (native_.equals("fileRender")) dolv.fileRender(waiting, Renders.request("PNG", 100, 50), null, 0);
        else dolv.fileInfoEx(waiting, false);
        throw new AssertionError(native_ + " went on while the open waited");
      } catch (QuorRemoteException e) {
        check(e.getMessage().startsWith("Unexpected error in " + native_ + ": ")
                  && e.getMessage().endsWith("another long operation runs on this document"),
              native_ + ": " + e.getMessage());
      }
    }
    dolv.fileSetPage(other, 2);
    check(page == 1 && dolv.fileGetPage(other) == 2, "the other document answers and pages");
    opener.join();
    double answerMs = (answered - asked) / 1e6;
    double openMs = (openEnded[0] - openStarted) / 1e6;
    System.out.printf("another document answered in %.1f ms; the waiting open took %.0f ms%n", answerMs, openMs);
    check(openEnded[0] - answered > 1_000_000_000L, "the answer came only when the waiting open ended");
    dolv.destroyDolvControl(waiting);

    // A destroy while the open waits (here up to a minute) ends the wait: the
    // open ends as one of no context.
    Path patient = Path.of("patient.ini").toAbsolutePath();
    Files.writeString(patient, "[Options]\nResolveResources=1\nResourceResolvingTimeout=60\n");
    long doomed = dolv.createDolvControl(patient.toString());
    String[] outcome = {null};
    long[] ended = {0};
    Thread second = new Thread(() -> {
      try {
        dolv.fileOpen(doomed, "with-font.json", "", 0, "", false);
        outcome[0] = "opened";
      } catch (QuorRemoteException e) {
        outcome[0] = e.getMessage();
      }
      ended[0] = System.nanoTime();
    });
    second.start();
    Thread.sleep(500);
    long destroyed = System.nanoTime();
    dolv.destroyDolvControl(doomed);
    second.join(20_000);
    check(!second.isAlive(), "the open still waits after the destroy");
    System.out.printf("the open ended %.0f ms after the destroy%n", (ended[0] - destroyed) / 1e6);
    check("No DOLV control on context".equals(outcome[0]), "the open ended with " + outcome[0]);
    check(ended[0] - destroyed < 10_000_000_000L, "the open waited out its resources");
    dolv.destroyDolvControl(other);
    System.out.println("serve while waiting done");
  }
}
