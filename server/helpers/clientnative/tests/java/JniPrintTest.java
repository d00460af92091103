// The Java client's native helpers end to end: a job on the PDF printer with
// paper size 9, a WMF page and a two-part EMF page with headers and a DRAFT
// watermark checked in the PDF, registry reads and a mail in the outbox.
import com.halvern.util.ZEPH_JNIWrapper;

import java.awt.Rectangle;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Hashtable;

public class JniPrintTest {
    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    static String run(String... command) throws IOException, InterruptedException {
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        byte[] out = p.getInputStream().readAllBytes();
        check(p.waitFor() == 0, "failed: " + String.join(" ", command));
        return new String(out, StandardCharsets.UTF_8);
    }

    static byte[] zeroEnded(String s) {
        byte[] b = s.getBytes(StandardCharsets.UTF_8);
        byte[] out = new byte[b.length + 1];
        System.arraycopy(b, 0, out, 0, b.length);
        return out;
    }

    // The angle (degrees, counter-clockwise) of the main axis of the light
    // grey pixels of a binary PPM, away from the header strips.
    static double greyAxis(Path ppm) throws IOException {
        byte[] data = Files.readAllBytes(ppm);
        int at = 0;
        int[] header = new int[3];
        String magic = "";
        for (int field = -1; field < 3; ) {
            while (Character.isWhitespace(data[at])) at++;
            int start = at;
            while (!Character.isWhitespace(data[at])) at++;
            String token = new String(data, start, at - start, StandardCharsets.US_ASCII);
            if (field < 0) magic = token;
            else header[field] = Integer.parseInt(token);
            field++;
        }
        at++;
        check(magic.equals("P6"), "not a PPM");
        int w = header[0], h = header[1];
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int y = h / 8; y < h - h / 8; y++)
            for (int x = 0; x < w; x++) {
                int i = at + 3 * (y * w + x);
                int r = data[i] & 0xFF, g = data[i + 1] & 0xFF, b = data[i + 2] & 0xFF;
                if (Math.abs(r - g) > 4 || Math.abs(g - b) > 4 || r < 180 || r > 240) continue;
                n++;
                sx += x;
                sy += y;
                sxx += (double) x * x;
                syy += (double) y * y;
                sxy += (double) x * y;
            }
        check(n > 200, "too few watermark pixels: " + n);
        double mx = sx / n, my = sy / n;
        double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
        check(Math.abs(mx - w / 2.0) < w / 8.0 && Math.abs(my - h / 2.0) < h / 8.0, "watermark off centre");
        return -Math.toDegrees(0.5 * Math.atan2(2 * cxy, cxx - cyy));
    }

    public static void main(String[] args) throws Exception {
        Path fixtures = Path.of(args[0]);
        check(ZEPH_JNIWrapper.initGdiPlus(args[1]), "GDI+ loads");

        // No job: the neutral answers.
        check(ZEPH_JNIWrapper.getPrinterResX(0) == 1, "resolution of no job");
        check(ZEPH_JNIWrapper.getPaperSize(0) == -1, "paper of no job");
        check(ZEPH_JNIWrapper.getOrientation(0) == 1, "orientation of no job");
        check(ZEPH_JNIWrapper.unSelectPrinter(12345) == 1, "an unknown job is no job");

        Hashtable<String, Object> choice = new Hashtable<>();
        choice.put("defaultPrinter", "Nyx PDF Printer");
        choice.put("noPrintDialog", Boolean.TRUE);
        choice.put("paperSize", 9);
        choice.put("paperLength", 2000);
        int job = ZEPH_JNIWrapper.selectPrinter(choice);
        check(job != 0, "selection");
        check(Integer.valueOf(9).equals(choice.get("paperSize")), "paperSize read back: " + choice.get("paperSize"));
        check(Integer.valueOf(2970).equals(choice.get("paperLength")), "A4 length: " + choice.get("paperLength"));
        check("Nyx PDF Printer".equals(choice.get("defaultPrinter")), "printer name");
        check(ZEPH_JNIWrapper.getPaperSize(job) == 9, "paper size of the job");
        check(ZEPH_JNIWrapper.getPrinterName(job).equals("Nyx PDF Printer"), "getPrinterName");
        check(ZEPH_JNIWrapper.beginPrintJob(job) > 0, "document started");

        Rectangle page = ZEPH_JNIWrapper.getPrinterPageSize(job);
        int resX = ZEPH_JNIWrapper.getPrinterResX(job), resY = ZEPH_JNIWrapper.getPrinterResY(job);
        check(page.width > 0 && page.height > page.width, "A4 portrait page: " + page);

        // Page 1: the WMF page.
        byte[] wmf = Files.readAllBytes(fixtures.resolve("page.wmf"));
        ZEPH_JNIWrapper.print(job, wmf, new Rectangle(resX, resY, page.width - 2 * resX, page.height - 2 * resY));
        ZEPH_JNIWrapper.print(job, new byte[0], new Rectangle(0, 0, 10, 10));

        // Page 2 in two parts.
        Rectangle target = new Rectangle(resX, resY, page.width - 2 * resX, (page.height - 2 * resY) / 2);
        Hashtable<String, Object> s = new Hashtable<>();
        s.put("printerData", job);
        s.put("printerPageSize", page);
        s.put("printerResX", resX);
        s.put("printerResY", resY);
        s.put("headersTopLeftText", "Top Left Header");
        s.put("headersTopRightText", "Sheet A-101");
        s.put("headersBottomCenterText", "Bottom Centre Footer");
        s.put("headersFontName", "SansSerif");
        s.put("headersFontSize", 12);
        s.put("watermarkText", "DRAFT");
        s.put("watermarkOrientation", 0);
        s.put("watermarkFontName", "SansSerif");
        s.put("watermarkFontSize", 120);
        s.put("watermarkFontIsBold", Boolean.TRUE);
        s.put("watermarkAlpha", 128);
        Path part1 = Files.copy(fixtures.resolve("part1.emf"), fixtures.resolve("print1.emf"),
                                StandardCopyOption.REPLACE_EXISTING);
        s.put("startPage", Boolean.TRUE);
        s.put("endPage", Boolean.FALSE);
        ZEPH_JNIWrapper.print(part1.toString(), target, s);
        Path part2 = Files.copy(fixtures.resolve("part2.emf"), fixtures.resolve("print2.emf"),
                                StandardCopyOption.REPLACE_EXISTING);
        s.put("startPage", Boolean.FALSE);
        s.put("endPage", Boolean.TRUE);
        target.y += target.height;
        ZEPH_JNIWrapper.print(part2.toString(), target, s);
        check(!Files.exists(part1) && !Files.exists(part2), "the EMF files are gone");

        // A file that is no metafile stays.
        Path notMeta = Files.writeString(fixtures.resolve("notes.txt"), "not a metafile");
        s.put("startPage", Boolean.FALSE);
        s.put("endPage", Boolean.FALSE);
        ZEPH_JNIWrapper.print(notMeta.toString(), target, s);
        check(Files.exists(notMeta), "a file that is no metafile is kept");

        check(ZEPH_JNIWrapper.unSelectPrinter(job) == 0, "job ended");
        check(ZEPH_JNIWrapper.unSelectPrinter(job) == 1, "the ended job is gone");

        File pdf = null;
        for (File f : new File(".").listFiles())
            if (f.getName().startsWith("jQuor PrintJob") && f.getName().endsWith(".pdf")
                && (pdf == null || f.lastModified() > pdf.lastModified()))
                pdf = f;
        check(pdf != null, "no PDF printed");
        String info = run("pdfinfo", pdf.getPath());
        check(info.matches("(?s).*Pages:\\s+2\\s.*"), "two pages: " + info);
        String text1 = run("pdftotext", "-f", "1", "-l", "1", pdf.getPath(), "-");
        check(text1.contains("WMF PAGE CONTENT"), "WMF page text: " + text1);
        // Played metafile text comes out a glyph at a time: compared without blanks.
        String text2 = run("pdftotext", "-raw", "-f", "2", "-l", "2", pdf.getPath(), "-").replaceAll("\\s", "");
        for (String t : new String[] {"TopLeftHeader", "SheetA-101", "BottomCentreFooter", "EMFPARTONE",
                                      "EMFPARTTWO", "DRAFT"})
            check(text2.contains(t), "page 2 lacks " + t + ": " + text2);
        run("pdftoppm", "-f", "2", "-l", "2", "-r", "40", "-singlefile", pdf.getPath(), "page2");
        double angle = greyAxis(Path.of("page2.ppm"));
        double diagonal = Math.toDegrees(Math.atan2(page.height, page.width));
        check(Math.abs(angle - diagonal) < 6, "watermark at " + angle + " degrees, diagonal " + diagonal);
        System.out.println("watermark angle " + angle);

        // Registry: a REG_SZ with its terminator, a REG_DWORD gives null.
        int[] opened = ZEPH_JNIWrapper.RegOpenKey(0x80000001, zeroEnded("Software\\Nyx\\JniPrint"), 0x20019);
        check(opened[1] == 0 && opened[0] != 0, "key opened: " + opened[1]);
        byte[] name = ZEPH_JNIWrapper.RegQueryValueEx(opened[0], zeroEnded("Name"));
        check(name != null && name.length == 11 && name[10] == 0
              && new String(name, 0, 10, StandardCharsets.UTF_8).equals("Nyx Viewer"), "REG_SZ bytes");
        check(ZEPH_JNIWrapper.RegQueryValueEx(opened[0], zeroEnded("Count")) == null, "REG_DWORD is null");
        // A name without its terminator is read up to the array's end.
        check(ZEPH_JNIWrapper.RegQueryValueEx(opened[0], "Name".getBytes(StandardCharsets.UTF_8)) != null,
              "unterminated name");
        check(ZEPH_JNIWrapper.RegCloseKey(opened[0]) == 0, "key closed");
        check(ZEPH_JNIWrapper.RegCloseKey(opened[0]) == 6, "a closed key is an invalid handle");
        check(ZEPH_JNIWrapper.RegOpenKey(424242, zeroEnded("x"), 0x20019)[1] == 6, "unknown key");

        // Mail: one message in the outbox.
        int sent = ZEPH_JNIWrapper.openMapiMailer(new String[] {"ann@example.com", "", null},
                                                  new String[] {"bob@example.com"}, null, "Plans", "", null);
        check(sent == 0, "mail handed over: " + sent);
        File[] outbox = new File(System.getenv("NYX_CONFIG_DIR"), "outbox").listFiles();
        check(outbox != null && outbox.length == 1, "one message in the outbox");
        String message = Files.readString(outbox[0].toPath());
        check(message.contains("ann@example.com") && message.contains("bob@example.com")
              && message.contains("Plans"), "the message: " + message);

        String temp = ZEPH_JNIWrapper.getTemporaryFile();
        check(new File(temp).getName().startsWith("~jq") && new File(temp).length() == 0, "temporary file " + temp);
        check(java.nio.file.attribute.PosixFilePermissions.toString(Files.getPosixFilePermissions(new File(temp).toPath()))
                  .equals("rw-------"), "the temporary file is its owner's alone");
        new File(temp).delete();
        System.out.println("jniprint done");
    }
}
