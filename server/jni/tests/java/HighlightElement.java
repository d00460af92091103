/** A highlight request as a Java server hands it over: any class with the highlight getters. */
public class HighlightElement {
  public String getType() { return "NET"; }
  public String getName() { return "VCC"; }
  public int getAction() { return 3; }
  public int getMode() { return 0; }
  public int getColor() { return 0x00FF00; }
  public boolean isEnabled() { return false; }
}
