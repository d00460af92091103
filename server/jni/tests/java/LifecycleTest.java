import com.halvern.core.PAN_VIEW;
import com.halvern.core.QuorRemoteException;
import com.halvern.core.WIN_INIENTRY;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.awt.Font;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The library in a Java process: start, a document opened and paged in a
 * context and in its clone, handles that name nothing, and a normal exit
 * with the rendering thread still running.
 */
public class LifecycleTest {
  interface Call {
    void run() throws QuorRemoteException;
  }

  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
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

  public static void main(String[] args) throws Exception {
    String plan = args[0];
    JDolvControlImpl dolv = new JDolvControlImpl();
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");
    check(dolv.startThread(), "startThread a second time");

    Path profile = Path.of("control.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    check(handle != 0, "a context");
    dolv.fileOpen(handle, plan, "", 0, "", true);
    check("VECTOR".equals(dolv.getStringFileType(handle)), "a vector document");
    check(!dolv.fileIsPasswordProtected(handle), "no password");
    dolv.fileSetPage(handle, 2);
    check(dolv.fileGetPage(handle) == 2, "page 2");
    // Pages the document lacks are refused with their reason; the page shown
    // stays (65537 is no page 1 cut to 16 bits).
    for (int page : new int[] {0, 4, 65537, -1}) {
      expectFailure("Unexpected error in fileSetPage: DOLVContext::fileSetPage : page " + page +
                        " is not a page of the document (1 to 3)", () -> dolv.fileSetPage(handle, page));
      check(dolv.fileGetPage(handle) == 2, "page 2 after page " + page);
    }
    PAN_VIEW view = dolv.fileGetView(handle);
    check(view != null && view.m_vmin != null && view.m_viewMatrix != null, "the current view");
    dolv.fileSetBaseFont(handle, new Font("SansSerif", Font.BOLD, 12));
    dolv.fileSetImageEx(handle, 2, 1L << 32 | 1);
    check(dolv.fileGetImageEx(handle, 2) == 1, "image setting cut to 32 bits");
    dolv.updateProfile(handle, new WIN_INIENTRY[] {new WIN_INIENTRY("Options", "TILEMODE", "1"),
                                                   new WIN_INIENTRY("Options", "Empty", null)});
    String written = Files.readString(profile);
    check(written.contains("TILEMODE=1") && written.contains("Empty="), "profile entries written: " + written);

    long clone = dolv.cloneDolvControl(handle);
    check(clone != 0 && clone != handle, "a clone");
    check(dolv.fileGetPage(clone) == 2, "the clone shows the same page");
    dolv.destroyDolvControl(clone);
    dolv.destroyDolvControl(handle);

    // Handles that name no context: 0, a destroyed one, one never given.
    final long gone = handle;
    expectFailure("No DOLV control on context", () -> dolv.fileGetPage(0));
    expectFailure("fileSetPage: DolvContext is NULL", () -> dolv.fileSetPage(gone, 1));
    expectFailure("cloneControl: lDolvContext is 0L", () -> dolv.cloneDolvControl(0));
    expectFailure("No DOLV control on context", () -> dolv.destroyDolvControl(gone));
    expectFailure("update profile: lDolvContext is NULL", () -> dolv.updateProfile(0x7fffffff00000001L, null));
    System.out.println("lifecycle done");
  }
}
