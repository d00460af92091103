import com.halvern.core.ConvertOptions;
import com.halvern.core.QuorRemoteException;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Sixteen threads on four documents for a given time: per document one
 * thread converts, one cancels whatever runs, one renders pictures, and one
 * mixes operations on contexts of its own (opens, file information, renders
 * in the other formats, clones, destroys, a destroy while an open runs, a
 * destroy of a handle already gone). Nothing may hang, and resident memory
 * at the end stays within 10 % of what it was once the work had warmed up.
 * Once every context is destroyed and the Java heap collected, the
 * process's anonymous memory comes back to within 40 MiB of what the idle
 * server held (the test runs with a fixed Java heap touched at its start, so
 * that the heap counts the same both times); the sanitizer's allocator
 * keeps its own memory, so there this is only reported.
 * Arguments: seconds, then the documents (the first ones are used again when
 * fewer than four are given).
 */
public class SoakTest {
  static long residentKiB() throws Exception {
    for (String line : Files.readAllLines(Path.of("/proc/self/status")))
      if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    throw new AssertionError("no VmRSS");
  }

  // The anonymous memory of the process (the heap of the C allocator, the
  // Java heap, stacks), KiB.
  static long anonymousKiB() throws Exception {
    for (String line : Files.readAllLines(Path.of("/proc/self/smaps_rollup")))
      if (line.startsWith("Anonymous:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    throw new AssertionError("no Anonymous");
  }

  // One round of the mixed thread on a context of its own.
  static void mixed(JDolvControlImpl dolv, Path profile, String document, int round) throws Exception {
    final long own = dolv.createDolvControl(profile.toString());
    if (round % 5 == 0) {
      // Destroyed while another thread opens it: the open ends either way.
      Thread opening = new Thread(() -> {
        try {
          dolv.fileOpen(own, document, "", 0, "", true);
        } catch (QuorRemoteException gone) {
          // the handle was gone before the open began
        }
      });
      opening.start();
      dolv.destroyDolvControl(own);
      opening.join();
      return;
    }
    dolv.fileOpen(own, document, "", 0, "", true);
    if (dolv.fileInfoEx(own, true) == null) throw new AssertionError("no file information of " + document);
    if (dolv.fileGetPage(own) < 1 || dolv.getStringFileType(own) == null) throw new AssertionError("no page or type");
    byte[] dib = (byte[]) dolv.fileRender(own, Renders.request("DIB", 64, 48), null, 0);
    if (dib == null || dib.length == 0) throw new AssertionError("no DIB bytes");
    long clone = dolv.cloneDolvControl(own);
    String emf = (String) dolv.fileRender(clone, Renders.request("EMF", 120, 90), null, 0);
    Files.deleteIfExists(Path.of(emf));
    dolv.destroyDolvControl(clone);
    dolv.destroyDolvControl(own);
    try {
      dolv.destroyDolvControl(own);
      throw new AssertionError("a handle already gone was destroyed again");
    } catch (QuorRemoteException gone) {
      // reported, as it should be
    }
  }

  public static void main(String[] args) throws Exception {
    final long seconds = Long.parseLong(args[0]);
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    System.gc();
    final long idle = anonymousKiB();
    Path profile = Path.of("soak.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long[] handles = new long[4];
    for (int d = 0; d < 4; d++) {
      handles[d] = dolv.createDolvControl(profile.toString());
      dolv.fileOpen(handles[d], args[1 + d % (args.length - 1)], "", 0, "", true);
    }
    final long start = System.nanoTime();
    final long end = start + seconds * 1_000_000_000L;
    // Half the run warms up: a short run under load is still filling the
    // engine and document caches at a quarter.
    final long warm = start + seconds * 1_000_000_000L / 2;
    AtomicReference<Throwable> failure = new AtomicReference<>();
    AtomicLong renders = new AtomicLong(), conversions = new AtomicLong(), cancelled = new AtomicLong(),
               mixedRounds = new AtomicLong();
    Thread[] threads = new Thread[16];
    for (int t = 0; t < threads.length; t++) {
      final long handle = handles[t % 4];
      final int role = t / 4;
      threads[t] = new Thread(() -> {
        try {
          int round = 0;
          while (System.nanoTime() < end && failure.get() == null) {
            round++;
            if (role == 0) {
              ConvertOptions o = new ConvertOptions();
              o.setFormat("PC_PNG");
              o.setPages(0);
              o.setWidth(400);
              o.setHeight(300);
              String file = dolv.fileConvert(handle, o, null);
              if (file == null) {
                cancelled.incrementAndGet();
              } else {
                conversions.incrementAndGet();
                Files.deleteIfExists(Path.of(file));
                for (int p = 1; p <= 9; p++) Files.deleteIfExists(Path.of(file.replace(".tmp", "_" + p + ".tmp")));
              }
            } else if (role == 1) {
              dolv.fileCancelCurrentTask(handle);
              dolv.fileGetPartialResults(handle, null);
              Thread.sleep(20);
            } else if (role == 3) {
              mixed(dolv, profile, args[1 + round % (args.length - 1)], round);
              mixedRounds.incrementAndGet();
            } else {
              String format = round % 3 == 0 ? "JPG" : round % 3 == 1 ? "PNG" : "WMF";
              byte[] bytes = (byte[]) dolv.fileRender(handle, Renders.request(format, 200 + round % 50, 150), null, 0);
              if (bytes == null || bytes.length == 0) throw new AssertionError("no " + format + " bytes");
              renders.incrementAndGet();
            }
          }
        } catch (Throwable e) {
          failure.compareAndSet(null, e);
        }
      });
      threads[t].start();
    }
    long baseline = -1;
    while (System.nanoTime() < end) {
      Thread.sleep(200);
      if (baseline < 0 && System.nanoTime() >= warm) {
        System.gc();
        baseline = residentKiB();
      }
    }
    for (Thread t : threads) {
      t.join(120_000);
      if (t.isAlive()) throw new AssertionError("a thread is still busy a minute after the end: deadlock?");
    }
    if (failure.get() != null) throw new AssertionError(failure.get());
    System.gc();
    long last = residentKiB();
    System.out.println("renders " + renders + ", conversions " + conversions + ", cancelled " + cancelled
                       + ", mixed rounds " + mixedRounds + ", resident " + baseline + " KiB after warm-up, " + last
                       + " KiB at the end");
    if (renders.get() == 0 || conversions.get() + cancelled.get() == 0 || mixedRounds.get() == 0)
      throw new AssertionError("no work done");
    if (last > baseline * 1.10) throw new AssertionError("resident memory grew by more than 10 %");
    for (long h : handles) dolv.destroyDolvControl(h);
    System.gc();
    final long after = anonymousKiB();
    System.out.println("anonymous memory " + idle + " KiB idle, " + after + " KiB with every context destroyed");
    String preload = System.getenv("LD_PRELOAD");
    boolean sanitizer = preload != null && preload.contains("asan");
    if (!sanitizer && after - idle > 40 * 1024) throw new AssertionError("native memory did not come back");
    System.out.println("soak done");
  }
}
