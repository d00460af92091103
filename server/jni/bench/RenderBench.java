// Benchmark of the rendering server: renders per second of one page as PNG on 1, 2, 4 and 8 threads.
import com.halvern.core.RenderOptions;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Each thread count runs for a few seconds (at least one render per thread)
 * after one warm-up render per context. By default every thread renders in a context of its own; with
 * --shared all threads render one context, and the latencies (median, 99th
 * percentile, longest) and the fewest renders of a thread show how evenly
 * the waiters are served.
 *
 * Arguments: document [--seconds S] [--width W] [--height H] [--format F] [--shared]
 * [--threads N,N...] (default 1,2,4,8)
 */
public class RenderBench {
  static double percentile(List<Long> sorted, double p) {
    if (sorted.isEmpty()) return 0;
    int i = (int) Math.ceil(p * sorted.size()) - 1;
    return sorted.get(Math.max(0, Math.min(i, sorted.size() - 1))) / 1e6;
  }

  public static void main(String[] args) throws Exception {
    if (args.length < 1) {
      System.err.println("usage: RenderBench document [--seconds S] [--width W] [--height H] [--format F] [--shared]"
                         + " [--threads N,N...]");
      System.exit(2);
    }
    String document = Path.of(args[0]).toAbsolutePath().toString();
    double seconds = 4;
    int width = 1024, height = 768;
    String format = "PNG";
    boolean shared = false;
    int[] counts = {1, 2, 4, 8};
    for (int i = 1; i < args.length; i++) {
      switch (args[i]) {
        case "--seconds" -> seconds = Double.parseDouble(args[++i]);
        case "--width" -> width = Integer.parseInt(args[++i]);
        case "--height" -> height = Integer.parseInt(args[++i]);
        case "--format" -> format = args[++i];
        case "--shared" -> shared = true;
        case "--threads" -> counts = java.util.Arrays.stream(args[++i].split(",")).mapToInt(Integer::parseInt).toArray();
        default -> throw new IllegalArgumentException(args[i]);
      }
    }
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    Path profile = Files.createTempFile("renderbench", ".ini");
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    final RenderOptions options = Renders.request(format, width, height);
    System.out.printf("%s, %s %dx%d, %s contexts, %.0f s per step, %d processors%n", Path.of(document).getFileName(),
                      format, width, height, shared ? "one shared" : "own", seconds,
                      Runtime.getRuntime().availableProcessors());
    System.out.println(shared ? "threads  renders/s  speed-up  p50 ms  p99 ms  max ms  fewest per thread"
                              : "threads  renders/s  speed-up");
    double single = 0;
    for (int threads : counts) {
      long[] handles = new long[shared ? 1 : threads];
      for (int i = 0; i < handles.length; i++) {
        handles[i] = dolv.createDolvControl(profile.toString());
        dolv.fileOpen(handles[i], document, "", 0, "", true);
        Object warm = dolv.fileRender(handles[i], options, null, 0);
        if (!(warm instanceof byte[]) || ((byte[]) warm).length == 0) throw new AssertionError("no picture");
      }
      final long end = System.nanoTime() + (long) (seconds * 1e9);
      List<List<Long>> latencies = new ArrayList<>();
      AtomicReference<Throwable> failure = new AtomicReference<>();
      Thread[] workers = new Thread[threads];
      long start = System.nanoTime();
      for (int t = 0; t < threads; t++) {
        final long handle = handles[shared ? 0 : t];
        final List<Long> mine = new ArrayList<>();
        latencies.add(mine);
        workers[t] = new Thread(() -> {
          try {
            do {
              long before = System.nanoTime();
              Object bytes = dolv.fileRender(handle, options, null, 0);
              if (!(bytes instanceof byte[])) throw new AssertionError("no picture");
              mine.add(System.nanoTime() - before);
            } while (System.nanoTime() < end);
          } catch (Throwable e) {
            failure.compareAndSet(null, e);
          }
        });
        workers[t].start();
      }
      for (Thread w : workers) w.join();
      double took = (System.nanoTime() - start) / 1e9;
      if (failure.get() != null) throw new AssertionError(failure.get());
      List<Long> all = new ArrayList<>();
      int fewest = Integer.MAX_VALUE;
      for (List<Long> l : latencies) {
        all.addAll(l);
        fewest = Math.min(fewest, l.size());
      }
      Collections.sort(all);
      double rate = all.size() / took;
      if (single == 0) single = rate;
      if (shared)
        System.out.printf("%7d  %9.1f  %7.2fx  %6.1f  %6.1f  %6.1f  %d%n", threads, rate, rate / single,
                          percentile(all, 0.5), percentile(all, 0.99), percentile(all, 1.0), fewest);
      else
        System.out.printf("%7d  %9.1f  %7.2fx%n", threads, rate, rate / single);
      for (long h : handles) dolv.destroyDolvControl(h);
    }
    Files.deleteIfExists(profile);
  }
}
