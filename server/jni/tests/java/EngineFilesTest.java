import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.io.ByteArrayOutputStream;
import java.io.FileOutputStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * Files the engine must refuse without harm: PNG images that do not decode,
 * opened a thousand times each, leave the resident memory as it was; a FIFO
 * and a device are refused at once, and the context then shows no document.
 */
public class EngineFilesTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  static byte[] chunk(String type, byte[] data) {
    ByteBuffer b = ByteBuffer.allocate(12 + data.length);
    b.putInt(data.length);
    byte[] name = type.getBytes(StandardCharsets.US_ASCII);
    b.put(name).put(data);
    CRC32 crc = new CRC32();
    crc.update(name);
    crc.update(data);
    b.putInt((int) crc.getValue());
    return b.array();
  }

  // A PNG whose header declares width x height RGBA pixels, with image data
  // of a few bytes (a compressed row of zeros), cut to at most cut bytes.
  static byte[] png(int width, int height, int cut) throws Exception {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    out.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    out.write(chunk("IHDR", ByteBuffer.allocate(13).putInt(width).putInt(height).put((byte) 8).put((byte) 6)
                                .put((byte) 0).put((byte) 0).put((byte) 0).array()));
    Deflater deflater = new Deflater(Deflater.BEST_COMPRESSION);
    deflater.setInput(new byte[64]);
    deflater.finish();
    byte[] packed = new byte[64];
    int n = deflater.deflate(packed);
    out.write(chunk("IDAT", java.util.Arrays.copyOf(packed, n)));
    out.write(chunk("IEND", new byte[0]));
    byte[] all = out.toByteArray();
    return java.util.Arrays.copyOf(all, Math.min(all.length, cut));
  }

  static long residentKiB() throws Exception {
    for (String line : Files.readAllLines(Path.of("/proc/self/status")))
      if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    throw new AssertionError("no VmRSS in /proc/self/status");
  }

  // Opens the file over and over; stops early when memory runs away, so that
  // a leak fails the test before it starves the machine.
  static void openRepeatedly(JDolvControlImpl dolv, long handle, Path file) throws Exception {
    // The first few hundred opens fill the JVM's and the allocator's caches
    // (and the sanitizer's quarantine); after them the memory stays level.
    for (int round = 0; round < 500; round++) dolv.fileOpen(handle, file.toString(), "", 0, "", false);
    System.gc();
    long before = residentKiB();
    for (int round = 0; round < 1000; round++) {
      dolv.fileOpen(handle, file.toString(), "", 0, "", false);
      if (round % 50 == 49 && residentKiB() > before * 2 + 512 * 1024)
        throw new AssertionError(file + ": resident memory ran from " + before + " KiB to " + residentKiB()
                                 + " KiB in " + (round + 1) + " opens");
    }
    check("".equals(dolv.getStringFileType(handle)), file + " shows no document");
    System.gc();
    long after = residentKiB();
    System.out.printf("%s (%d bytes): resident %d KiB before, %d KiB after 1000 opens%n", file.getFileName(),
                      Files.size(file), before, after);
    check(after <= before * 1.10, file + ": resident memory grew from " + before + " to " + after + " KiB");
  }

  // Opens path on a thread of its own; true when the open came back within
  // the limit. A FIFO that blocks is opened for writing and closed, which
  // lets the engine's open return.
  static boolean opensAtOnce(JDolvControlImpl dolv, long handle, Path path) throws Exception {
    Thread opener = new Thread(() -> {
      try {
        dolv.fileOpen(handle, path.toString(), "", 0, "", false);
      } catch (Exception e) {
        throw new RuntimeException(e);
      }
    });
    opener.setDaemon(true);
    opener.start();
    opener.join(TimeUnit.SECONDS.toMillis(10));
    if (!opener.isAlive()) return true;
    if (Files.exists(path) && !Files.isRegularFile(path)) new FileOutputStream(path.toFile()).close();
    opener.join();
    return false;
  }

  public static void main(String[] args) throws Exception {
    String plan = args[0];
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    dolv.startThread();
    Path profile = Path.of("engine-files.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());

    Path truncated = Path.of("truncated.png").toAbsolutePath();
    Files.write(truncated, png(64, 64, 60));
    Path huge = Path.of("huge.png").toAbsolutePath();
    Files.write(huge, png(4096, 4096, Integer.MAX_VALUE));
    openRepeatedly(dolv, handle, truncated);
    openRepeatedly(dolv, handle, huge);

    Path fifo = Path.of("a.fifo").toAbsolutePath();
    Files.deleteIfExists(fifo);
    check(new ProcessBuilder("mkfifo", fifo.toString()).inheritIO().start().waitFor() == 0, "mkfifo");
    for (Path special : new Path[] {fifo, Path.of("/dev/null")}) {
      dolv.fileOpen(handle, plan, "", 0, "", false);
      check(opensAtOnce(dolv, handle, special), special + ": the open blocked");
      check("".equals(dolv.getStringFileType(handle)), special + " shows no document");
    }
    dolv.destroyDolvControl(handle);
    System.out.println("engine files done");
  }
}
