import com.halvern.core.PAN_CtlCaretPos;
import com.halvern.core.PAN_CtlReleaseData;
import com.halvern.core.QuorRemoteException;
import com.halvern.core.TextSearch;
import com.halvern.jquorserver.SymbolManager;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The task, text and search natives: polls and cancels without a task, a
 * text found and one not found, a document given as bytes turned into a
 * Windows metafile, and handles that name nothing. Argument: a JSON document.
 */
public class TaskNativesTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  interface Call {
    void run() throws QuorRemoteException;
  }

  static void expectFailure(String message, Call call) {
    try {
      call.run();
    } catch (QuorRemoteException e) {
      check(message.equals(e.getMessage()), "message '" + e.getMessage() + "', expected '" + message + "'");
      return;
    }
    throw new AssertionError("no QuorRemoteException: " + message);
  }

  static boolean isWmf(byte[] b) {
    return b != null && b.length > 18 && (b[0] == 1 || b[0] == 2) && b[2] == 9;
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    Path profile = Path.of("tasks.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    dolv.fileOpen(handle, args[0], "", 0, "", true);

    check(dolv.fileGetPartialResults(handle, new com.halvern.core.PAN_RESOURCEINFO[0]) == null,
          "no task: no partial results, even with resolved resources");
    dolv.fileCancelCurrentTask(handle);
    check(dolv.fileIsMetafileAllowed(handle), "an unprotected document may be cached");

    PAN_CtlCaretPos start = new PAN_CtlCaretPos();
    start.setPage(1);
    start.setFlow(1);
    TextSearch hit = new TextSearch("ground", start, true, true, false, false);
    check(dolv.fileSearch(handle, hit) == hit, "the search object comes back");
    check(hit.isFound() && hit.getNumOccurences() == 1, "the text is found once: " + hit.getNumOccurences());
    check(hit.getFoundPos() != null && hit.getFoundPos().getPage() >= 1, "where it was found");
    check(hit.getFoundBPoints() != null && hit.getFoundBPoints().length == 4, "one box of four corners");
    TextSearch miss = new TextSearch("no such text", start, true, true, true, false);
    dolv.fileSearch(handle, miss);
    check(!miss.isFound() && miss.getNumOccurences() == 0 && miss.getFoundPos() == null
              && miss.getFoundBPoints() == null, "nothing found");

    dolv.fileSimplifyModel(handle, null);
    dolv.fileSimplifyModel(handle, new PAN_CtlReleaseData(3, new int[] {1}, 0));

    byte[] document = Files.readAllBytes(Path.of(args[0]));
    check(isWmf(dolv.convertToWMF(document)), "a document given as bytes becomes a Windows metafile");
    check(isWmf(new SymbolManager().convertToWMF(document)), "the symbol manager does the same");
    check(dolv.convertToWMF(new byte[0]) == null && dolv.convertToWMF(null) == null, "no bytes, no metafile");

    expectFailure("No DOLV control on context", () -> dolv.fileGetPartialResults(0, null));
    expectFailure("No DOLV control on context", () -> dolv.fileSearch(0, hit));
    expectFailure("fileExtractTo: DolvContext is NULL", () -> dolv.fileExtractTo(0, "/tmp"));
    expectFailure("DolvContext is NULL", () -> dolv.fileSimplifyModel(0, null));
    dolv.destroyDolvControl(handle);
    System.out.println("task natives done");
  }
}
