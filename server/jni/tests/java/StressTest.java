import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Four threads create, clone and destroy contexts at once; the process ends
 * normally afterwards.
 */
public class StressTest {
  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    Path profile = Path.of("stress.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=1\n");
    AtomicReference<Throwable> failure = new AtomicReference<>();
    Thread[] threads = new Thread[4];
    for (int t = 0; t < threads.length; t++) {
      threads[t] = new Thread(() -> {
        try {
          for (int round = 0; round < 1000; round++) {
            long handle = dolv.createDolvControl(profile.toString());
            long clone = dolv.cloneDolvControl(handle);
            if (handle == 0 || clone == 0 || clone == handle)
              throw new AssertionError("round " + round + ": " + handle + ", " + clone);
            dolv.destroyDolvControl(clone);
            dolv.destroyDolvControl(handle);
          }
        } catch (Throwable e) {
          failure.compareAndSet(null, e);
        }
      });
      threads[t].start();
    }
    for (Thread t : threads) t.join();
    if (failure.get() != null) throw new AssertionError(failure.get());
    System.out.println("stress done");
  }
}
