// A render request whose destination getter throws what it is given.
import com.halvern.core.PAN_CtlRange;
import com.halvern.core.RenderOptions;

public class ThrowingRenderOptions extends RenderOptions {
  private final RuntimeException exception;
  private final Error error;

  ThrowingRenderOptions(RuntimeException exception) {
    this.exception = exception;
    this.error = null;
  }

  ThrowingRenderOptions(Error error) {
    this.exception = null;
    this.error = error;
  }

  @Override
  public PAN_CtlRange getDestination() {
    if (error != null) throw error;
    throw exception;
  }
}
