// Benchmark of the rendering server: renders per second of one page as PNG on 1, 2, 4 and 8 threads, and a large render beside small calls.
import com.halvern.core.RenderOptions;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * Each thread count runs for a few seconds (at least one render per thread)
 * after one warm-up render per context, in each mode asked: "own" (every
 * thread renders in a context of its own) and "shared" (all threads render
 * one context; the latencies, median, 99th percentile and longest, and the
 * fewest renders of a thread show how evenly the waiters are served). Each
 * step runs --repeat times and the best rate counts.
 *
 * With --big, a 4096 x 4096 picture of noise (a raster document) is
 * rendered as one PNG of 200 MB of pixels (8192 x 8192, 24 bits) on one context
 * while another thread calls fileGetPage and renders the document at
 * 1024 x 768 on a context of its own: the big render's time and size, and
 * the longest wait of the other context's calls.
 *
 * With --bands (alone), one context repeats fileGetMetafileBandListData,
 * fileGetMetafileBand or fileCreateMetafile on the document and on that
 * picture while another calls fileGetPage and renders a 64 x 48 PNG on a
 * context of its own: the longest waits of the other context's calls.
 *
 * Arguments: document [--seconds S] [--width W] [--height H] [--format F]
 * [--modes own,shared] [--shared] [--threads N,N...] [--repeat N] [--big] [--bands]
 */
public class RenderBench {
  static double percentile(List<Long> sorted, double p) {
    if (sorted.isEmpty()) return 0;
    int i = (int) Math.ceil(p * sorted.size()) - 1;
    return sorted.get(Math.max(0, Math.min(i, sorted.size() - 1))) / 1e6;
  }

  record Step(double rate, double p50, double p99, double max, int fewest) {}

