import com.halvern.core.DRCRequest;
import com.halvern.core.DRCViolation;
import com.halvern.core.PAN_RESOURCEINFO;
import com.halvern.core.QuorRemoteException;
import com.halvern.core.TaskResults;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Design-rule checks as tasks: a check of a small board gives its violations
 * with progress 1.0 and their entities; a long check is polled and
 * cancelled from a second thread, which meanwhile gets the entities of the
 * violations found so far and has a second check refused; the cancelled check gives null and its violations keep their
 * entities. Argument: a board design.
 */
public class DrcTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  // Every limit unset; pad-to-pad clearance as given.
  static DRCRequest padClearance(double clearance) {
    DRCRequest r = new DRCRequest();
    r.setMaxViolations(1000000);
    r.setMinClearancePadToPad(clearance);
    r.setMinClearancePadToTrace(-1);
    r.setMinClearanceTraceToTrace(-1);
    r.setMinClearanceCompToComp(-1);
    r.setMaxViaCount(-1);
    r.setMinDrillHoleSize(-1);
    r.setMaxDrillHoleSize(-1);
    r.setMinRouteWidth(-1);
    r.setMaxRouteWidth(-1);
    r.setMinRouteLength(-1);
    r.setMaxRouteLength(-1);
    r.setMinPadDia(-1);
    r.setMinAnnularRing(-1);
    r.setAcuteAngle(-1);
    r.setUnitsFactor(1.0);
    r.setUnitsString("mm");
    return r;
  }

  // A board of n x n round pads of diameter 1, pitch apart, each on a net of its own.
  static String grid(int n, double pitch) {
    StringBuilder b = new StringBuilder();
    b.append("{\"ecad\": {\"type\": \"board\", \"designs\": [{\"name\": \"GRID\", \"pcbPage\": 1}],\n");
    b.append("\"padstacks\": [{\"name\": \"P\", \"shape\": \"round\", \"diameter\": 1}],\n");
    b.append("\"pages\": [{\"title\": \"Grid\", \"width\": ").append(2 + pitch * n).append(", \"height\": ")
        .append(2 + pitch * n).append(", \"layers\": [{\"name\": \"TOP\"}], \"components\": [\n");
    for (int row = 0; row < n; ++row) {
      if (row > 0) b.append(",\n");
      b.append("{\"refdes\": \"U").append(row).append("\", \"at\": [1, ").append(1 + pitch * row)
          .append("], \"layer\": \"TOP\", \"pins\": [");
      for (int col = 0; col < n; ++col) {
        if (col > 0) b.append(", ");
        b.append("{\"name\": \"P").append(row).append('_').append(col).append("\", \"net\": \"N").append(row)
            .append('_').append(col).append("\", \"at\": [").append(1 + pitch * col).append(", ").append(1 + pitch * row)
            .append("], \"padstack\": \"P\"}");
      }
      b.append("]}");
    }
    b.append("]}]}}\n");
    return b.toString();
  }

  static List<DRCViolation> violations(TaskResults results) {
    List<DRCViolation> out = new ArrayList<>();
    if (results != null && results.getResults() != null)
      for (Object o : results.getResults()) out.add((DRCViolation) o);
    return out;
  }

  // Every violation's entities are named, two pins (or pads) each.
  static void checkDetails(JDolvControlImpl dolv, long handle, List<DRCViolation> found) throws Exception {
    DRCViolation[] asked = found.toArray(new DRCViolation[0]);
    check(dolv.fileGetDRCViolationDetails(handle, asked) == asked, "the same array comes back");
    for (DRCViolation v : asked) {
      check(v.getEntityNames().size() == 2, "violation " + v.getID() + " names two entities: " + v.getEntityNames());
      for (String type : v.getEntityTypes()) check(type.equals("PIN") || type.equals("VIA"), "a pad: " + type);
    }
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("drc.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());

    // Details before any check: null, nothing reported.
    dolv.fileOpen(handle, args[0], "", 0, "", true);
    check(dolv.fileGetDRCViolationDetails(handle, new DRCViolation[] {new DRCViolation()}) == null,
          "no check yet: no details");
    TaskResults small = dolv.fileGetDesignRuleViolations(handle, padClearance(5));
    check(small != null && small.getProgress() == 1.0, "a finished check has progress 1.0");
    List<DRCViolation> smallFound = violations(small);
    check(!smallFound.isEmpty(), "pads closer than 5 apart");
    check(smallFound.get(0).getID() == 0 && smallFound.get(0).getCSVDescription() != null, "IDs from 0, with texts");
    checkDetails(dolv, handle, smallFound);
    DRCViolation outside = new DRCViolation();
    outside.setID(-1);
    DRCViolation beyond = new DRCViolation();
    beyond.setID(smallFound.size());
    dolv.fileGetDRCViolationDetails(handle, new DRCViolation[] {outside, beyond});
    check(outside.getEntityNames().isEmpty() && beyond.getEntityNames().isEmpty(), "IDs outside the list get nothing");
    check(dolv.fileGetDesignRuleViolations(handle, null) == null, "no request: null");
    check(smallFound.get(0).getCSVDescription().contains(",mm,"), "the request's units in the texts: "
          + smallFound.get(0).getCSVDescription());

    // Short circuits without clearances: pads are tested against 0, so only
    // overlapping pads are found.
    DRCRequest shorts = padClearance(-1);
    shorts.setShortCircuit(true);
    Path apart = Path.of("drc_apart.json").toAbsolutePath(), overlapping = Path.of("drc_overlap.json").toAbsolutePath();
    Files.writeString(apart, grid(3, 1.2));
    Files.writeString(overlapping, grid(3, 0.8));
    dolv.fileOpen(handle, apart.toString(), "", 0, "", true);
    check(violations(dolv.fileGetDesignRuleViolations(handle, shorts)).isEmpty(), "pads 0.2 apart do not touch");
    dolv.fileOpen(handle, overlapping.toString(), "", 0, "", true);
    check(!violations(dolv.fileGetDesignRuleViolations(handle, shorts)).isEmpty(), "overlapping pads are found");

    // The long check, watched from a second thread.
    Path board = Path.of("drc_grid.json").toAbsolutePath();
    Files.writeString(board, grid(60, 1.2));
    dolv.fileOpen(handle, board.toString(), "", 0, "", true);
    List<DRCViolation> polled = new ArrayList<>();
    String[] refusal = {null};
    DRCViolation[][] running = {new DRCViolation[0]};
    Throwable[] failure = {null};
    Thread watcher = new Thread(() -> {
      try {
        PAN_RESOURCEINFO[] none = new PAN_RESOURCEINFO[0];
        // Until the check runs and hands out its first violations (a poll
        // without a task gives null at once).
        long end = System.currentTimeMillis() + 60000;
        while (polled.isEmpty() && System.currentTimeMillis() < end) {
          TaskResults r = dolv.fileGetPartialResults(handle, none);
          if (r == null) Thread.sleep(5);
          polled.addAll(violations(r));
        }
        // The errors are still being added: those found so far have their
        // details (asked of copies, so that the violations polled stay
        // without entities).
        DRCViolation[] asked = new DRCViolation[polled.size()];
        for (int i = 0; i < asked.length; ++i) {
          asked[i] = new DRCViolation();
          asked[i].setID(polled.get(i).getID());
        }
        running[0] = dolv.fileGetDRCViolationDetails(handle, asked);
        try {
          dolv.fileGetDesignRuleViolations(handle, padClearance(0.5));
        } catch (QuorRemoteException e) {
          refusal[0] = e.getMessage();
        }
        dolv.fileCancelCurrentTask(handle);
        polled.addAll(violations(dolv.fileGetPartialResults(handle, none)));
      } catch (Throwable t) {
        failure[0] = t;
      }
    });
    watcher.start();
    TaskResults cancelled = dolv.fileGetDesignRuleViolations(handle, padClearance(0.5));
    watcher.join();
    if (failure[0] != null) throw new AssertionError("the watching thread failed", failure[0]);
    check(!polled.isEmpty(), "violations polled while the check ran");
    check(("Unexpected error in fileGetDesignRuleViolations: "
           + "DOLVContext::SetCurrentTask : another long operation runs on this document").equals(refusal[0]),
          "a second check meanwhile is refused: " + refusal[0]);
    check(cancelled == null, "a cancelled check gives null");
    check(running[0] != null && running[0].length > 0, "details while the check runs");
    for (DRCViolation v : running[0])
      check(v.getEntityNames().size() == 2, "violation " + v.getID() + " named while the check runs: "
            + v.getEntityNames());
    // The refused check left the running one's errors: their entities are there.
    checkDetails(dolv, handle, polled);
    dolv.destroyDolvControl(handle);
    System.out.println("drc done (" + polled.size() + " violations polled before the cancel)");
  }
}
