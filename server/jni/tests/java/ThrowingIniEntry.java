import com.halvern.core.WIN_INIENTRY;

/** A profile entry whose section cannot be read. */
public class ThrowingIniEntry extends WIN_INIENTRY {
  public ThrowingIniEntry() {
    super("s", "k", "v");
  }

  @Override
  public String getSection() {
    throw new IllegalStateException("no section");
  }
}