  static Step step(JDolvControlImpl dolv, String profile, String document, RenderOptions options, boolean shared,
                   int threads, double seconds) throws Exception {
    long[] handles = new long[shared ? 1 : threads];
    for (int i = 0; i < handles.length; i++) {
      handles[i] = dolv.createDolvControl(profile);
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
    for (long h : handles) dolv.destroyDolvControl(h);
    return new Step(all.size() / took, percentile(all, 0.5), percentile(all, 0.99), percentile(all, 1.0), fewest);
  }

  // A 24-bit PNG of noise, its rows stored without compression (quick to write).
  static void writeNoisePng(Path path, int side, long seed) throws IOException {
    Random random = new Random(seed);
    byte[] raw = new byte[(side * 3 + 1) * side];
    random.nextBytes(raw);
    for (int y = 0; y < side; y++) raw[y * (side * 3 + 1)] = 0;
    Deflater deflater = new Deflater(Deflater.NO_COMPRESSION);
    deflater.setInput(raw);
    deflater.finish();
    ByteArrayOutputStream z = new ByteArrayOutputStream(raw.length + raw.length / 1000 + 64);
    byte[] buffer = new byte[1 << 16];
    while (!deflater.finished()) z.write(buffer, 0, deflater.deflate(buffer));
    ByteArrayOutputStream png = new ByteArrayOutputStream();
    png.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    chunk(png, "IHDR", ByteBuffer.allocate(13).putInt(side).putInt(side).put((byte) 8).put((byte) 2).put((byte) 0)
                           .put((byte) 0).put((byte) 0).array());
    chunk(png, "IDAT", z.toByteArray());
    chunk(png, "IEND", new byte[0]);
    Files.write(path, png.toByteArray());
  }

  static void chunk(ByteArrayOutputStream out, String type, byte[] data) {
    CRC32 crc = new CRC32();
    byte[] t = type.getBytes();
    crc.update(t);
    crc.update(data);
    out.writeBytes(ByteBuffer.allocate(4).putInt(data.length).array());
    out.writeBytes(t);
    out.writeBytes(data);
    out.writeBytes(ByteBuffer.allocate(4).putInt((int) crc.getValue()).array());
  }

  static void big(JDolvControlImpl dolv, String profile, String document, int repeat) throws Exception {
    Path folder = Files.createTempDirectory("renderbench");
    try {
      Path page = folder.resolve("noise.png");
      writeNoisePng(page, 4096, 17);
      long big = dolv.createDolvControl(profile), other = dolv.createDolvControl(profile);
      dolv.fileOpen(big, page.toString(), "", 0, "", true);
      dolv.fileOpen(other, document, "", 0, "", true);
      RenderOptions large = Renders.request("PNG", 8192, 8192), small = Renders.request("PNG", 1024, 768);
      dolv.fileRender(other, small, null, 0);
      System.out.println("large render: PNG 8192x8192 of noise, one context; another context's calls meanwhile");
      System.out.println("render s  MB      getPage max ms  small render max ms  small renders");
      double best = Double.MAX_VALUE;
      for (int r = 0; r < repeat; r++) {
        AtomicBoolean running = new AtomicBoolean(true);
        AtomicLong pageMax = new AtomicLong(), renderMax = new AtomicLong(), renders = new AtomicLong();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread caller = new Thread(() -> {
          try {
            while (running.get()) {
              long before = System.nanoTime();
              dolv.fileGetPage(other);
              pageMax.accumulateAndGet(System.nanoTime() - before, Math::max);
              before = System.nanoTime();
              dolv.fileRender(other, small, null, 0);
              renderMax.accumulateAndGet(System.nanoTime() - before, Math::max);
              renders.incrementAndGet();
            }
          } catch (Throwable e) {
            failure.compareAndSet(null, e);
          }
        });
        caller.start();
        long before = System.nanoTime();
        Object bytes = dolv.fileRender(big, large, null, 0);
        double took = (System.nanoTime() - before) / 1e9;
        running.set(false);
        caller.join();
        if (failure.get() != null) throw new AssertionError(failure.get());
        if (!(bytes instanceof byte[])) throw new AssertionError("no large picture");
        best = Math.min(best, took);
        System.out.printf("%8.2f  %6.1f  %15.1f  %19.1f  %d%n", took, ((byte[]) bytes).length / 1e6, pageMax.get() / 1e6,
                          renderMax.get() / 1e6, renders.get());
      }
      System.out.printf("best %.2f s%n", best);
      dolv.destroyDolvControl(big);
      dolv.destroyDolvControl(other);
    } finally {
      try (var files = Files.list(folder)) {
        for (Path p : (Iterable<Path>) files::iterator) Files.deleteIfExists(p);
      }
      Files.deleteIfExists(folder);
    }
  }

  // One context repeats a band or metafile call on a document while another
  // thread calls fileGetPage and renders a 64 x 48 PNG on a context of its
  // own: the other context's longest waits under each call.
  static void bands(JDolvControlImpl dolv, String profile, String document, double seconds, int repeat)
      throws Exception {
    Path folder = Files.createTempDirectory("renderbench");
    try {
      Path picture = folder.resolve("noise.png");
      writeNoisePng(picture, 4096, 17);
      Path metafile = Path.of(System.getProperty("java.io.tmpdir"), "renderbench-" + ProcessHandle.current().pid() + ".nyxm");
      RenderOptions small = Renders.request("PNG", 64, 48);
      System.out.println("band and metafile calls on one context; another context's calls meanwhile, best of " + repeat);
      System.out.println("document      call                      calls  getPage max ms  small render max ms");
      for (String busy : new String[] {document, picture.toString()}) {
        for (String call : new String[] {"fileGetMetafileBandListData", "fileGetMetafileBand", "fileCreateMetafile"}) {
          long bestPage = Long.MAX_VALUE, bestRender = Long.MAX_VALUE, calls = 0;
          for (int r = 0; r < repeat; r++) {
            long a = dolv.createDolvControl(profile), b = dolv.createDolvControl(profile);
            dolv.fileOpen(a, busy, "", 0, "", true);
            dolv.fileOpen(b, document, "", 0, "", true);
            dolv.fileRender(b, small, null, 0);
            final int count = dolv.fileGetMetafileBandCount(a, 0);
            AtomicBoolean running = new AtomicBoolean(true);
            AtomicLong pageMax = new AtomicLong(), renderMax = new AtomicLong(), made = new AtomicLong();
            AtomicReference<Throwable> failure = new AtomicReference<>();
            Thread worker = new Thread(() -> {
              try {
                for (int n = 0; running.get(); n++) {
                  switch (call) {
                    case "fileGetMetafileBandListData" -> {
                      com.halvern.core.BandListData list = new com.halvern.core.BandListData(0, 0, -1);
                      while (running.get() && list.getNextRequestBandIndex() != -1
                             && dolv.fileGetMetafileBandListData(a, new com.halvern.core.BandListData[] {list}) != null) {}
                    }
                    case "fileGetMetafileBand" -> dolv.fileGetMetafileBand(a, 0, Math.max(0, n % Math.max(1, count)));
                    default -> {
                      Files.deleteIfExists(metafile);
                      dolv.fileCreateMetafile(a, metafile.toString());
                    }
                  }
                  made.incrementAndGet();
                }
              } catch (Throwable e) {
                failure.compareAndSet(null, e);
              }
            });
            worker.start();
            long end = System.nanoTime() + (long) (seconds * 1e9);
            while (System.nanoTime() < end) {
              long before = System.nanoTime();
              dolv.fileGetPage(b);
              pageMax.accumulateAndGet(System.nanoTime() - before, Math::max);
              before = System.nanoTime();
              dolv.fileRender(b, small, null, 0);
              renderMax.accumulateAndGet(System.nanoTime() - before, Math::max);
            }
            running.set(false);
            worker.join();
            if (failure.get() != null) throw new AssertionError(failure.get());
            dolv.destroyDolvControl(a);
            dolv.destroyDolvControl(b);
            bestPage = Math.min(bestPage, pageMax.get());
            bestRender = Math.min(bestRender, renderMax.get());
            calls = Math.max(calls, made.get());
          }
          System.out.printf("%-12s  %-24s  %5d  %14.1f  %19.1f%n", busy.equals(document) ? Path.of(document).getFileName() : "4096² noise",
                            call, calls, bestPage / 1e6, bestRender / 1e6);
        }
      }
      Files.deleteIfExists(metafile);
    } finally {
      try (var files = Files.list(folder)) {
        for (Path p : (Iterable<Path>) files::iterator) Files.deleteIfExists(p);
      }
      Files.deleteIfExists(folder);
    }
  }

  public static void main(String[] args) throws Exception {
    if (args.length < 1) {
      System.err.println("usage: RenderBench document [--seconds S] [--width W] [--height H] [--format F]"
                         + " [--modes own,shared] [--shared] [--threads N,N...] [--repeat N] [--big] [--bands]");
      System.exit(2);
    }
    String document = Path.of(args[0]).toAbsolutePath().toString();
    double seconds = 4;
    int width = 1024, height = 768, repeat = 3;
    String format = "PNG";
    String[] modes = {"own", "shared"};
    int[] counts = {1, 2, 4, 8};
    boolean big = false, bands = false;
    for (int i = 1; i < args.length; i++) {
      switch (args[i]) {
        case "--seconds" -> seconds = Double.parseDouble(args[++i]);
        case "--width" -> width = Integer.parseInt(args[++i]);
        case "--height" -> height = Integer.parseInt(args[++i]);
        case "--format" -> format = args[++i];
        case "--modes" -> modes = args[++i].split(",");
        case "--shared" -> modes = new String[] {"shared"};
        case "--threads" -> counts = java.util.Arrays.stream(args[++i].split(",")).mapToInt(Integer::parseInt).toArray();
        case "--repeat" -> repeat = Integer.parseInt(args[++i]);
        case "--big" -> big = true;
        case "--bands" -> bands = true;
        default -> throw new IllegalArgumentException(args[i]);
      }
    }
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    Path profile = Files.createTempFile("renderbench", ".ini");
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    final RenderOptions options = Renders.request(format, width, height);
    if (bands) {
      bands(dolv, profile.toString(), document, seconds, repeat);
      modes = new String[0];
    }
    for (String mode : modes) {
      boolean shared = mode.equals("shared");
      System.out.printf("%s, %s %dx%d, %s contexts, %.0f s per step, best of %d, %d processors%n",
                        Path.of(document).getFileName(), format, width, height, shared ? "one shared" : "own", seconds,
                        repeat, Runtime.getRuntime().availableProcessors());
      System.out.println(shared ? "threads  renders/s  speed-up  p50 ms  p99 ms  max ms  fewest per thread"
                                : "threads  renders/s  speed-up");
      double single = 0;
      for (int threads : counts) {
        Step best = null;
        for (int r = 0; r < repeat; r++) {
          Step s = step(dolv, profile.toString(), document, options, shared, threads, seconds);
          if (best == null || s.rate() > best.rate()) best = s;
        }
        if (single == 0) single = best.rate();
        if (shared)
          System.out.printf("%7d  %9.1f  %7.2fx  %6.1f  %6.1f  %6.1f  %d%n", threads, best.rate(), best.rate() / single,
                            best.p50(), best.p99(), best.max(), best.fewest());
        else
          System.out.printf("%7d  %9.1f  %7.2fx%n", threads, best.rate(), best.rate() / single);
      }
    }
    if (big) big(dolv, profile.toString(), document, repeat);
    Files.deleteIfExists(profile);
  }
}
