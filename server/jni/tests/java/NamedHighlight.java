/** A highlight request naming its entity, action, mode, colour and switch. */
public class NamedHighlight {
  private final String type, name;
  private final int action, mode, color;
  private final boolean enabled;

  public NamedHighlight(String type, String name, int action, int mode, int color, boolean enabled) {
    this.type = type;
    this.name = name;
    this.action = action;
    this.mode = mode;
    this.color = color;
    this.enabled = enabled;
  }
  public String getType() { return type; }
  public String getName() { return name; }
  public int getAction() { return action; }
  public int getMode() { return mode; }
  public int getColor() { return color; }
  public boolean isEnabled() { return enabled; }
}
