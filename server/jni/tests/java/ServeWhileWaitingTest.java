import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * One document waits for Java to answer its resource requests (nobody
 * answers here); another document is served meanwhile.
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
    dolv.fileSetPage(other, 2);
    check(page == 1 && dolv.fileGetPage(other) == 2, "the other document answers and pages");
    opener.join();
    double answerMs = (answered - asked) / 1e6;
    double openMs = (openEnded[0] - openStarted) / 1e6;
    System.out.printf("another document answered in %.1f ms; the waiting open took %.0f ms%n", answerMs, openMs);
    check(openEnded[0] - answered > 1_000_000_000L, "the answer came only when the waiting open ended");
    dolv.destroyDolvControl(waiting);
    dolv.destroyDolvControl(other);
    System.out.println("serve while waiting done");
  }
}
