// Render requests shared by the Java tests and the render benchmark.
import com.halvern.core.PAN_CtlPoint;
import com.halvern.core.PAN_CtlRange;
import com.halvern.core.RenderOptions;

/** A request for the whole current page, opaque, into a target of the given size. */
final class Renders {
  private Renders() {}

  static RenderOptions request(String format, double width, double height) {
    RenderOptions o = new RenderOptions();
    o.setFormat(format);
    PAN_CtlRange source = new PAN_CtlRange();
    source.min = new PAN_CtlPoint();
    source.max = new PAN_CtlPoint();
    o.setSource(source);
    PAN_CtlRange target = new PAN_CtlRange();
    target.min = new PAN_CtlPoint(0, 0, 0);
    target.max = new PAN_CtlPoint(width, height, 0);
    o.setDestination(target);
    o.setModes(1);  // opaque
    return o;
  }
}
