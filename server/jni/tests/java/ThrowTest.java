import com.halvern.core.QuorRemoteException;
import com.halvern.core.WIN_INIENTRY;
import com.halvern.jquorserver.docserver.JDolvControlImpl;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Natives whose C++ code throws and catches its own exception: the failure
 * reaches Java as a QuorRemoteException and the library goes on working. An
 * exception of the Java code a native calls is the cause of its report; an
 * Error reaches the caller as it is.
 */
public class ThrowTest {
  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  public static void main(String[] args) throws Exception {
    JDolvControlImpl dolv = new JDolvControlImpl();
    // An environment entry without '=' is refused by a C++ exception inside
    // the native.
    try {
      dolv.initializeLibrary("", new String[] {"NOT AN ENTRY"});
      throw new AssertionError("a bad environment entry was taken");
    } catch (QuorRemoteException e) {
      check("failed to initializeLibrary: bad environment entry".equals(e.getMessage()), "message " + e.getMessage());
    }
    dolv.initializeLibrary("", null);
    check(dolv.startThread(), "startThread");

    Path profile = Path.of("throw.ini").toAbsolutePath();
    Files.writeString(profile, "[Options]\nResolveResources=0\n");
    long handle = dolv.createDolvControl(profile.toString());
    check(handle != 0, "a context");
    // The entry's getter throws in Java; the native turns that into a C++
    // exception, catches it and reports it.
    for (int round = 0; round < 3; round++) {
      try {
        dolv.updateProfile(handle, new WIN_INIENTRY[] {new ThrowingIniEntry()});
        throw new AssertionError("a throwing entry was written");
      } catch (QuorRemoteException e) {
        check("Unexpected error in updateProfile: Java call failed: getSection".equals(e.getMessage()),
              "message " + e.getMessage());
        check(e.getCause() instanceof IllegalStateException && "no section".equals(e.getCause().getMessage()),
              "cause " + e.getCause());
      }
    }
    IllegalStateException boom = new IllegalStateException("boom: bad destination");
    try {
      dolv.fileRender(handle, new ThrowingRenderOptions(boom), null, 0);
      throw new AssertionError("a request whose getter throws was rendered");
    } catch (QuorRemoteException e) {
      check("Unexpected error in fileRender: Java call failed: getDestination".equals(e.getMessage()),
            "message " + e.getMessage());
      check(e.getCause() == boom, "cause " + e.getCause());
    }
    OutOfMemoryError full = new OutOfMemoryError("no room for the destination");
    try {
      dolv.fileRender(handle, new ThrowingRenderOptions(full), null, 0);
      throw new AssertionError("a request whose getter runs out of memory was rendered");
    } catch (OutOfMemoryError e) {
      check(e == full, "another error " + e);
    }
    dolv.updateProfile(handle, new WIN_INIENTRY[] {new WIN_INIENTRY("Options", "TILEMODE", "2")});
    check(Files.readString(profile).contains("TILEMODE=2"), "the library still writes the profile");
    check(dolv.fileGetPage(handle) == 1, "the context still answers");
    dolv.destroyDolvControl(handle);
    System.out.println("throw done");
  }
}
