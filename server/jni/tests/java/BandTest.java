import com.halvern.core.BandListData;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A page's display list handed out band by band: the band count, a single
 * band as the engine wrote it, band lists served within the byte budget
 * (each band marked 0xA55A and followed by its glyphs), requests with
 * nothing pending left out, and failures reported by name.
 */
public class BandTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  static int delivered(BandListData[] lists) {
    int n = 0;
    for (BandListData d : lists) n += d.getBands().size();
    return n;
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("bands.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");

    // 6000 lines with a text: 24 bands of 256 entities, far over 256 KiB.
    StringBuilder json = new StringBuilder("{ \"kind\": \"vector\", \"pages\": [ { \"width\": 100, \"height\": 100,"
        + " \"layers\": [ { \"name\": \"A\" } ], \"entities\": [\n"
        + "{ \"type\": \"text\", \"layer\": \"A\", \"at\": [1, 1], \"height\": 3, \"text\": \"Hello\" }");
    for (int i = 0; i < 6000; ++i)
      json.append(",\n{ \"type\": \"line\", \"layer\": \"A\", \"points\": [[").append(i % 97).append(", ")
          .append(i % 89).append("], [").append(i % 53).append(", ").append(i % 61).append("]] }");
    json.append(" ] } ] }\n");
    Path doc = Path.of("bands.json").toAbsolutePath();
    Files.writeString(doc, json.toString());
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, doc.toString(), "", 0, "", true);

    int count = dolv.fileGetMetafileBandCount(handle, 0);
    check(count == 24, "bands of the list: " + count);
    byte[] one = dolv.fileGetMetafileBand(handle, 0, 3);
    check(one != null && one.length > 0, "a band's bytes");
    check(!((one[0] & 0xFF) == 0x5A && (one[1] & 0xFF) == 0xA5), "a single band carries no mark");

    // Two lists of the same display list; the second has nothing pending.
    BandListData a = new BandListData(0, 0, -1);
    BandListData idle = new BandListData(0, 0, 5);
    idle.setBandData(5, new byte[0]);
    check(idle.getNextRequestBandIndex() == -1, "nothing pending");
    BandListData[] served = dolv.fileGetMetafileBandListData(handle, new BandListData[] {a, idle});
    check(served != null && served.length == 1 && served[0] == a, "only the list with bands pending is served");
    check(a.getEndBandIndex() == count - 1, "the end index is filled in: " + a.getEndBandIndex());
    int first = a.getBands().size();
    long bytes = 0;
    for (byte[] b : a.getBands()) {
      check((b[0] & 0xFF) == 0x5A && (b[1] & 0xFF) == 0xA5, "each band starts with the mark");
      bytes += b.length;
    }
    check(first > 1 && first < count, "the budget ends the call early: " + first + " bands");
    check(bytes > 262144 && bytes - a.getBands().get(first - 1).length <= 262144,
          "the last band fetched crosses the budget: " + bytes);
    // The text's glyphs (H, e, l, o) follow the first band, the last one 'o';
    // the second band uses none: its delta is a count of 0.
    byte[] band0 = a.getBands().get(0), band1 = a.getBands().get(1);
    int n0 = band0.length, n1 = band1.length;
    check(band0[n0 - 4] == 'o' && band0[n0 - 3] == 0 && band0[n0 - 2] == 0, "the first band's glyphs");
    check(band1[n1 - 4] == 0 && band1[n1 - 3] == 0 && band1[n1 - 2] == 0 && band1[n1 - 1] == 0,
          "an empty delta after the second band");

    while (a.getNextRequestBandIndex() != -1) {
      BandListData[] more = dolv.fileGetMetafileBandListData(handle, new BandListData[] {a});
      check(more != null, "the rest is served");
    }
    check(a.getBands().size() == count, "every band once: " + a.getBands().size());
    check(dolv.fileGetMetafileBandListData(handle, new BandListData[] {a, idle}) == null,
          "nothing pending gives null");

    boolean thrown = false;
    try {
      dolv.fileGetMetafileBandCount(0, 0);
    } catch (Exception e) {
      thrown = "Unexpected error in fileGetMetafileBandCount: no context".equals(e.getMessage());
    }
    check(thrown, "a zero handle is an unexpected error");
    check(dolv.fileGetMetafileBand(handle, 0, count) == null, "a band past the list gives nothing");
    // A display list the page lacks has no bands, and a band list of it asks
    // for none.
    for (int list : new int[] {7, -5, 1000000000}) {
      int none = dolv.fileGetMetafileBandCount(handle, list);
      check(none == 0, "bands of list " + list + ": " + none);
      BandListData absent = new BandListData(list, 0, -1);
      dolv.fileGetMetafileBandListData(handle, new BandListData[] {absent});
      check(absent.getEndBandIndex() == -1 && absent.getBands().isEmpty(),
            "list " + list + " ends before its first band: " + absent.getEndBandIndex());
    }
    dolv.destroyDolvControl(handle);
    check(dolv.stopThread(), "stopThread");
    System.out.println("bands done");
  }
}
